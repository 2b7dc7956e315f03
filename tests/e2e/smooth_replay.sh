#!/usr/bin/env bash
# smooth_replay.sh: the pictures drawn between rule steps, on the real game data, against
# the classic pictures of the same game: at the step (1) each is the classic picture to
# the pixel, at the step before (0) the previous classic picture, halfway neither; the
# rules' trace is the same whatever is drawn in between.
#   smooth_replay.sh GAME_DIR NORVEX_TOOL OUT_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
game_src=$1 tool=$(realpath "$2") out=$3
script=$here/../../tools/databuild/screenshots.txt

dir=$out/game
fresh_game_dir "$game_src" "$dir"
cp "$here/start_table.txt" "$dir/Data/unit.3ds"

# Frames of that script: 8 the menu, 12 the first play frame (nothing before it to move
# from), 40 and 41 turning right, 80 turning left, 96 the frame that Escape ends (still a
# play picture), 110 the highscore table.
frames="8 12 40 41 80 95 96 110"

# replay NAME [OPTIONS...]: the script replayed with a shot of every frame above.
replay() {
    local name=$1 f shots=()
    shift
    mkdir -p "$out/$name"
    for f in $frames; do shots+=(--shot "$f:$out/$name/$f.png"); done
    cp "$here/start_table.txt" "$dir/Data/unit.3ds"
    (cd "$dir" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
        timeout -k 5 300 "$tool" replay "$script" --trace "$out/$name/trace.jsonl" "${shots[@]}" "$@") \
        >"$out/$name/log" 2>&1 || { cat "$out/$name/log" >&2; fail "replay $name failed"; }
}

same() { cmp -s "$out/$1.png" "$out/$2.png" || fail "$1 differs from $2"; }
differs() { ! cmp -s "$out/$1.png" "$out/$2.png" || fail "$1 is the same picture as $2"; }

replay classic
replay at1 --between 1
replay at0 --between 0
replay half --between 0.5

for name in at1 at0 half; do
    cmp -s "$out/classic/trace.jsonl" "$out/$name/trace.jsonl" || fail "the rules ran differently in $name"
done
for f in $frames; do same at1/$f classic/$f; done
# Screens other than play draw in their steps alone.
for f in 8 110; do same at0/$f classic/$f; same half/$f classic/$f; done
# The first play frame has no play frame before it.
same at0/12 classic/12
same half/12 classic/12
for f in 41 96; do same at0/$f classic/$((f - 1)); done
for f in 41 80 96; do differs half/$f classic/$f; differs half/$f classic/$((f - 1)); done
echo "smooth replay: passed"
