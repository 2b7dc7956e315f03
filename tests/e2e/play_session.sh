#!/usr/bin/env bash
# play_session.sh: one player's session with the real game in an X server: the menu,
# a short game steered left, Escape, a name for the highscore table, back to the menu
# and quit. Checks the stored table, the exit status and screenshots on the way.
#   play_session.sh GAME_DIR SHOT_CHECK OUT_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
game_src=$1 shot_check=$2 out=$3
[ -n "${DISPLAY:-}" ] || fail "no X display (run under xvfb-run)"

dir=$out/game
fresh_game_dir "$game_src" "$dir"
table=$dir/Data/unit.3ds
cp "$here/start_table.txt" "$table"
name=probe

# The table as pairs "name score", comment and blank lines skipped.
read_table() { awk '/^\// || /^\r?$/ { next } { print }' "$1" | paste -d ' ' - -; }
mapfile -t before < <(read_table "$table")
[ "${#before[@]}" -eq 10 ] || fail "the starting table has ${#before[@]} entries"

start_game "$dir" "$out/norvex.log"
wait_ready 60
shot "$out/menu.ppm"
"$shot_check" menu "$out/menu.ppm" 0 || fail "menu screenshot"

# A game: Enter starts it; Right held bends the snake into a circle; after 1.2 s Escape
# ends it. How the circle runs depends on the frame rate, and on a slow machine it may
# meet an obstacle first and end the game by itself: then the name prompt already shows,
# and Escape would leave it, so Escape is pressed only while the game still runs. The
# time between the first key and the last bounds the number of frames played: the game
# never runs faster than one frame per 30 ms.
started=$(date +%s%N)
xdotool keydown Return
sleep "$KEY_HOLD"
xdotool keyup Return
xdotool keydown Right
sleep 0.4
import -window root -depth 8 "$out/play.ppm" &
shot_pid=$!
sleep 0.8
xdotool keyup Right
import -window root -depth 8 "$out/after_left.ppm" || fail "no screenshot after steering"
if "$shot_check" backdrop "$out/after_left.ppm" "$out/menu.ppm"; then
    echo "session: the game ended by itself before Escape"
else
    xdotool keydown Escape
    sleep "$KEY_HOLD"
    xdotool keyup Escape
fi
ended=$(date +%s%N)
sleep "$KEY_GAP"
wait "$shot_pid" || fail "no screenshot of the game"
"$shot_check" scene "$out/play.ppm" || fail "play screenshot"

type_name "$name"
press Return
shot "$out/table.ppm"
"$shot_check" table "$out/table.ppm" || fail "table screenshot"

press Escape
quit_from_menu
echo "session: game exited with status 0"

# The stored table: twenty lines, no comments, our entry where its score belongs and the
# others in their old order around it.
[ "$(wc -l <"$table")" -eq 20 ] || fail "the stored table is not twenty lines"
grep -q '^/' "$table" && fail "the stored table kept comment lines"
mapfile -t after < <(read_table "$table")
position=-1
for i in "${!after[@]}"; do
    [ "${after[i]%% *}" = "$name" ] && { position=$i; break; }
done
[ "$position" -ge 0 ] || { cat "$table" >&2; fail "\"$name\" is not in the table"; }
score=${after[position]##* }
max_frames=$(( (ended - started) / 30000000 + 2 ))
frames=$((score % 1000)) apples=$((score / 1000))
echo "session: stored \"$name\" with $score points at place $((position + 1)); at most $max_frames frames played"
[ "$frames" -ge 1 ] && [ "$frames" -le "$max_frames" ] && [ "$apples" -le 3 ] ||
    fail "score $score does not fit a game of at most $max_frames frames"

expected=()
placed=0
for entry in "${before[@]}"; do
    if [ "$placed" -eq 0 ] && [ "$score" -gt "${entry##* }" ]; then
        expected+=("$name $score")
        placed=1
    fi
    expected+=("$entry")
done
expected=("${expected[@]:0:10}")
if [ "${after[*]}" != "${expected[*]}" ]; then
    printf 'expected: %s\n' "${expected[@]}" >&2
    printf 'stored:   %s\n' "${after[@]}" >&2
    fail "the stored table is not the old one with the new entry in its place"
fi
echo "session: passed"
