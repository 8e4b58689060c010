#!/usr/bin/python3
"""The browser edition in each of its languages: every text fits its control, the choice is
made by the menu or ?lang= and remembered, and the files it writes are the same in all of them.
build-web/vaporia.html opened as a file, in headless Chromium (also at tablet and phone sizes)
and in WebKit (Xvfb).

Usage: test_i18n.py [chromium|webkit ...]   (both without arguments)
"""
import sys
import time
import unittest
from urllib.parse import quote

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from test_web import LESSON1, PAGE, URL, Page, Xvfb, chromium, misses, webkit

LANGS = ["ja", "en", "pt", "es", "zh", "fil", "vi"]
TAGS = {"ja": "ja", "en": "en", "pt": "pt-BR", "es": "es", "zh": "zh-Hans", "fil": "fil", "vi": "vi"}

# Texts that overflow their control, that overlap another control, or that a box hiding its
# overflow cuts, within root. Measured from the text nodes' own boxes (Range.getClientRects).
# Not measured: the graph's labels and the temperature box, which fit by rules of their own,
# text for screen readers only, and the key table, a region that wraps and scrolls.
OVERFLOW_JS = r"""
const root = document.querySelector(arguments[0]);
if (!root) return ['no ' + arguments[0]];
const CONTROL = 'input, select, button, .dlglabel, .label, .dlgcheck, .tab, .menuitem, .menutitle, .menuhead, '
  + '.msgtext, .steprow, .dlgtitle > span';
const SKIP = '.sr-only, #grphLabels, #grphLegend, .keyhelp, option, datalist, caption';
const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
const controls = Array.from(root.querySelectorAll(CONTROL)).filter((e) => shown(e) && !e.closest(SKIP));
const out = [];
const name = (e) => (e.id || e.className || e.tagName) + ' "' + e.textContent.trim().slice(0, 30) + '"';
// A box as far as the boxes around it that scroll or clip let it show; null when none of it does.
const seen = (e, q) => {
  let [l, t, r, b] = [q.left, q.top, q.right, q.bottom];
  for (let a = e; a && a !== document.body; a = a.parentElement) {
    if (getComputedStyle(a).overflow === 'visible') continue;
    const c = a.getBoundingClientRect();
    [l, t, r, b] = [Math.max(l, c.left), Math.max(t, c.top), Math.min(r, c.right), Math.min(b, c.bottom)];
  }
  return r - l > 1 && b - t > 1 ? { left: l, top: t, right: r, bottom: b } : null;
};
const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
for (let n = walker.nextNode(); n; n = walker.nextNode()) {
  const p = n.parentElement;
  if (!n.data.trim() || !p || p.closest(SKIP) || !shown(p)) continue;
  const ctl = p.closest(CONTROL) || p;
  const r = document.createRange();
  r.selectNodeContents(n);
  const rects = Array.from(r.getClientRects()).filter((q) => q.width > 0.5 && q.height > 0.5);
  const box = ctl.getBoundingClientRect();
  // A font's glyph box is taller than a tight line: up to half the difference above and below.
  const scale = ctl.offsetHeight ? box.height / ctl.offsetHeight : 1;
  const line = (parseFloat(getComputedStyle(p).lineHeight) || 0) * scale;
  for (const q of rects) {
    const slack = Math.max(2, (q.height - line) / 2 + 2);
    // A step's line may scroll sideways only within its list; its height is the list's matter.
    if (q.left < box.left - 1 || q.right > box.right + 1 || (!ctl.matches('.steprow')
        && (q.top < box.top - slack || q.bottom > box.bottom + slack))) out.push('outside its control: ' + name(ctl));
    const v = seen(ctl, q);
    if (!v) continue;
    for (const o of controls) {
      if (o === ctl || o.contains(ctl) || ctl.contains(o)) continue;
      if (o.textContent.trim() && o.textContent === ctl.textContent) continue; // a text's shadow
      const b = seen(o, o.getBoundingClientRect());
      if (b && v.left < b.right - 1 && v.right > b.left + 1 && v.top < b.bottom - 1 && v.bottom > b.top + 1)
        out.push(name(ctl) + ' overlaps ' + name(o));
    }
    for (let a = ctl.parentElement; a && a !== document.body; a = a.parentElement) {
      const cs = getComputedStyle(a);
      if (![cs.overflowX, cs.overflowY].some((v) => v === 'hidden' || v === 'clip')) continue;
      const b = a.getBoundingClientRect();
      if (q.left < b.left - 1 || q.right > b.right + 1 || q.top < b.top - slack || q.bottom > b.bottom + slack)
        out.push(name(ctl) + ' cut by ' + (a.id || a.className));
    }
  }
}
return Array.from(new Set(out));
"""


