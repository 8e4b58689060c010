#!/usr/bin/env bash
# Drives the real program in a private X server: types a temperature, reads the readout
# back through the clipboard, checks the caption and the plotted point on screen, and
# hides and shows the graph with its switch.
# Usage: e2e_main.sh path/to/vaporia
set -uo pipefail
prog=$(readlink -f "$1")
work=$(mktemp -d)
trap 'kill $app_pid $xvfb_pid 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
app_pid=; xvfb_pid=
fail() { echo "FAIL: $*" >&2; [ -f "$work/shot.png" ] && cp "$work/shot.png" "${TMPDIR:-/tmp}/vaporia-e2e-fail.png"; exit 1; }

for tool in Xvfb xdotool xclip convert python3; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# A Japanese desktop has its locale generated; where it is not, make one privately (the
# test's tools match the window titles as UTF-8 text).
if [ "${LANG:-}" = ja_JP.UTF-8 ] && ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    mkdir -p "$work/locale"
    localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" 2>/dev/null \
        || { echo "SKIP: the ja_JP.UTF-8 locale cannot be made (package locales)"; exit 77; }
    export LOCPATH="$work/locale"
fi

# The server picks a free display itself and names it once it takes connections: a number
# chosen here could be taken by another server in the meantime, and the program would then
# open its window there. -noreset: a server resets when its last client leaves.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
disp=
for _ in $(seq 100); do disp=$(head -n1 "$work/display" 2>/dev/null); [ -n "$disp" ] && break; sleep 0.1; done
[ -n "$disp" ] || { echo "SKIP: Xvfb could not start"; exit 77; }
export DISPLAY=:$disp

# The program keeps CONFIG.INI beside itself: run a private copy so the test owns that file.
cp "$prog" "$work/vaporia"
# The sample lessons go beside it, as in the build folder.
[ -d "$(dirname "$prog")/lessons" ] && cp -r "$(dirname "$prog")/lessons" "$work/lessons"
unset QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config" # the view's zoom is remembered here, not in the user's folder
(cd "$work" && exec ./vaporia) >"$work/app.log" 2>&1 &
app_pid=$!

