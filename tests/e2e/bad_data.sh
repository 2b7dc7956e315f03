#!/usr/bin/env bash
# bad_data.sh: the real game with damaged data must still show its menu and quit through
# "quit" with status 0: no crash, no hang. One run per damaged file.
#   bad_data.sh GAME_DIR SCRAMBLE OUT_DIR MODE
# MODE: empty (no data at all: only the binary), truncated (each file cut to half its
# size, one at a time) or random (each file's bytes replaced by seeded random ones).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
game_src=$1 scramble=$(realpath "$2") out=$3 mode=$4
[ -n "${DISPLAY:-}" ] || fail "no X display (run under xvfb-run)"
KEY_HOLD=${KEY_HOLD:-0.2} KEY_GAP=${KEY_GAP:-0.2}
GAME_TIMEOUT=60

mkdir -p "$out"
failures=0

# run_case LABEL DIR: one start, menu, quit.
run_case() {
    local label=$1 dir=$2
    (
        start_game "$dir" "$out/$label.log"
        wait_ready 30
        quit_from_menu
    ) 2>>"$out/$label.log"
    local status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAIL: $label" >&2
        tail -n 5 "$out/$label.log" >&2
        failures=$((failures + 1))
    else
        echo "ok: $label"
    fi
}

case "$mode" in
empty)
    dir=$out/empty
    rm -rf "$dir" && mkdir -p "$dir"
    cp "$game_src/norvex" "$dir/"
    run_case empty "$dir"
    ;;
truncated | random)
    mapfile -t files < <(cd "$game_src" && find Data funkyshit.xm -type f 2>/dev/null | sort)
    [ "${#files[@]}" -gt 0 ] || fail "no data files in $game_src"
    seed=1
    for file in "${files[@]}"; do
        dir=$out/case
        fresh_game_dir "$game_src" "$dir"
        if [ "$mode" = truncated ]; then
            truncate -s $(( $(stat -c %s "$dir/$file") / 2 )) "$dir/$file"
        else
            "$scramble" "$dir/$file" "$seed" || fail "cannot scramble $file"
        fi
        run_case "$mode-${file//\//_}" "$dir"
        seed=$((seed + 1))
    done
    ;;
*) fail "unknown mode $mode" ;;
esac
[ "$failures" -eq 0 ] || fail "$failures damaged-data runs failed"
echo "bad data ($mode): passed"
