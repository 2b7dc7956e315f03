#!/usr/bin/env bash
# game_settings_test.sh: the real game and its settings file on an X server: the first
# run writes the file with the defaults; a file asking for an 800x600 window and S and
# Space as Down and Enter gets that window and leaves through the menu with those keys,
# its unreadable line reported with the file's name and line number and the file left
# as it was; the command line wins over the file.
# Usage: game_settings_test.sh GAME_DIR   (runs itself again under xvfb-run)
. "$(dirname "$0")/scratch_game.sh" "$@"
settings=$XDG_CONFIG_HOME/norvex/norvex.ini

# Starts the game with these options and waits for its first frame; sets $pid.
start_game() {
    rm -f ready stderr.log
    NORVEX_READY_FILE="$work/ready" timeout -k 5 60 ./norvex "$@" 2>stderr.log &
    pid=$!
    wait_first_frame
}

expect_exit() {
    local status=0
    wait "$pid" || status=$?
    [ "$status" = 0 ] || fail "$1: exit status $status: $(cat stderr.log)"
}

geometry() { xdotool search --name '^norvex$' getwindowgeometry | sed -n 's/.*Geometry: //p'; }

# The first run: the file appears with the defaults.
start_game
[ -f "$settings" ] || fail "no settings file written at $settings"
grep -qx 'display = fullscreen' "$settings" || fail "the first file lacks the default display"
grep -qx 'key_left = Left' "$settings" || fail "the first file lacks the default keys"
[ "$(geometry)" = 1024x768 ] || fail "the defaults are not full screen: $(geometry)"
kill -TERM "$pid"
expect_exit "the first run"
[ ! -s stderr.log ] || fail "the first run said: $(cat stderr.log)"

cat >"$settings" <<'INI'
display = window
window_size = 800x600
key_down = Down S
vsync = sometimes
key_enter = Enter Space
INI
cp "$settings" written.ini
start_game
[ "$(geometry)" = 800x600 ] || fail "the window is $(geometry), not the file's 800x600"
grep -qxF "$settings:4: vsync must be on or off" stderr.log || fail "the bad line was not reported: $(cat stderr.log)"
# S, S and Space instead of Down, Down, Enter: "quit". Each tap well apart from the next.
xdotool key s
sleep 1
xdotool key s
sleep 1
xdotool key space
for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the bound keys did not reach the menu's quit"
expect_exit "quit with the bound keys"
cmp -s "$settings" written.ini || fail "the file with a bad line was written over"

start_game --fullscreen
[ "$(geometry)" = 1024x768 ] || fail "--fullscreen lost to the file: $(geometry)"
kill -TERM "$pid"
expect_exit "the command line over the file"
echo "game settings: passed"
