#!/usr/bin/env bash
# replay_game.sh: one whole game replayed headless from a key script (start, a game that
# ends at the wall, a name stored, quit), checked through the state trace and the table.
#   replay_game.sh GAME_DIR NORVEX_TOOL OUT_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
game_src=$1 tool=$(realpath "$2") out=$3

dir=$out/game
fresh_game_dir "$game_src" "$dir"
cp "$here/start_table.txt" "$dir/Data/unit.3ds"
(cd "$dir" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    timeout -k 5 300 "$tool" replay "$here/full_game.replay" --trace "$out/trace.jsonl") >"$out/replay.log" 2>&1 ||
    { cat "$out/replay.log" >&2; fail "the replay failed"; }

field() { sed -n "s/.*\"$1\":\([-0-9.]*\).*/\1/p"; }
# The game's last frame: the first one that leaves the play screen.
end=$(grep -n '"screen":1' "$out/trace.jsonl" | head -n 1 | cut -d: -f1)
[ -n "$end" ] || fail "the game never ended"
score=$(sed -n "${end}p" "$out/trace.jsonl" | field score)
z=$(sed -n "${end}p" "$out/trace.jsonl" | field z)
echo "replay: the game ended at trace line $end with $score points at z = $z"
[ "$(tail -n 1 "$out/trace.jsonl" | field phase)" = 2 ] || fail "the replay did not end in the shutdown"
grep -qx 'zq' "$dir/Data/unit.3ds" || { cat "$dir/Data/unit.3ds" >&2; fail "no entry \"zq\" in the table"; }
grep -A1 -x 'zq' "$dir/Data/unit.3ds" | tail -n 1 | grep -qx "$score" || fail "\"zq\" is not stored with $score"
echo "replay: passed"
