#!/usr/bin/env bash
# game_e2e_test.sh: the real game on an X server: with --classic it opens its 640x480
# window at the top left when the display has no 640x480 mode, takes keys through X,
# leaves through the menu's "quit" on its own; by default it covers the screen, and ends at
# once on a quit message (SIGTERM).
# Usage: game_e2e_test.sh GAME_DIR   (runs itself again under xvfb-run)
. "$(dirname "$0")/scratch_game.sh" "$@"

# Starts the game with these options and waits for its first frame; sets $pid.
start_game() {
    rm -f ready
    NORVEX_READY_FILE="$work/ready" ./norvex "$@" 2>>stderr.log &
    pid=$!
    wait_first_frame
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
