#!/bin/sh
# wine_display.sh PACKAGE.zip: the Windows build under Wine on a 1920x1080 X screen with
# no window manager: it covers the screen without a mode switch, its menu letterboxed in
# the centred 1440x1080 with black bars; Alt+Enter makes it a window about 1280x960 and
# back; F11 the same; the menu's "quit" still ends it with status 0.
set -eu

package=${1:?usage: wine_display.sh norvex-VERSION-windows.zip}
# `make test` always builds the package first; a plain ctest run without it skips.
[ -f "$package" ] || { echo "wine_display: no $package (make windows builds it); skipped" >&2; exit 77; }
package=$(cd "$(dirname "$package")" && pwd)/$(basename "$package")

if [ -z "${WINE_DISPLAY_INSIDE:-}" ]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/norvex-wine-display.XXXXXX")
    trap 'WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
    mkdir -p "$work/home"
    (cd "$work" && cmake -E tar xf "$package")
    # No XInput library at all (every one disabled): the game must run as well without.
    export HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,xinput1_4,xinput1_3,xinput9_1_0="
    printf 'pcm.!default {\n type file\n slave.pcm "null"\n file "%s/sound.raw"\n format "raw"\n}\n' \
        "$work" >"$HOME/.asoundrc"
    WINE_DISPLAY_INSIDE=$work timeout -k 10 "${NORVEX_WINE_TIMEOUT:-300}" \
        xvfb-run -a -n 141 -s "-screen 0 1920x1080x24" "$0" "$package"
    exit $?
fi

work=$WINE_DISPLAY_INSIDE
. "$(dirname "$0")/wine_focus.sh"
log() { echo "wine_display: $*"; }
fail() { echo "wine_display: FAIL: $*" >&2; exit 1; }

wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(cat "$work/wineboot.log")"
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver -w

export NORVEX_READY_FILE="$work/ready"
cd "$work"
wine norvex/norvex.exe >"$work/norvex.log" 2>&1 &
pid=$!
waited=0
while [ ! -f "$work/ready" ]; do
    kill -0 "$pid" 2>/dev/null || fail "norvex.exe ended before its first frame: $(cat "$work/norvex.log")"
    [ "$waited" -lt 1200 ] || fail "no first frame after 120 s"
    sleep 0.1
    waited=$((waited + 1))
done
focus_norvex "$pid" || fail "no window titled norvex took the keys: $(cat "$work/norvex.log")"

# size: the mapped game window's size, or "unmapped" while Wine remakes it.
size() {
    window=$(xdotool search --onlyvisible --name '^norvex$' 2>/dev/null | head -n 1) || true
    WIDTH= HEIGHT=
    [ -z "$window" ] || eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || true
    if [ -n "$WIDTH" ]; then echo "${WIDTH}x$HEIGHT"; else echo unmapped; fi
}
# wait_size PATTERN: the window's size comes to match (a shell pattern) within 3 s.
wait_size() {
    tries=0
    while :; do
        got=$(size)
        case $got in $1) return 0 ;; esac
        tries=$((tries + 1))
        [ "$tries" -lt 30 ] || fail "the window is $got, not $1"
        sleep 0.1
    done
}
region_max() {
    convert "$1" -crop "$2x$3+$4+$5" +repage -depth 8 -format '%[fx:int(255*maxima)]' info:
}

wait_size 1920x1080
sleep 1
import -window root "$work/full.png"
[ "$(region_max "$work/full.png" 238 1080 0 0)" = 0 ] || fail "the left bar is not black"
[ "$(region_max "$work/full.png" 238 1080 1682 0)" = 0 ] || fail "the right bar is not black"
[ "$(region_max "$work/full.png" 1400 1040 260 20)" -gt 100 ] || fail "no picture in the letterbox"
log "full screen: 1920x1080, the picture letterboxed"

xdotool key alt+Return
wait_size '12[89][0-9]x9[6-9][0-9]'
log "Alt+Enter: a window of $(size)"
xdotool key alt+Return
wait_size 1920x1080
xdotool key F11
wait_size '12[89][0-9]x9[6-9][0-9]'
xdotool key F11
wait_size 1920x1080
log "Alt+Enter and F11 toggle"

# Wine may make a new X window when the style changes: find it again and give it the keys.
sleep 1
focus_norvex "$pid" || fail "the window took no keys after the toggles"

for key in Down Down Return; do
    xdotool keydown "$key"
    sleep 0.3
    xdotool keyup "$key"
    sleep 0.3
done
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "norvex.exe exited with status $status: $(cat "$work/norvex.log")"
log "passed"
