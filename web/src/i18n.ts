// The page's texts in the pupil's language, from the cores' catalogue. Each text is bound to
// its element once; a change of language runs every binding again, so the page re-texts in
// place and keeps its state.
import type { Core } from "./core";
import { TAGS } from "../gen/texts";

let core: Core | null = null;
const bindings: { e: Node; f: () => void }[] = [];

export function useCore(c: Core): void {
  core = c;
}

export function language(): string {
  return core ? core.language() : "ja";
}

// The html lang attribute of a code, as screen readers and the fonts of style.css read it.
export function languageTag(code = language()): string {
  return Object.prototype.hasOwnProperty.call(TAGS, code) ? TAGS[code] : "ja";
}

// The catalogue's text for key, {0} {1} … filled in; a {n} beyond args stays as written.
export function t(key: string, ...args: (string | number)[]): string {
  if (!core) return key;
  return args.length ? core.format(key, args.map(String)) : core.text(key);
}

// Runs f now and after each change of language, for as long as e is in the page.
export function bind(e: Node, f: () => void): void {
  f();
  bindings.push({ e, f });
  // Dialogs opened and closed many times leave bindings of elements gone: dropped now and then.
  if (bindings.length > kept * 2) {
    for (let i = bindings.length; i-- > 0;) if (!bindings[i].e.isConnected && bindings[i].e !== e) bindings.splice(i, 1);
    kept = Math.max(256, bindings.length);
  }
}
let kept = 256;

// e's text, the key's text and a suffix of the face's own (" (F9)").
export function text<E extends HTMLElement>(e: E, key: string, suffix = ""): E {
  bind(e, () => { e.textContent = t(key) + suffix; });
  return e;
}

export function attr<E extends Element>(e: E, name: string, key: string, suffix = ""): E {
  bind(e, () => e.setAttribute(name, t(key) + suffix));
  return e;
}

// A text node of its own, beside other children (a check box's label).
export function textNode(parent: HTMLElement, key: string): Text {
  const n = document.createTextNode("");
  parent.append(n);
  bind(n, () => { n.data = t(key); });
  return n;
}

// Every binding again; those of elements gone (a closed dialog) are dropped.
export function retext(): void {
  document.documentElement.lang = languageTag();
  for (let i = 0; i < bindings.length; i++) {
    const b = bindings[i];
    if (!b.e.isConnected) {
      bindings.splice(i--, 1);
      continue;
    }
    b.f();
  }
}

// A control's text longer than its room, as words of other languages may be, is set smaller
// until it fits; Japanese keeps its designed sizes. room: the width a label may take, for one
// drawn without a box of its own.
export function fit(e: HTMLElement, room = 0): void {
  e.style.fontSize = "";
  if (language() === "ja" || !e.isConnected) return;
  const over = () => {
    const box = e.getBoundingClientRect();
    if (!box.width || !e.offsetWidth) return false;
    const s = box.width / e.offsetWidth;
    const r = document.createRange();
    r.selectNodeContents(e);
    const ink = r.getBoundingClientRect();
    const right = room ? box.left + room * s : box.right;
    // A font's glyph box is taller than a tight line (CJK fonts most): one line standing out by
    // up to half the difference above and below is no overflow, or 温度 would shrink in Chinese.
    const line = (parseFloat(getComputedStyle(e).lineHeight) || 0) * s;
    const first = r.getClientRects()[0];
    const slack = Math.max(2, ((first ? first.height : 0) - line) / 2 + 2);
    return ink.left < box.left - 0.5 || ink.right > right + 0.5 || ink.top < box.top - slack || ink.bottom > box.bottom + slack;
  };
  let px = parseFloat(getComputedStyle(e).fontSize);
  const min = Math.max(7, px * 0.45);
  while (px > min && over()) {
    px = Math.max(min, px - 0.5);
    e.style.fontSize = px + "px";
  }
}

// Marks e to be fitted (see fit) whenever its part of the page is fitted.
export function fitted<E extends HTMLElement>(e: E, room = 0): E {
  e.classList.add("fits");
  if (room) e.dataset.room = String(room);
  return e;
}

// Fits every marked control shown within root.
export function fitIn(root: ParentNode): void {
  for (const e of root.querySelectorAll<HTMLElement>(".fits")) fit(e, Number(e.dataset.room ?? 0));
}
