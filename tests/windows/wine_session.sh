#!/bin/sh
# wine_session.sh WORK: the inside of the Wine smoke test, run within xvfb-run.
# WORK holds the unpacked game in norvex/; the environment is set by wine_smoke.sh.
set -eu

work=$1
game=$work/norvex
. "$(dirname "$0")/wine_focus.sh"
log() { echo "wine_smoke: $*"; }
fail() { echo "wine_smoke: FAIL: $*" >&2; exit 1; }

log "making the Wine prefix"
wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(cat "$work/wineboot.log")"
# A crash must end the process, not wait on a dialog nobody will click.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver -w

# A GUI program has no console: its lines go to the player's folder, norvex.log under
# %APPDATA%\norvex. A bad option shows a note (closed here with Enter), ends with
# status 2 and leaves its line there.
log "a bad option: a note, status 2, a line in norvex.log"
cd "$work"
# Wine's own errors stay on for this run: they are the only word on a note that failed.
WINEDEBUG=fixme-all wine norvex/norvex.exe --no-such-option >"$work/bad_option.log" 2>&1 &
pid=$!
if ! focus_norvex "$pid"; then
    status=0
    kill -0 "$pid" 2>/dev/null || wait "$pid" || status=$?
    fail "no note for a bad option (the game's status: $status; its log: $(find "$WINEPREFIX/drive_c/users" \
        -name norvex.log -exec cat {} \;)): $(cat "$work/bad_option.log")"
fi
xdotool key Return
status=0
wait "$pid" || status=$?
[ "$status" -eq 2 ] || fail "a bad option ended with status $status, not 2"
player_log=$(find "$WINEPREFIX/drive_c/users" -name norvex.log | head -n 1)
[ -n "$player_log" ] || fail "no norvex.log in the Wine prefix's user folders"
grep -q 'unknown option "--no-such-option"' "$player_log" ||
    fail "norvex.log does not tell of the bad option: $(cat "$player_log")"
log "bad option logged in ${player_log#"$WINEPREFIX"/}"

ready=$work/ready
export NORVEX_READY_FILE="$ready"
# Started from the folder above its own, as from a command prompt: the game finds its
# data beside itself.
cd "$work"
log "starting norvex/norvex.exe"
# Wine's list of the libraries loaded shows that the game found an XInput library.
WINEDEBUG=+loaddll wine norvex/norvex.exe >"$work/norvex.log" 2>&1 &
pid=$!

waited=0
while [ ! -f "$ready" ]; do
    kill -0 "$pid" 2>/dev/null || fail "norvex.exe ended before its first frame: $(cat "$work/norvex.log")"
    [ "$waited" -lt 1200 ] || fail "no first frame after 120 s"
    sleep 0.1
    waited=$((waited + 1))
done
log "first frame after $((waited / 10)) s"

focus_norvex "$pid" || fail "no window titled norvex took the keys: $(cat "$work/norvex.log")"

# Keys are tapped as a person taps them: pressed and released at once (xdotool key), so
# press and release usually fall between two of the game's frames. The shell keeps such
# a key down for the next frame, which is how the game sees it at all.
tap() {
    xdotool key "$1"
    sleep 0.3
}

shot() {
    import -window root "$work/$1.png"
    # NORVEX_SMOKE_SHOTS=dir keeps the screenshots for a look at a failure.
    [ -z "${NORVEX_SMOKE_SHOTS:-}" ] || cp "$work/$1.png" "$NORVEX_SMOKE_SHOTS/wine-$1.png"
}
# Fraction of the picture (or of a band of rows: TOP HEIGHT) in the selected item's yellow.
yellow() {
    crop=${2:+-crop 640x$3+0+$2 +repage}
    # shellcheck disable=SC2086
    convert "$work/$1.png" $crop -channel R -fx 'r > 0.7 && g > 0.7 && b < r - 0.25' \
        -separate -format '%[fx:mean]' info:
}
# The yellow menu item: 0 "start game", 1 "highscore", 2 "quit" (one text row each,
# 72 pixels apart from the top), or -1 for none.
selected_item() {
    best=-1
    best_yellow=0.002
    for item in 0 1 2; do
        v=$(yellow "$1" $((40 + 72 * item)) 64)
        if awk -v v="$v" -v b="$best_yellow" 'BEGIN { exit !(v > b) }'; then
            best=$item
            best_yellow=$v
        fi
    done
    echo "$best"
}

