#!/bin/sh
# wine_no_gl.sh PACKAGE.zip: the Windows build under Wine on an X server without OpenGL
# (Xvfb without GLX), where no window can get a pixel format: the game must say why in a
# note (closed here with Enter) and in norvex.log, and end at once with status 1, in
# smooth play and in --classic alike, instead of running without a picture.
set -eu

package=${1:?usage: wine_no_gl.sh norvex-VERSION-windows.zip}
# `make test` always builds the package first; a plain ctest run without it skips.
[ -f "$package" ] || { echo "wine_no_gl: no $package (make windows builds it); skipped" >&2; exit 77; }
package=$(cd "$(dirname "$package")" && pwd)/$(basename "$package")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_focus.sh"
log() { echo "wine_no_gl: $*"; }
fail() { echo "wine_no_gl: FAIL: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/norvex-wine-nogl.XXXXXX")
xvfb=
cleanup() {
    WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
mkdir -p "$work/home"
(cd "$work" && cmake -E tar xf "$package")

# The X server without OpenGL, on the first free display from 161 (the other X tests
# start below it).
display=161
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 640x480x24 -extension GLX -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
waited=0
until [ -e "/tmp/.X11-unix/X$display" ]; do
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    [ "$waited" -lt 100 ] || fail "Xvfb did not start within 10 s"
    sleep 0.1
    waited=$((waited + 1))
done

export DISPLAY=":$display" HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(cat "$work/wineboot.log")"
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver -w

cd "$work"
for mode in smooth classic; do
    option=
    [ "$mode" = classic ] && option=--classic
    start=$(date +%s)
    # shellcheck disable=SC2086
    wine norvex/norvex.exe --no-music $option >"$work/$mode.out" 2>&1 &
    pid=$!
    focus_norvex "$pid" || fail "$mode: no note: $(cat "$work/$mode.out")"
    xdotool key Return
    status=0
    wait "$pid" || status=$?
    seconds=$(($(date +%s) - start))
    [ "$status" -eq 1 ] || fail "$mode: status $status, not 1"
    [ "$seconds" -le 30 ] || fail "$mode: took $seconds s to give up"
    player_log=$(find "$WINEPREFIX/drive_c/users" -name norvex.log | head -n 1)
    reason=$(tr -d '\r' <"$player_log" | grep -m1 'norvex cannot open its window') ||
        fail "$mode: norvex.log gives no reason: $(cat "$player_log" 2>/dev/null)"
    # Wine's pixel format call fails without an error code of its own: a reason in
    # brackets would be an older call's error passed off as this one's.
    [ "$reason" = "norvex cannot open its window: no OpenGL pixel format" ] ||
        fail "$mode: the reason given is not the pixel format alone: $reason"
    log "$mode: a note, status 1 after $seconds s, and in norvex.log: $reason"
done
log "passed"
