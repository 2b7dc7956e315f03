#!/usr/bin/env bash
# game_e2e_test.sh: the real game on an X server: with --classic it opens its 640x480
# window at the top left when the display has no 640x480 mode, takes keys through X,
# leaves through the menu's "quit" on its own; by default it covers the screen, and ends at
# once on a quit message (SIGTERM).
# Usage: game_e2e_test.sh GAME_DIR   (runs itself again under xvfb-run)
set -euo pipefail
game_dir=$1

if [ -z "${NORVEX_E2E_INSIDE:-}" ]; then
    export NORVEX_E2E_INSIDE=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$game_dir"/. "$work"/
cd "$work"
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# The settings file goes to the scratch folder, not the developer's own ~/.config.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts the game with these options and waits for its first frame; sets $pid.
start_game() {
    rm -f ready
    NORVEX_READY_FILE="$work/ready" ./norvex "$@" 2>>stderr.log &
    pid=$!
    for _ in $(seq 300); do
        [ -s ready ] && break
        kill -0 "$pid" 2>/dev/null || fail "the game died while loading: $(cat stderr.log)"
        sleep 0.1
    done
    [ -s ready ] || fail "no first frame within 30 s"
    [ "$(cat ready)" = "$pid" ] || fail "ready file holds $(cat ready), not $pid"
}

# Waits up to $2 seconds for the game to end and checks its status.
expect_exit() {
    local what=$1 seconds=$2
    for _ in $(seq $((seconds * 10))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -9 "$pid"
        fail "$what: the game was still running after $seconds s"
    fi
    local status=0
    wait "$pid" || status=$?
    [ "$status" = 0 ] || fail "$what: exit status $status"
}

start_game --classic
geometry=$(xdotool search --name '^norvex$' getwindowgeometry)
echo "$geometry" | grep -q 'Position: 0,0' || fail "window not at the top left: $geometry"
echo "$geometry" | grep -q 'Geometry: 640x480' || fail "window not 640x480: $geometry"
[ "$(xdotool getwindowfocus getwindowname)" = norvex ] || fail "the game window has no focus"
# Quick taps, each far shorter than a frame: Down, Down, Enter picks "quit". The pauses
# keep two taps out of one frame even on a loaded machine, where frames slow down.
xdotool key Down
sleep 1
xdotool key Down
sleep 1
xdotool key Return
expect_exit "quit from the menu" 30

start_game
geometry=$(xdotool search --name '^norvex$' getwindowgeometry)
echo "$geometry" | grep -q 'Geometry: 1024x768' || fail "window not full screen: $geometry"
kill -TERM "$pid"
expect_exit "quit message" 15
echo "ok"