def open_in(p, lang, fresh=True):
    if fresh:
        p.d.get(URL)
        p.js("localStorage.clear()")
    p.d.get(URL + "?lang=" + quote(lang, safe=""))
    p.wait(lambda: p.js("return !!(window.vaporia && document.getElementById('txtOndo'))"), what="page")


class Languages:
    """Each group runs these in its browser; sizes() lists the window sizes it can make."""

    def overflow(self, root):
        return self.page.js(OVERFLOW_JS, root)

    def click(self, id_):
        self.page.js("document.getElementById(arguments[0]).click()", id_)

    def faults_everywhere(self, lang):
        """Every view's faults in the language: the main window with playback on, each menu,
        the settings dialog, each tab of the editor with a lesson's steps, about and the keys."""
        p, faults = self.page, []
        self.click("menu_Lesson1")
        self.click("picSinario")
        faults += ["main: " + f for f in self.overflow("#stage")]
        for menu in ("menu_File", "menu_View", "menu_Language", "menu_Help"):
            self.click(menu)
            faults += [menu + ": " + f for f in self.overflow("#" + menu + "_list")]
            p.js("window.vaporia.closeMenu()")
        self.click("menu_Init")
        faults += ["settings: " + f for f in self.overflow("#frmSystem")]
        # a refusal, the longest of the cores' messages in the settings
        p.js("document.getElementById('txtMol').value = '0'")
        self.click("cmdClose")
        p.wait(lambda: p.visible("msgBox"), what="the refusal")
        faults += ["message: " + f for f in self.overflow("#msgBox")]
        self.click("cmdMsgOK")
        self.click("frmSystem_x")
        self.click("menu_Sinario")
        for k in range(5):
            self.click("SSTabMenu_%d" % k)
            faults += ["editor tab %d: " % k + f for f in self.overflow("#frmSinario")]
        self.click("frmSinario_x")
        self.click("menu_ver")
        faults += ["about: " + f for f in self.overflow("#frmAbout")]
        self.click("frmAbout_x")
        self.click("menu_Keys")
        faults += ["keys: " + f for f in self.overflow("#frmKeys")]
        self.click("frmKeys_x")
        p.js("window.vaporia.apply(window.vaporia.core.playbackToggle())")
        return faults

    def test_every_text_fits_in_every_language(self):
        for size in self.sizes() + self.zoomed():
            self.resize(*size[:-1] if len(size) > 3 else size)
            for lang in LANGS:
                with self.subTest(size=size, lang=lang):
                    open_in(self.page, lang)
                    if len(size) > 3:  # a projector's zoom
                        self.click("menu_Zoom%d" % size[3])
                        self.assertEqual(self.page.js("return window.vaporia.scale"), size[3] / 100)
                    self.assertEqual(self.page.js("return document.documentElement.lang"), TAGS[lang])
                    # Only a word too long is set smaller: CJK glyph boxes stand above and below a
                    # line, and 温度 in Chinese once shrank to half for that alone.
                    if lang in ("ja", "zh"):
                        self.assertEqual(self.page.js(
                            "return ['Label1_0', 'Label1_2'].map((i) => getComputedStyle(document.getElementById(i)).fontSize)"),
                            ["27px", "27px"])
                    self.assertEqual(self.faults_everywhere(lang), [])

    def test_files_are_the_same_bytes_in_every_language(self):
        p = self.page
        self.resize(*self.sizes()[0])
        records, inis = {}, {}
        for lang in ("ja", "en", "vi"):
            open_in(p, lang)
            self.click("menu_Lesson1")
            # the settings saved once, so that the stored CONFIG.INI is the program's own
            self.click("menu_Init")
            p.js("document.getElementById('txtMol').value = '2'")
            self.click("cmdClose")
            p.wait(lambda: not p.visible("frmSystem"), what="settings closed")
            p.capture_downloads()
            self.click("menu_ConfigExport")
            inis[lang] = p.saved()
            self.click("menu_Sinario")
            self.assertEqual(p.value("txtTTl").strip(), "水の蒸気圧曲線", "the author's title, in every language")
            p.capture_downloads()
            self.click("cmdSave")
            records[lang] = p.saved()
            self.click("cmdClose")
        self.assertEqual(records["ja"], LESSON1.read_bytes())
        for lang in ("en", "vi"):
            self.assertEqual(records[lang], records["ja"], lang)
            self.assertEqual(inis[lang], inis["ja"], lang)


