#!/usr/bin/env bash
# recording_session.sh: a game played in the real game under X with --record (start,
# steer, the end at whatever the snake meets, a name, F12 on the table, quit); the
# recording replayed by norvex-tool in a directory with another table, which must reach
# the score and the table the session stored; then played back with --play, against that
# other table too, which must run to its end, exit 0 and leave the table alone.
#   recording_session.sh GAME_DIR NORVEX_TOOL SHOT_CHECK OUT_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
game_src=$1 tool=$(realpath "$2") shot_check=$(realpath "$3") out=$4
[ -n "${DISPLAY:-}" ] || fail "no X display (run under xvfb-run)"
mkdir -p "$out"
out=$(realpath "$out")
rec=$out/game.rec
name=zq
rm -f "$rec"
rm -rf "$out/pictures"
export XDG_PICTURES_DIR=$out/pictures

# A table no short game gets into: replaying against it, the session's name would never
# be asked for, unless the replay starts from the table the recording holds.
high_table=$out/high_table.txt
for i in 1 2 3 4 5 6 7 8 9 10; do printf 'best%s\n%s\n' "$i" $((100000 - i)); done >"$high_table"

# The table as pairs "name score", comment and blank lines skipped.
read_table() { awk '/^\// || /^\r?$/ { next } { print }' "$1" | paste -d ' ' - -; }

# ---- The session, recorded ----
dir=$out/live
fresh_game_dir "$game_src" "$dir"
cp "$here/start_table.txt" "$dir/Data/unit.3ds"
start_game "$dir" "$out/live.log" ./norvex --classic --record "$rec"
wait_ready 60
shot "$out/menu.ppm"
press Return
xdotool keydown Left
sleep 0.7
xdotool keyup Left
# The snake runs on until it meets a wall or the house: then the name prompt shows over
# the menu's backdrop.
ended=0
for _ in $(seq 60); do
    sleep 0.5
    import -window root -depth 8 "$out/poll.ppm" || fail "no screenshot while playing"
    if "$shot_check" backdrop "$out/poll.ppm" "$out/menu.ppm" 2>/dev/null; then
        ended=1
        break
    fi
done
[ "$ended" -eq 1 ] || fail "the game did not end within 30 s"
type_name "$name"
press Return
sleep 0.5
press F12
press Escape
quit_from_menu
[ -s "$rec" ] || fail "no recording written"
echo "recording: $(wc -l <"$rec") lines, $(tail -n 1 "$rec")"

live_score=$(read_table "$dir/Data/unit.3ds" | awk -v n="$name" '$1 == n { print $2; exit }')
[ -n "$live_score" ] || { cat "$dir/Data/unit.3ds" >&2; fail "the session stored no \"$name\""; }
echo "recording: the session stored \"$name\" with $live_score points"

# F12 on the table: one PNG of the game's picture in the pictures folder, and one line
# in the log saying where.
mapfile -t shots < <(ls "$out/pictures/norvex/"norvex-*.png 2>/dev/null)
[ "${#shots[@]}" -eq 1 ] || fail "${#shots[@]} screenshots instead of one"
grep -qF "screenshot saved as ${shots[0]}" "$out/live.log" || fail "no log line for ${shots[0]}"
convert "${shots[0]}" -depth 8 "$out/f12.ppm" || fail "the screenshot is no PNG"
"$shot_check" table "$out/f12.ppm" || fail "the screenshot does not show the table"

# ---- The tool, in a directory with another table ----
dir=$out/tool
fresh_game_dir "$game_src" "$dir"
cp "$high_table" "$dir/Data/unit.3ds"
(cd "$dir" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    timeout -k 5 300 "$tool" replay "$rec" --trace "$out/trace.jsonl") >"$out/tool.log" 2>&1 ||
    { cat "$out/tool.log" >&2; fail "the tool did not replay the recording"; }
field() { sed -n "s/.*\"$1\":\([-0-9.]*\).*/\1/p"; }
end=$(grep -n '"screen":1' "$out/trace.jsonl" | head -n 1 | cut -d: -f1)
[ -n "$end" ] || fail "the replayed game never ended"
tool_score=$(sed -n "${end}p" "$out/trace.jsonl" | field score)
echo "recording: the tool's game ended with $tool_score points"
[ "$tool_score" = "$live_score" ] || fail "the replay scored $tool_score, the session $live_score"
[ "$(tail -n 1 "$out/trace.jsonl" | field phase)" = 2 ] || fail "the replay did not end in the shutdown"
[ "$(read_table "$dir/Data/unit.3ds")" = "$(read_table "$out/live/Data/unit.3ds")" ] ||
    fail "the replay stored another table than the session"

# ---- Played back in the game's window, against another table ----
dir=$out/play
fresh_game_dir "$game_src" "$dir"
cp "$high_table" "$dir/Data/unit.3ds"
start_game "$dir" "$out/play.log" ./norvex --window --play "$rec"
wait_ready 60
# F12 works while watching too, here on smooth play's offscreen picture.
press F12
wait_exit 120
[ "$GAME_STATUS" -eq 0 ] || { cat "$out/play.log" >&2; fail "the playback ended with status $GAME_STATUS"; }
cmp -s "$dir/Data/unit.3ds" "$high_table" || fail "the playback replaced the player's table"
mapfile -t shots < <(ls -t "$out/pictures/norvex/"norvex-*.png 2>/dev/null)
[ "${#shots[@]}" -eq 2 ] || fail "no screenshot during the playback"
convert "${shots[0]}" -depth 8 "$out/f12_play.ppm" || fail "the playback's screenshot is no PNG"
[ "$(identify -format %wx%h "${shots[0]}")" = 640x480 ] || fail "the playback's screenshot is not 640x480"
"$shot_check" scene "$out/f12_play.ppm" || fail "the playback's screenshot shows no picture"

# A damaged recording is refused with one line and a failure status.
head -n 3 "$rec" >"$out/cut.rec"
(cd "$dir" && SDL_AUDIODRIVER=dummy timeout -k 5 30 ./norvex --play "$out/cut.rec") >"$out/cut.log" 2>&1 &&
    fail "a cut recording was played"
[ "$(wc -l <"$out/cut.log")" -eq 1 ] && grep -q "no end line" "$out/cut.log" ||
    { cat "$out/cut.log" >&2; fail "the cut recording was not refused in one line"; }
echo "recording: passed"
