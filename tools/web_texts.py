#!/usr/bin/python3
"""Writes the texts the browser face shows before the cores are running (the browser has no
WebAssembly, so no catalogue) into a TypeScript module, from the catalogue's own entries,
with the languages' tags from Catalogue.cpp beside it.

Usage: web_texts.py Catalogue.inc out.ts
"""
import json
import os
import re
import sys

KEYS = {"msg.no_webassembly": "NO_WEBASSEMBLY", "app.caption": "CAPTION"}


def literal(body):
    return json.loads('"' + body + '"')  # the catalogue's escapes (\" \n \\) are JSON's


def languages(cpp):
    """The codes and tags, in the catalogue's column order."""
    found = {}
    for name in ("kCodes", "kTags"):
        m = re.search(name + r"\{([^}]*)\};", cpp)
        if not m:
            sys.exit(f"web_texts: {name} missing")
        found[name] = re.findall(r'"([^"]+)"', m.group(1))
    if len(found["kCodes"]) != len(found["kTags"]):
        sys.exit("web_texts: as many tags as codes")
    return found["kCodes"], found["kTags"]


def main():
    src, out = sys.argv[1:3]
    text = open(src, encoding="utf-8").read()
    codes, tags = languages(open(os.path.join(os.path.dirname(src), "Catalogue.cpp"), encoding="utf-8").read())
    lines = ["// Made by tools/web_texts.py from src/core/i18n/Catalogue.inc and .cpp; not edited by hand.",
             f"export const TAGS: Record<string, string> = {json.dumps(dict(zip(codes, tags)))};"]
    for key, name in KEYS.items():
        m = re.search(r'\{"' + re.escape(key) + r'", \{(.*?)\}\}', text, re.S)
        if not m:
            sys.exit(f"web_texts: {key} missing")
        texts = [literal(s) for s in re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(1))]
        if len(texts) != len(codes):
            sys.exit(f"web_texts: {key} has {len(texts)} texts")
        lines.append(f"export const {name}: Record<string, string> = {json.dumps(dict(zip(codes, texts)), ensure_ascii=False)};")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


main()
