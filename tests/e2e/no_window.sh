#!/usr/bin/env bash
# no_window.sh: where the game cannot open its window it says why and ends at once with
# status 1, in smooth play and in --classic alike, instead of running without a picture:
# with no X server at all, and on an X server without OpenGL (Xvfb without GLX), where
# the reason is also shown in a note (closed here with Enter).
#   no_window.sh GAME_DIR OUT_DIR DISPLAY_NUMBER (it starts its own X server there)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
game_src=$1 out=$2 display_number=$3
mkdir -p "$out"

# expect_failure LABEL LOG STATUS SECONDS: the run ended by itself, with status 1, in a
# few seconds, with the reason in its log.
expect_failure() {
    local label=$1 log=$2 status=$3 seconds=$4
    [ "$status" -eq 1 ] || fail "$label: status $status, not 1: $(tail -n 3 "$log")"
    [ "$seconds" -le 10 ] || fail "$label: took $seconds s to give up"
    grep -q 'norvex cannot open its window' "$log" || fail "$label: no reason given: $(tail -n 3 "$log")"
    echo "ok: $label ($seconds s): $(grep -m1 'cannot open its window' "$log")"
}

# The X server without OpenGL, on the first free display from DISPLAY_NUMBER.
gl_less=$display_number
while [ -e "/tmp/.X$gl_less-lock" ] || [ -e "/tmp/.X11-unix/X$gl_less" ]; do gl_less=$((gl_less + 1)); done
Xvfb ":$gl_less" -screen 0 640x480x24 -extension GLX -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null' EXIT
for i in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$gl_less" ] && break
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start: $(cat "$out/xvfb.log")"
    sleep 0.1
done

for mode in smooth classic; do
    options=()
    [ "$mode" = classic ] && options=(--classic)

    # No X server: a display where nothing listens.
    log=$out/no_display_$mode.log
    nowhere=$((gl_less + 100))
    start=$SECONDS
    (cd "$game_src" && DISPLAY=:$nowhere SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        exec timeout -k 5 30 ./norvex "${options[@]}") >"$log" 2>&1
    expect_failure "no display, $mode" "$log" $? $((SECONDS - start))

    # An X server without OpenGL: the note appears on it; Enter closes it.
    log=$out/no_gl_$mode.log
    start=$SECONDS
    (cd "$game_src" && DISPLAY=:$gl_less SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        exec timeout -k 5 30 ./norvex "${options[@]}") >"$log" 2>&1 &
    game=$!
    # Where the note cannot be drawn (no fonts on a bare server) the game ends alone.
    for i in $(seq 1 50); do
        kill -0 "$game" 2>/dev/null || break
        note=$(DISPLAY=:$gl_less xdotool search --onlyvisible --name '^norvex$' 2>/dev/null | head -n 1)
        if [ -n "$note" ]; then
            echo "a note was shown"
            DISPLAY=:$gl_less xdotool windowfocus --sync "$note" key Return
            break
        fi
        sleep 0.1
    done
    status=0
    wait "$game" || status=$?
    expect_failure "no OpenGL, $mode" "$log" "$status" $((SECONDS - start))
done
echo "no window: passed"
