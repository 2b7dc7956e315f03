#!/usr/bin/env bash
# focus_pause.sh: in smooth play the real game stops its rule steps while its window is
# away and goes on when it is back, the first step after with a normal FrameStep (about
# 1, not the whole pause); the music plays on meanwhile. Away is the keyboard given to
# the root window, or the window unmapped as a window manager does to a minimised one
# (Xvfb has no window manager to minimise it). The game's step log (NORVEX_STEP_LOG)
# tells what the loop did.
#   focus_pause.sh GAME_DIR OUT_DIR     (under xvfb-run)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
game_src=$1 out=$2
[ -n "${DISPLAY:-}" ] || fail "no X display (run under xvfb-run)"
KEY_HOLD=0.2 KEY_GAP=0.2
# Going straight on, a new snake lives about six seconds of play: the two seconds away
# must not count.
AWAY_SECONDS=2

dir=$out/game
fresh_game_dir "$game_src" "$dir"
cp "$here/start_table.txt" "$dir/Data/unit.3ds"
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
[ -n "$root" ] || fail "no root window id"

size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }

# run_case LABEL: one game; away_LABEL and back_LABEL send the window away and back.
away_focus() { xdotool windowfocus "$root"; }
back_focus() { xdotool windowfocus --sync "$1"; }
away_hide() { xdotool windowunmap --sync "$1"; }
back_hide() { xdotool windowmap --sync "$1" && xdotool windowfocus --sync "$1"; }

run_case() {
    local label=$1 steps=$out/$1.steps sound=$out/$1.sound window
    rm -f "$steps" "$sound"
    start_game "$dir" "$out/$label.log" env NORVEX_STEP_LOG="$steps" SDL_AUDIODRIVER=disk \
        SDL_DISKAUDIOFILE="$sound" ./norvex
    wait_ready 60
    window=$(xdotool search --onlyvisible --name '^norvex$' | head -n 1)
    press Return   # "start game"
    sleep 1
    grep -q '^step [0-9]* 1 ' "$steps" || fail "$label: no play step before going away"
    "away_$label" "$window"
    local i=0
    until grep -q '^away ' "$steps"; do
        i=$((i + 1))
        [ "$i" -le 50 ] || fail "$label: the game did not notice it was away"
        sleep 0.1
    done
    local sound_away
    sound_away=$(size_of "$sound")
    sleep "$AWAY_SECONDS"
    local sound_back
    sound_back=$(size_of "$sound")
    "back_$label" "$window"
    # Play goes on: ten steps after the return (a busy machine takes its time).
    i=0
    until [ "$(awk '$1 == "back" { b = 1; next } b && $1 == "step" { n++ } END { print n + 0 }' "$steps")" -ge 10 ]; do
        i=$((i + 1))
        [ "$i" -le 150 ] || break
        sleep 0.1
    done
    kill -TERM "$GAME_PID" 2>/dev/null
    wait_exit 10

    # No step between away and back; the first one after is a play step of about one
    # period; the pause lasted what the script kept it; play went on after it.
    awk -v min_away=$((AWAY_SECONDS * 1000 - 300)) '
        $1 == "away" { away = $2; seen_away = 1; next }
        $1 == "back" && seen_away { back = $2; seen_back = 1; next }
        $1 == "step" && seen_away && !seen_back { print "a step ran while away: " $0; bad = 1 }
        $1 == "step" && seen_back { after++; if (after == 1) { first_play = $3; first_step = $4 } }
        END {
            if (!seen_away || !seen_back) { print "no away and back"; exit 1 }
            if (back - away < min_away) { print "away only " back - away " ms"; bad = 1 }
            # About 1; a busy machine may make it a few, the pause would make it ~70.
            if (first_play != 1 || first_step < 0.5 || first_step > 5) {
                print "the first step after the return: playing " first_play ", FrameStep " first_step; bad = 1
            }
            if (after < 10) { print "only " after " steps after the return"; bad = 1 }
            exit bad
        }' "$steps" >"$out/$label.check" || fail "$label: $(cat "$out/$label.check")"
    if [ -f "$dir/funkyshit.xm" ]; then
        [ "$sound_back" -gt "$sound_away" ] || fail "$label: the music stopped while away"
    fi
    echo "ok: $label ($(grep -c '^step' "$steps") steps, first after the return: $(awk '$1 == "back" { b = 1; next } b && $1 == "step" { print $4; exit }' "$steps"))"
}

run_case focus
run_case hide
echo "focus pause: passed"