win=
for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name '蒸気圧曲線' 2>/dev/null | head -n1)
    [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || { cat "$work/app.log" >&2; fail "main window did not appear"; }

name=$(xdotool getwindowname "$win")
[ "$name" = "蒸気圧曲線　-　" ] || fail "caption is '$name'"

# Every picture is PNG, for the built-in reader: starting loads no image plugin.
plugins=$(grep -o '/[^ ]*/imageformats/[^ ]*' "/proc/$app_pid/maps" | sort -u)
[ -z "$plugins" ] || fail "start-up loaded image plugins: $plugins"

# Screen position of the client area (below the menu bar, 559 high). The window may still
# be placed right after it appears, so wait until two readings agree.
locate() {
    local prev= cur=
    for _ in $(seq 30); do
        cur=$(xdotool getwindowgeometry --shell "$win")
        [ "$cur" = "$prev" ] && break
        prev=$cur
        sleep 0.2
    done
    eval "$cur"   # X Y WIDTH HEIGHT
    [ "$WIDTH" = 800 ] || fail "window width $WIDTH"
    menu=$((HEIGHT - 559))
    [ $menu -gt 0 ] || fail "window height $HEIGHT leaves no menu bar"
    wx=$X; wy=$((Y + menu))
}
locate

xdotool windowfocus --sync "$win"
# No --sync: it waits for a pointer motion that never comes when the pointer is there already.
click() { xdotool mousemove $((wx + $1)) $((wy + $2)); sleep 0.1; xdotool click 1; sleep 0.3; }
pixel() { convert "$work/shot.png" -format "%[hex:p{$((wx + $1)),$((wy + $2))}]" info: | cut -c1-6; }
shot() { sleep 0.3; import -window root "$work/shot.png" 2>/dev/null || xwd -root -silent | convert xwd:- "$work/shot.png"; }
# expect_pixel X Y RRGGBB what: the client pixel takes that colour within a few seconds.
expect_pixel() {
    local c
    for _ in $(seq 10); do
        shot
        c=$(pixel "$1" "$2")
        [ "$c" = "$3" ] && return 0
        sleep 0.3
    done
    fail "$4: pixel ($1,$2) is $c, not $3"
}
readout() {
    click 590 493
    xdotool key --clearmodifiers ctrl+a ctrl+c
    sleep 0.3
    xclip -selection clipboard -o 2>/dev/null
}
# wait_window TITLE: prints the id of the visible window with that title once it appears.
wait_window() {
    local id
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
# wait_gone TITLE: succeeds once no visible window has that title.
wait_gone() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}
# expect_readout TEXT what: the readout shows TEXT within a few seconds.
expect_readout() {
    local got
    for _ in $(seq 8); do
        got=$(readout)
        [ "$got" = "$1" ] && return 0
        sleep 0.3
    done
    fail "$2: readout is '$got', not '$1'"
}

# The unit and amount labels as drawn at the start (mmHg, 1mol): their pixels, to hold
# the labels against after a scenario's initial-settings step.
crop() { convert "$work/shot.png" -crop "${3}x${4}+$((wx + $1))+$((wy + $2))" +repage rgb:- | md5sum | cut -c1-32; }
press_label() { crop 648 480 97 33; }
mol_label() { crop 240 504 65 17; }
shot
press_mmhg=$(press_label)
mol_one=$(mol_label)
# expect_label FUNC WANT what: the label's pixels become WANT within a few seconds.
expect_label() {
    local got
    for _ in $(seq 10); do
        shot
        got=$($1)
        [ "$got" = "$2" ] && return 0
        sleep 0.3
    done
    fail "$3"
}

# Type 100 ℃ into the temperature box (Water, default settings): 760 mmHg.
click 569 446
xdotool key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 80 100
expect_readout 760.0 "100 ℃ in mmHg"

# The newest point is a red 3×3 box at (240,16)-(242,18) of the graph panel at (446,64).
expect_pixel 686 80 FF0000 "newest point"
expect_pixel 688 82 FF0000 "newest point"

# Hide the graph: the panel turns blank; show it: the grid is back (grey line at x 15).
click 600 30
expect_pixel 687 81 FFFFFF "hidden graph"
expect_pixel 461 200 FFFFFF "hidden graph's grid"
click 600 30
expect_pixel 461 200 C0C0C0 "grid line after showing the graph"

# The class's data out: a run of typed temperatures for Water, then Ethanol, saved as a CSV
# table through the file menu and read back with a CSV parser; the report picture copied
# from the graph's context menu (right click, then the menu key) and read back as PNG.
typed=()   # liquid|temperature|readout, one per change of the temperature box
# Two clicks in a row never go to the same place (here the temperature box at x 575 and
# 580, elsewhere 569): a synced move to where the pointer already is waits for a motion
# that never comes.
type_run() {   # LIQUID TEMPERATURE: types it one character at a time, noting each readout
    local text=$2 i
    for ((i = 1; i <= ${#text}; i++)); do
        click 575 446
        [ $i = 1 ] && xdotool key --clearmodifiers ctrl+a BackSpace
        xdotool key --clearmodifiers End
        xdotool type "${text:i-1:1}"
        sleep 0.3
        typed+=("$1|${text:0:i}|$(readout)")
    done
}
export_checks() {
    type_run 水 25
    type_run 水 50
    click 580 446
    xdotool key --clearmodifiers Tab Down        # the selector: エタノール
    sleep 0.5
    type_run エタノール 60
    type_run エタノール 78

    # ファイル → 測定点を CSV で保存; under load a key can come before the menu is up.
    local sd= try
    for try in 1 2 3; do
        xdotool windowfocus --sync "$win"
        xdotool key --clearmodifiers alt+f
        sleep 0.6
        xdotool key d
        sd=$(wait_window '測定点を CSV で保存') && break
        sd=$(wait_window '測定点を CSV で保存') && break
        xdotool key Escape Escape
    done
    [ -n "$sd" ] || fail "CSV save dialog did not open"
    xdotool windowfocus --sync "$sd" 2>/dev/null
    sleep 0.5
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 30 "$work/points"      # no extension: .csv is added
    xdotool key Return
    wait_gone '測定点を CSV で保存' || fail "CSV save dialog did not close"
    # The program writes the file once the dialog has gone: give it a moment under load.
    for _ in $(seq 50); do [ -f "$work/points.csv" ] && break; sleep 0.1; done
    [ -f "$work/points.csv" ] || fail "no points.csv: $(ls "$work")"
    printf '%s\n' "${typed[@]}" > "$work/typed.txt"
    python3 - "$work/points.csv" "$work/typed.txt" <<'PY' || fail "CSV table differs"
import csv, sys
raw = open(sys.argv[1], 'rb').read()
assert raw.startswith(b'\xef\xbb\xbf'), 'no byte-order mark'
assert raw.count(b'\n') == raw.count(b'\r\n'), 'bare line ends'
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))
want = [line.split('|') for line in open(sys.argv[2], encoding='utf-8').read().splitlines()]
assert rows[0] == ['番号', '物質', '温度', '温度の単位', '圧力', '圧力の単位', '蒸気圧の値'], rows[0]
# A text the next keystroke of the same liquid extended (2 on the way to 25) was typed
# through: it stays on the panel, out of the table; the others keep their place numbers.
def through(n):
    return n < len(want) and want[n][0] == want[n - 1][0] and len(want[n][1]) > len(want[n - 1][1]) \
        and want[n][1].startswith(want[n - 1][1])
kept = [(n, w) for n, w in enumerate(want, 1) if not through(n)]
assert len(kept) < len(want), 'nothing typed through'
assert len(rows) == len(kept) + 1, (len(rows), len(kept))
for row, (n, (liquid, t, p)) in zip(rows[1:], kept):
    assert row == [str(n), liquid, t, '℃', p, 'mmHg', '標準'], (row, n, liquid, t, p)
PY

    copy_report right_click_copy || fail "right click: no PNG on the clipboard"
    check_report_png "right click"
    copy_report menu_key_copy || fail "menu key: no PNG on the clipboard"
    check_report_png "menu key"
    xdotool key Escape
    click 580 446
    xdotool key --clearmodifiers Tab Up          # back to 水 for the checks that follow
    sleep 0.5
}
# Right click on the graph, then コピー; and the same by the menu key, the graph reached
# by Tab after the readout and the three buttons.
right_click_copy() {
    xdotool mousemove --sync $((wx + 546)) $((wy + 164)) click 3
    sleep 0.6
    xdotool key c
}
menu_key_copy() {
    click 575 446
    xdotool key --clearmodifiers Tab Tab Tab Tab Tab Tab Menu
    sleep 0.6
    xdotool key c
}
# copy_report ACTION: runs it until the clipboard holds a PNG (a few tries: under load a
# key can come before the menu is up); the PNG goes to report.png.
copy_report() {
    local try
    for try in 1 2 3; do
        echo empty | xclip -selection clipboard
        "$1"
        for _ in $(seq 10); do
            # Whole and decodable: under load a transfer can come back cut short.
            xclip -selection clipboard -t image/png -o > "$work/report.png" 2>/dev/null \
                && [ -s "$work/report.png" ] && convert "$work/report.png" info:- >/dev/null 2>&1 && return 0
            sleep 0.3
        done
        xdotool key Escape
        xdotool windowfocus --sync "$win"
    done
    return 1
}
# check_report_png HOW: the clipboard's PNG is the report picture with the newest point,
# the last typed (ethanol) row, in red where the mapping puts it at three times the scale.
check_report_png() {
    convert "$work/report.png" ppm:"$work/report.ppm" || fail "$1: clipboard PNG does not decode"
    python3 - "$work/report.ppm" "$work/points.csv" <<'PY' || fail "$1: report picture differs"
import csv, sys
data = open(sys.argv[1], 'rb').read()
fields, pos = [], 0
while len(fields) < 4:                   # P6 header: magic, width, height, maxval
    while data[pos:pos + 1].isspace(): pos += 1
    end = pos
    while not data[end:end + 1].isspace(): end += 1
    fields.append(data[pos:end]); pos = end
w, h = int(fields[1]), int(fields[2]); pix = data[pos + 1:]
assert (w, h) == (1050, 1162), (w, h)
px = lambda x, y: tuple(pix[3 * (y * w + x):3 * (y * w + x) + 3])
rows = list(csv.reader(open(sys.argv[2], encoding='utf-8-sig', newline='')))
t, p = int(rows[-1][2]), float(rows[-1][4])
x, y = 15 + round(300 / 200 * (t + 50)), 320 - round(320 / 800 * p)   # halves to even
red = {(i, j) for j in range(90, h) for i in range(w) if px(i, j) == (255, 0, 0)}   # below the legend's red swatch
want = {(60 + 3 * x + i, 90 + 3 * y + j) for i in range(9) for j in range(9)}
assert red == want, (sorted(red)[:3], sorted(want)[:3])
# Earlier points: water blue and ethanol green inside the panel; a legend of both above it.
colours = lambda box: {px(i, j) for j in range(box[1], box[3]) for i in range(box[0], box[2])}
panel, legend = colours((60, 90, 1005, 1092)), colours((60, 0, 1005, 50))
for c in [(0, 0, 192), (0, 204, 0)]:
    assert c in panel and c in legend, c
assert (0, 204, 204) not in legend, 'ether in the legend'
dark = lambda box: sum(1 for j in range(box[1], box[3]) for i in range(box[0], box[2]) if sum(px(i, j)) < 200)
assert dark((100, 1105, 1005, 1162)) > 100, 'no temperature title'
assert dark((0, 90, 56, 1050)) > 100, 'no pressure title'
PY
}
export_checks

# Settings dialog from the menu with the keyboard: choose atm, close with 閉じる.
xdotool key --clearmodifiers alt+f
sleep 0.4
xdotool key i
dlg=$(wait_window '^物質量$') || fail "settings dialog did not open"
xdotool windowfocus --sync "$dlg" 2>/dev/null
# mol, container, temperature unit, pressure unit: three tabs, then one down to atm.
xdotool key --delay 100 Tab Tab Tab Down
# ... ranges (4 boxes), 初期値, 閉じる
xdotool key --delay 100 Tab Tab Tab Tab Tab Tab space
wait_gone '^物質量$' || fail "settings dialog did not close"
grep -q '^pressureUnit=1 ' "$work/CONFIG.INI" || fail "CONFIG.INI does not hold atm: $(cat "$work/CONFIG.INI")"
xdotool windowfocus --sync "$win"
click 569 446
xdotool key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 80 100
expect_readout 1.000 "100 ℃ in atm"

# A scenario file, loaded through the real file dialog of the scenario editor and played:
# title "E2E", step 1 sets 50 ℃ at once, step 2 hides the graph.
so1="$work/lesson.so1"
{
    printf 'E2E%27s' ''
    printf '\002\000\000\000'                    # two steps
    head -c 46 /dev/zero                            # slot 0, never used
    printf '\001\000\062\000\000\000'; head -c 40 /dev/zero   # StepTemp 50, at once
    printf '\003\000'; head -c 44 /dev/zero       # StepGrphOff
    head -c $((46 * 48)) /dev/zero
} > "$so1"
[ "$(stat -c %s "$so1")" = 2380 ] || fail "fixture scenario is $(stat -c %s "$so1") bytes"
# Loads a scenario file through ファイル → シナリオ設定 → 読込 and the real file dialog,
# then closes the editor.
load_scenario() {
    local ed fd
    xdotool key --clearmodifiers alt+f
    sleep 0.4
    xdotool key s
    ed=$(wait_window '^シナリオ作成$') || fail "scenario editor did not open"
    eval "$(xdotool getwindowgeometry --shell "$ed")"
    xdotool mousemove --sync $((X + 44)) $((Y + 460)) click 1      # 読込
    fd=$(wait_window 'シナリオデータを読み込む') || fail "open dialog did not appear"
    xdotool windowfocus --sync "$fd" 2>/dev/null
    sleep 0.5
    xdotool type --delay 30 "$1"
    xdotool key Return
    wait_gone 'シナリオデータを読み込む' || fail "open dialog did not close"
    sleep 0.5                                                      # the editor has the focus back
    xdotool mousemove --sync $((X + 448)) $((Y + 460)) click 1     # 閉じる
}
load_scenario "$so1"
for _ in $(seq 20); do
    sleep 0.25
    name=$(xdotool getwindowname "$win")
    [ "$name" != "蒸気圧曲線　-　" ] && break
done
[ "$name" = "蒸気圧曲線　-　E2E                           " ] || fail "caption after loading is '$name'"

xdotool windowfocus --sync "$win"
click 504 30                                                   # playback on
click 569 446                                                  # focus on the temperature box
xdotool key Down
expect_readout 0.132 "first scenario step, 50 ℃ in atm"
click 569 446
xdotool key Down
expect_pixel 461 200 FFFFFF "second step hiding the graph"

# The first sample lesson from ファイル → サンプルシナリオ: its title in the caption, and it
# plays in its own units (mmHg) although CONFIG.INI now says atm.
xdotool windowfocus --sync "$win"
xdotool key --clearmodifiers alt+f
sleep 0.4
xdotool key l
sleep 0.4
xdotool key Return
for _ in $(seq 20); do
    name=$(xdotool getwindowname "$win")
    [[ "$name" == "蒸気圧曲線　-　水の蒸気圧曲線"* ]] && break
    sleep 0.2
done
[[ "$name" == "蒸気圧曲線　-　水の蒸気圧曲線"* ]] || fail "caption after choosing a lesson is '$name'"
# Playback is still on from the scenario above: the lesson starts from its first step.
shot
press_atm=$(press_label)   # CONFIG.INI's atm, shown again on loading
[ "$press_atm" != "$press_mmhg" ] || fail "the pressure label did not show CONFIG.INI's atm"
click 569 446
xdotool key --delay 150 Down Return space Down
expect_readout 6.3 "sample lesson at 0 ℃ in mmHg"
expect_pixel 461 200 C0C0C0 "sample lesson's fresh grid"
# Its initial-settings step showed its unit with its numbers: mmHg again, not atm.
expect_label press_label "$press_mmhg" "pressure label after the lesson's initial settings is not mmHg"
# The second lesson (2 mol), loaded during playback, starts at its step 1: 2mol at once.
# Then the first again, so that 1 mol and mmHg hold for what follows.
lesson_step1() {   # DOWNS: the lesson that many places down the menu, then one key
    xdotool windowfocus --sync "$win"
    xdotool key --clearmodifiers alt+f
    sleep 0.4
    xdotool key l
    sleep 0.4
    [ "$1" -gt 0 ] && xdotool key --delay 150 $(printf 'Down %.0s' $(seq "$1"))
    xdotool key Return
    sleep 0.5
    click 569 446
    xdotool key Down
}
lesson_step1 1
shot
for _ in $(seq 10); do [ "$(mol_label)" != "$mol_one" ] && break; shot; done
[ "$(mol_label)" != "$mol_one" ] || fail "amount label after a 2 mol lesson's first step still shows 1mol"
[ "$(press_label)" = "$press_mmhg" ] || fail "pressure label after the 2 mol lesson's first step"
lesson_step1 0
expect_label mol_label "$mol_one" "amount label after the 1 mol lesson's first step"
# Projector view: 表示 → 200% with the keyboard; the same temperature gives the same readout,
# clicked and typed at the doubled places. Back to 100% at the end, so a later run starts there.
zoom_200_section() {
    local before after i menu200 zx zy
    click 569 446
    xdotool key --clearmodifiers ctrl+a BackSpace
    xdotool type --delay 80 100
    sleep 0.5
    before=$(readout)
    [ -n "$before" ] || fail "no readout before zooming"
    xdotool windowfocus --sync "$win"
    xdotool key --clearmodifiers alt+v
    sleep 0.4
    xdotool key --delay 150 Down Down Return
    for i in $(seq 30); do
        eval "$(xdotool getwindowgeometry --shell "$win")"
        [ "$WIDTH" = 1600 ] && break
        sleep 0.2
    done
    [ "$WIDTH" = 1600 ] || fail "window width $WIDTH after choosing 200%"
    menu200=$((HEIGHT - 1118))
    [ $menu200 -gt 0 ] || fail "window height $HEIGHT at 200%"
    grep -q '200' "$work/config/vaporia/"* 2>/dev/null || fail "200% was not remembered"
    zx=$X; zy=$((Y + menu200))
    zclick() { xdotool mousemove $((zx + 2 * $1)) $((zy + 2 * $2)) click 1; sleep 0.3; }
    zclick 569 446
    xdotool key --clearmodifiers ctrl+a BackSpace
    xdotool type --delay 80 10
    sleep 0.3
    xdotool type --delay 80 0   # 100 again, typed at 200%
    for i in $(seq 8); do
        zclick 590 493
        xdotool key --clearmodifiers ctrl+a ctrl+c
        sleep 0.3
        after=$(xclip -selection clipboard -o 2>/dev/null)
        [ "$after" = "$before" ] && break
        sleep 0.3
    done
    [ "$after" = "$before" ] || fail "readout at 200% is '$after', not '$before'"
    xdotool windowfocus --sync "$win"
    xdotool key --clearmodifiers alt+v
    sleep 0.4
    xdotool key --delay 150 Return   # the first item, 100%
    sleep 0.5
    locate
}
zoom_200_section

# Data-book values from the 表示 menu: 25 ℃ of water reads 23.8 mmHg instead of the
# lesson's 28.1 (the sample lesson's first step left the settings in mmHg). The choice lands in the user's preferences file, which also
# tells when the menu has taken the key (a slow menu is tried again after Escape).
prefs="$work/config/vaporia/preferences.ini"
chosen=
for _ in 1 2 3; do
    xdotool windowfocus --sync "$win"
    xdotool key --clearmodifiers Escape alt+v
    sleep 0.6
    xdotool key r
    for _ in $(seq 20); do
        grep -q '^dataBook=1' "$prefs" 2>/dev/null && { chosen=1; break; }
        sleep 0.2
    done
    [ -n "$chosen" ] && break
done
[ -n "$chosen" ] || fail "preferences file does not hold the choice: $(cat "$prefs" 2>&1)"
click 569 446
xdotool key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 80 25
expect_readout 23.8 "25 ℃ from the data-book table, in mmHg"

# ---------------------------------------------------------------- held keys during playback
# A held key repeats under X11 as release/press pairs; each hold must run exactly one step,
# whether the temperature box or the liquid selector has the focus (Space must not open
# the selector's list). Steps 1..8 set the temperatures 11..18 at once.
temperature() {
    click 569 446
    xdotool key --clearmodifiers ctrl+a ctrl+c
    sleep 0.3
    xclip -selection clipboard -o 2>/dev/null | tr -d ' '
}
held_keys_flow() {
    local so1="$work/held.so1" n key want got
    {
        printf 'Held%26s' ''
        printf '\010\000\000\000'                      # eight steps
        head -c 46 /dev/zero                               # slot 0, never used
        for n in $(seq 11 18); do
            printf "\\001\\000\\$(printf '%03o' "$n")\\000\\000\\000"; head -c 40 /dev/zero
        done
        head -c $((42 * 46)) /dev/zero
    } > "$so1"
    [ "$(stat -c %s "$so1")" = 2380 ] || fail "held-key scenario is $(stat -c %s "$so1") bytes"
    xdotool windowfocus --sync "$win"
    load_scenario "$so1"
    wait_gone '^シナリオ作成$' || fail "scenario editor did not close"
    xdotool windowfocus --sync "$win"
    click 504 30                                                   # playback off (it was on)
    click 504 30                                                   # and on again: step 1 next
    want=11
    for focus in temperature selector; do
        for key in Down space Return; do
            click 569 446                                          # the temperature box
            [ $focus = selector ] && { xdotool key Tab; sleep 0.3; }
            xdotool keydown $key; sleep 1; xdotool keyup $key
            sleep 0.5
            got=$(temperature)
            [ "$got" = "$want" ] || fail "holding $key in the $focus ran to '$got', not one step to $want"
            want=$((want + 1))
        done
    done
    click 504 30                                                   # playback off
}
held_keys_flow

# ------------------------------------------------------- full-width text from an input method
# Typed as the input method hands it over: the readout is that of the ASCII number.
full_width_flow() {
    local ascii wide
    for pair in "80|８０" "-10|－１０" "12|１２．５"; do
        click 569 446
        xdotool key --clearmodifiers ctrl+a BackSpace
        xdotool type --delay 80 -- "${pair%%|*}"
        ascii=$(readout)
        click 569 446
        xdotool key --clearmodifiers ctrl+a BackSpace
        xdotool type --delay 80 "0"
        click 569 446
        xdotool key --clearmodifiers ctrl+a BackSpace
        xdotool type --delay 80 -- "${pair##*|}"
        expect_readout "$ascii" "typed ${pair##*|}"
    done
}
full_width_flow

echo "e2e main window: passed"