class ChromiumLanguages(Languages, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.driver = chromium()
        cls.page = Page(cls.driver)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def tearDown(self):
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})

    def sizes(self):
        return [(1000, 800, False), (768, 1024, True), (390, 844, True)]

    def zoomed(self):
        return [(1600, 1000, False, 150)]

    def resize(self, w, h, touch):
        d = self.driver
        d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                          {"width": w, "height": h, "deviceScaleFactor": 1, "mobile": touch})
        d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5 if touch else 1})

    def test_lang_parameter_opens_in_it_and_is_remembered(self):
        p = self.page
        open_in(p, "pt")
        texts = p.js("""return ['menu_File', 'menu_View', 'menu_Language', 'menu_Help', 'cmdFullScreen']
            .map((id) => document.getElementById(id).textContent)
            .concat([document.getElementById('cmbLiquid').options[0].text, document.documentElement.lang])""")
        self.assertEqual(texts, ["Arquivo", "Exibir", "Idioma / Language", "Ajuda", "Tela cheia", "Água", "pt-BR"])
        self.assertTrue(p.js("return document.title.startsWith('Curva de pressão de vapor')"))
        p.d.get(URL)  # no parameter: the remembered choice
        p.wait(lambda: p.js("return !!window.vaporia"), what="page")
        self.assertEqual(p.text("menu_File"), "Arquivo")
        self.click("menu_Language")
        checked = p.js("return Array.from(document.querySelectorAll('#menu_Language_list .menuitem'))"
                       ".map((b) => [b.textContent, b.getAttribute('role'), b.getAttribute('aria-checked')])")
        self.assertEqual(checked, [
            ["日本語", "menuitemradio", "false"], ["English", "menuitemradio", "false"],
            ["Português (Brasil)", "menuitemradio", "true"], ["Español", "menuitemradio", "false"],
            ["中文（简体）", "menuitemradio", "false"], ["Filipino", "menuitemradio", "false"],
            ["Tiếng Việt", "menuitemradio", "false"]])

    def test_bad_lang_parameter_leaves_japanese(self):
        p = self.page
        for bad in ("", "xx", "EN_us", "ja-JP-x", "constructor", "__proto__", "toString", "pt-PT", "en\0", "<b>", "z" * 5000):
            with self.subTest(bad=bad[:20]):
                open_in(p, bad)
                self.assertEqual((p.text("menu_File"), p.js("return document.documentElement.lang")), ("ファイル(F)", "ja"))
                self.assertEqual(p.js("return JSON.parse(localStorage.getItem('vaporia.prefs') || '{}').lang"), None)
        # and a bad one does not undo a good one remembered before
        open_in(p, "es")
        open_in(p, "qq", fresh=False)
        self.assertEqual(p.text("menu_File"), "Archivo")

    def test_browser_locale_never_chooses(self):
        p = self.page
        open_in(p, "", fresh=True)
        p.js("localStorage.clear()")
        p.d.get(URL)
        p.wait(lambda: p.js("return !!window.vaporia"), what="page")
        self.assertFalse(p.js("return navigator.language.startsWith('ja')"), "the test needs a browser not in Japanese")
        self.assertEqual(p.text("menu_File"), "ファイル(F)")
        self.assertEqual(p.js("return document.title"), "蒸気圧曲線　-　")

    def test_changing_language_keeps_the_state_and_retexts_what_is_open(self):
        p = self.page
        open_in(p, "ja")
        p.type_temperature("50")
        p.wait(lambda: p.value("txtAturyoku") != "", what="readout")
        readout, points = p.value("txtAturyoku"), p.js("return window.vaporia.core.pointCount()")
        self.click("menu_Language")
        self.click("menu_Lang_en")
        self.assertEqual((p.text("menu_File"), p.js("return document.documentElement.lang")), ("File", "en"))
        self.assertEqual((p.value("txtOndo"), p.value("txtAturyoku")), ("50", readout))
        self.assertEqual(p.js("return window.vaporia.core.pointCount()"), points)
        self.assertEqual(p.js("return document.getElementById('cmbLiquid').options[2].text"), "Diethyl ether")
        # a dialog that is open takes the new words at once (another tab's choice, say)
        self.click("menu_Init")
        p.js("window.vaporia.setLanguage('es')")
        self.assertEqual(p.text("frmSystem_caption"), p.js("return window.vaporia.core.text('dlg.settings.title')"))
        self.assertEqual(p.text("cmdClose"), "Cerrar")
        self.assertEqual(self.overflow("#frmSystem"), [])
        self.click("cmdClose")
        self.assertEqual(p.text("menu_File"), "Archivo")
        # the CSV: the language's headings, or the Japanese ones from their own item, same numbers
        self.assertTrue(p.visible("menu_CsvSaveJa") or p.js("return !document.getElementById('menu_CsvSaveJa').hidden"))
        p.capture_downloads()
        self.click("menu_CsvSave")
        es = p.saved()
        p.capture_downloads()
        self.click("menu_CsvSaveJa")
        ja = p.saved()
        self.assertNotEqual(es, ja)
        self.assertIn("番号".encode(), ja)
        numbers = lambda b: [[r.split(b",")[k] for k in (0, 2, 4)] + [r.count(b",")] for r in b.splitlines()[1:]]
        self.assertEqual(numbers(es), numbers(ja))
        self.assertEqual(len(numbers(ja)), p.js("return window.vaporia.core.exportedPointCount()"))
        self.click("menu_Language")
        self.click("menu_Lang_ja")
        self.assertTrue(p.js("return document.getElementById('menu_CsvSaveJa').hidden"))

    def test_a_browser_without_webassembly_says_so_in_the_language(self):
        p, d = self.page, self.driver
        open_in(p, "ja")
        script = d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": "delete window.WebAssembly;"})
        try:
            for lang, start in (("vi", "Không chạy được Vaporia"), ("constructor", "このブラウザーでは")):
                d.get(URL + "?lang=" + lang)
                p.wait(lambda: p.js("return document.body.textContent.includes('WebAssembly')"), what="the message")
                self.assertTrue(p.js("return document.body.textContent").startswith(start), lang)
            self.assertEqual(p.js("return document.title"), "蒸気圧曲線　-　")
        finally:
            d.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]})

    def test_language_menu_takes_a_finger_on_a_phone(self):
        p = self.page
        self.resize(390, 844, True)
        for lang in ("ja", "es"):
            open_in(p, lang)
            self.click("picSinario")  # the bar at its fullest
            self.assertEqual(misses(p, ["menu_File", "menu_View", "menu_Language", "menu_Help", "cmdMotion",
                                        "cmdNextStep", "cmdFullScreen"]), [], lang)
            self.click("menu_Language")
            items = p.js("return Array.from(document.querySelectorAll('#menu_Language_list .menuitem'), (b) => b.id)")
            self.assertEqual(misses(p, items), [], lang)

    def test_menu_letters_where_the_words_hold_them(self):
        p = self.page
        open_in(p, "en")
        self.assertEqual(p.text("menu_Init"), "Initial settings")
        p.el("txtOndo").click()
        ActionChains(p.d).key_down(Keys.ALT).send_keys("f").key_up(Keys.ALT).send_keys("i").perform()
        p.wait(lambda: p.visible("frmSystem"), what="the settings by Alt+F, I")
        self.assertEqual(p.text("frmSystem_caption"), "Settings")
        # The menus' Alt keys are those of the F1 list in every language, Arquivo's too.
        open_in(p, "pt")
        p.el("txtOndo").click()
        ActionChains(p.d).key_down(Keys.ALT).send_keys("l").key_up(Keys.ALT).perform()
        p.wait(lambda: p.visible("menu_Language_list"), what="the language menu by Alt+L")

    def test_each_lesson_plays_to_its_end_in_every_language(self):
        p = self.page
        stems = ["lesson1-water-curve", "lesson2-three-liquids", "lesson3-boiling-points", "lesson4-amount"]
        for lang in LANGS:
            open_in(p, lang)
            names = p.js("return [1, 2, 3, 4].map((i) => document.getElementById('menu_Lesson' + i).textContent)")
            self.assertEqual(names, [p.js("return window.vaporia.core.text(arguments[0])", "lesson." + s) for s in stems])
            if lang == "en":
                self.assertEqual(names[0], "Vapour pressure curve of water")
            end = p.js("return window.vaporia.core.text('playback.end')").split("{")[0]
            for i in range(1, 5):
                with self.subTest(lang=lang, lesson=i):
                    self.click("menu_Lesson%d" % i)
                    self.click("picSinario")
                    for _ in range(60):  # by taps alone, as a pupil plays it
                        if p.text("lblStep").startswith(end):
                            break
                        p.el("cmdNextStep").click()
                    self.assertTrue(p.text("lblStep").startswith(end), p.text("lblStep"))
                    # What the pupil reads of the results: the readout's units, the amounts and
                    # the graph's points in words.
                    count = p.js("return window.vaporia.core.pointCount()")
                    self.assertGreater(count, 0)
                    said = p.js("return [...Array(arguments[0]).keys()].map((i) => window.vaporia.core.pointText(i)).join(' ')", count)
                    shown = p.text("lblStep") + p.text("lblMol") + said
                    if lang != "ja":
                        self.assertNotRegex(shown, "[\u3040-\u30ff\uff65-\uff9f]")
                    p.js("window.vaporia.apply(window.vaporia.core.playbackToggle())")


class WebKitLanguages(Languages, unittest.TestCase):
    xvfb = Xvfb()

    @classmethod
    def setUpClass(cls):
        cls.xvfb.start()
        try:
            cls.driver = webkit()
        except Exception:
            cls.xvfb.stop()
            raise
        cls.page = Page(cls.driver)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.xvfb.stop()

    def sizes(self):
        return [(1000, 800), (768, 1024)]

    def zoomed(self):
        return []

    def resize(self, w, h):
        self.driver.set_window_size(w, h)
        time.sleep(0.2)


def main():
    groups = {"chromium": ChromiumLanguages, "webkit": WebKitLanguages}
    chosen = sys.argv[1:] or list(groups)
    if not PAGE.exists():
        sys.exit(f"{PAGE} is missing: run tools/build_web.sh first")
    suite = unittest.TestSuite(unittest.defaultTestLoader.loadTestsFromTestCase(groups[g]) for g in chosen)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