# Waits (a few seconds at most) for the menu to show item $2 in yellow in a screenshot
# named $1: a slow machine may need a frame or two more after the key.
expect_item() {
    tries=0
    while :; do
        shot "$1"
        [ "$(selected_item "$1")" = "$2" ] && return 0
        tries=$((tries + 1))
        [ "$tries" -lt 10 ] || return 1
        sleep 0.3
    done
}

sleep 1
expect_item menu 0 || fail "the menu does not show \"start game\" in yellow"
lit=$(convert "$work/menu.png" -colorspace gray -threshold 8% -format '%[fx:mean]' info:)
log "menu screenshot: lit $lit, yellow $(yellow menu)"
awk -v v="$lit" 'BEGIN { exit !(v > 0.01) }' || fail "the menu screenshot is blank"

# Keys pressed with Alt held are system keys, which the game never records.
tap alt+Down
sleep 0.3
shot alt_down
[ "$(selected_item alt_down)" = 0 ] || fail "Alt+Down moved the menu selection"
tap Down
expect_item down 1 || fail "a tap of Down did not move the selection to \"highscore\""
tap Up
expect_item up 0 || fail "a tap of Up did not move the selection back to \"start game\""
log "Alt+Down ignored, taps of Down and Up move the selection"

# A short game: going straight ahead the snake lives about six seconds, so the
# screenshot and Escape come well before that.
tap Return
sleep 0.7
shot play
tap Escape   # end it: the highscore screen asks for a name (any score beats the table)
# The picture had left the menu.
changed=$(compare -metric AE -fuzz 5% "$work/menu.png" "$work/play.png" null: 2>&1 || true)
log "pixels changed after Enter: $changed"
awk -v v="$changed" 'BEGIN { exit !(v + 0 > 640 * 480 / 20) }' || fail "Enter did not leave the menu"
sleep 0.5
for letter in w i n e; do
    tap "$letter"
done
tap Return   # store the entry: the table file is replaced
sleep 0.5
tap Escape   # back to the menu
sleep 0.5
tap Down
tap Down
tap Return   # quit

status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "norvex.exe exited with status $status: $(cat "$work/norvex.log")"
log "norvex.exe quit with status 0"
grep -qi 'xinput1_4\.dll' "$work/norvex.log" || fail "norvex.exe never loaded an XInput library"
log "XInput library loaded"

# The log starts afresh at each run; the one before is kept beside it.
! grep -q no-such-option "$player_log" || fail "norvex.log still holds the run before: $(cat "$player_log")"
grep -q no-such-option "$(dirname "$player_log")/norvex.old.log" || fail "no norvex.old.log with the run before"
log "norvex.log started afresh, the run before in norvex.old.log"

# The new entry heads the table, and the file was replaced whole: still ten entries.
table=$(tr -d '\r' <"$game/Data/unit.3ds")
first_name=$(echo "$table" | sed -n 1p)
first_score=$(echo "$table" | sed -n 2p)
[ "$first_name" = wine ] && [ "$first_score" -gt 0 ] 2>/dev/null ||
    fail "the highscore file does not start with the new entry: $(echo "$table" | head -n 4)"
[ "$(echo "$table" | grep -c '^nobody$')" -eq 9 ] || fail "the highscore file lost entries: $table"
# Written in the platform's text mode, as the game has always written it: every one of
# the twenty lines ends in CR LF on Windows.
[ "$(grep -c "$(printf '\r')\$" "$game/Data/unit.3ds")" -eq 20 ] ||
    fail "the highscore file's lines do not end in CR LF: $(od -c "$game/Data/unit.3ds" | head -n 3)"
log "highscore stored: wine $first_score"

if [ -f "$game/funkyshit.xm" ]; then
    [ -s "$work/sound.raw" ] || fail "the wave device never played anything"
    # Any non-zero sample: the song was rendered, not just silence.
    od -An -v -tx1 "$work/sound.raw" | tr -d ' 0\n' | head -c 1 | grep -q . ||
        fail "only silence reached the wave device"
    log "music played ($(wc -c <"$work/sound.raw") bytes)"
fi

# The first run wrote the settings file with the defaults into the player's folder
# (%APPDATA%\norvex), in the platform's text mode.
settings=$(find "$WINEPREFIX/drive_c/users" -ipath '*/appdata/roaming/norvex/norvex.ini' | head -n 1)
[ -n "$settings" ] || fail "no norvex.ini in %APPDATA%\\norvex"
tr -d '\r' <"$settings" | grep -qx 'key_left = Left' || fail "the settings file lacks the defaults: $(head -n 3 "$settings")"
[ "$(grep -vc "$(printf '\r')\$" "$settings")" -eq 0 ] || fail "the settings file's lines do not end in CR LF"
log "settings written: $settings"
