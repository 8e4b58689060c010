#!/usr/bin/env bash
# The language a pupil chooses, on a Japanese desktop: --lang en opens in English, a second
# start without it is still English (remembered per user), and a bad code is told on the
# console while the program starts in the remembered language.
# Usage: e2e_lang.sh path/to/vaporia
set -uo pipefail
prog=$(readlink -f "$1")
work=$(mktemp -d)
trap 'kill $app_pid $xvfb_pid 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
app_pid=; xvfb_pid=
fail() { echo "FAIL: $*" >&2; [ -f "$work/app.log" ] && cat "$work/app.log" >&2; exit 1; }

for tool in Xvfb xdotool; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
export LANG=ja_JP.UTF-8 LC_ALL=
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    mkdir -p "$work/locale"
    localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" 2>/dev/null \
        || { echo "SKIP: the ja_JP.UTF-8 locale cannot be made (package locales)"; exit 77; }
    export LOCPATH="$work/locale"
fi

# The server picks a free display itself and names it once it takes connections: a number
# chosen here could be taken by another server in the meantime, and the program would then
# open its window there. -noreset: a server resets when its last client leaves.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
disp=
for _ in $(seq 100); do disp=$(head -n1 "$work/display" 2>/dev/null); [ -n "$disp" ] && break; sleep 0.1; done
[ -n "$disp" ] || { echo "SKIP: Xvfb could not start"; exit 77; }
export DISPLAY=:$disp

cp "$prog" "$work/vaporia"
unset QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config"

# Starts the program with the arguments given and waits for a window named $caption.
start() {
    local caption=$1; shift
    (cd "$work" && exec ./vaporia "$@") >"$work/app.log" 2>"$work/app.err" &
    app_pid=$!
    win=
    for _ in $(seq 100); do
        win=$(xdotool search --onlyvisible --name "$caption" 2>/dev/null | head -n1)
        [ -n "$win" ] && break
        sleep 0.1
    done
    [ -n "$win" ] || fail "no window named '$caption' after: vaporia $*"
    name=$(xdotool getwindowname "$win")
}
stop() { kill $app_pid 2>/dev/null; wait $app_pid 2>/dev/null; app_pid=; }

start 'Vapour pressure curve' --lang en
[ "$name" = "Vapour pressure curve - " ] || fail "caption under --lang en is '$name'"
stop
grep -qx 'lang=en' "$work/config/vaporia/preferences.ini" || fail "the choice was not remembered"

start 'Vapour pressure curve'
[ "$name" = "Vapour pressure curve - " ] || fail "caption on the second start is '$name'"
stop

start 'Vapour pressure curve' --lang klingon
grep -q 'klingon' "$work/app.err" || fail "no word on the console of the bad code"
stop

start '蒸気圧曲線' --lang ja
[ "$name" = "蒸気圧曲線　-　" ] || fail "caption under --lang ja is '$name'"
stop
echo "PASS"
