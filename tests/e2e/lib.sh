# lib.sh: shared steps of the end-to-end scripts: start the real game in an X server,
# wait for its first frame, press keys with xdotool, take screenshots, wait for the end.
# Sourced by the scripts; they run under xvfb-run with a 640x480 screen.

# How long a key stays down and how long to wait after it. The game polls its keys once
# per frame (30 ms apart), so a press must span several frames even on a busy machine.
KEY_HOLD=${KEY_HOLD:-0.5}
KEY_GAP=${KEY_GAP:-0.4}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# start_game DIR LOGFILE [COMMAND...]: starts the game (./norvex unless a command is
# given) in DIR in the background, bounded by a timeout; sets GAME_PID (the timeout's pid,
# whose status is the game's). The game writes READY_FILE (default DIR/.ready) after its
# first frame.
start_game() {
    local dir=$1 log=$2
    shift 2
    [ $# -gt 0 ] || set -- ./norvex
    READY_FILE=${READY_FILE:-$dir/.ready}
    rm -f "$READY_FILE"
    # The game's settings file lives in the test's own folder: the developer's settings
    # neither steer a test nor get written by one. (A relative path would be ignored.)
    local config
    config=$(cd "$dir" && pwd)/.config
    (cd "$dir" && XDG_CONFIG_HOME=$config NORVEX_READY_FILE=$READY_FILE SDL_AUDIODRIVER=dummy \
        exec timeout -k 5 "${GAME_TIMEOUT:-120}" "$@") >"$log" 2>&1 &
    GAME_PID=$!
}

# wait_ready [SECONDS]: waits until the game has shown its first frame, then gives its
# window the keyboard focus.
wait_ready() {
    local limit=$(( ${1:-60} * 10 )) i=0
    while [ ! -s "$READY_FILE" ]; do
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its first frame"
        i=$((i + 1))
        [ "$i" -le "$limit" ] || fail "no frame within ${1:-60} s"
        sleep 0.1
    done
    local window
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^norvex$' | head -n 1)
    [ -n "$window" ] || fail "no window named norvex"
    xdotool windowfocus --sync "$window"
}

# press KEY...: each key down for KEY_HOLD seconds, then up.
press() {
    local key
    for key in "$@"; do
        xdotool keydown "$key"
        sleep "$KEY_HOLD"
        xdotool keyup "$key"
        sleep "$KEY_GAP"
    done
}

# type_name WORD: one lowercase letter after the other, each a separate press.
type_name() {
    local word=$1 i
    for ((i = 0; i < ${#word}; i++)); do
        press "${word:i:1}"
    done
}

# shot FILE.ppm: the whole screen, after a moment for the current picture to settle.
shot() {
    sleep 0.3
    import -window root -depth 8 "$1" || fail "no screenshot $1"
}

# wait_exit [SECONDS]: waits for the game to end; sets GAME_STATUS. The timeout around
# the game ends a hung game and then reports 124 (or 137 when it had to kill).
wait_exit() {
    local limit=$(( ${1:-30} * 10 )) i=0
    while kill -0 "$GAME_PID" 2>/dev/null; do
        i=$((i + 1))
        if [ "$i" -gt "$limit" ]; then
            kill -TERM "$GAME_PID" 2>/dev/null
            break
        fi
        sleep 0.1
    done
    GAME_STATUS=0
    wait "$GAME_PID" || GAME_STATUS=$?
}

# quit_from_menu: from the menu with "start game" selected: Down, Down, Enter on "quit",
# and the game must end by itself with status 0.
quit_from_menu() {
    press Down Down Return
    wait_exit 30
    [ "$GAME_STATUS" -eq 0 ] || fail "the game ended with status $GAME_STATUS after quit"
}

# fresh_game_dir SOURCE DEST: a private copy of the staged game directory.
fresh_game_dir() {
    rm -rf "$2"
    mkdir -p "$2"
    cp -a "$1"/. "$2"/
    rm -f "$2/.ready"
}
