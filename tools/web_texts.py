#!/usr/bin/python3
"""Writes the texts the browser face shows before the cores are running (the browser has no
WebAssembly, so no catalogue) into a TypeScript module, from the catalogue's own entries.

Usage: web_texts.py Catalogue.inc out.ts
"""
import json
import re
import sys

CODES = ["ja", "en", "pt", "es", "zh", "fil", "vi"]
KEYS = {"msg.no_webassembly": "NO_WEBASSEMBLY", "app.caption": "CAPTION"}


def literal(body):
    return json.loads('"' + body + '"')  # the catalogue's escapes (\" \n \\) are JSON's


def main():
    src, out = sys.argv[1:3]
    text = open(src, encoding="utf-8").read()
    lines = ["// Made by tools/web_texts.py from src/core/i18n/Catalogue.inc; not edited by hand."]
    for key, name in KEYS.items():
        m = re.search(r'\{"' + re.escape(key) + r'", \{(.*?)\}\}', text, re.S)
        if not m:
            sys.exit(f"web_texts: {key} missing")
        texts = [literal(s) for s in re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(1))]
        if len(texts) != len(CODES):
            sys.exit(f"web_texts: {key} has {len(texts)} texts")
        lines.append(f"export const {name}: Record<string, string> = {json.dumps(dict(zip(CODES, texts)), ensure_ascii=False)};")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


main()
