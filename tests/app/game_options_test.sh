#!/usr/bin/env bash
# game_options_test.sh: the real game's answers to its command line: a bad option or value
# ends it with status 2, one line of reason and the options on stderr; --help and
# --version answer on stdout and end with status 0 before any window or sound; --data
# runs the game on the data of the directory named.
# Usage: game_options_test.sh NORVEX_BINARY
set -uo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A video driver that does not exist: a game that got as far as SDL would end with 1.
export SDL_VIDEODRIVER=none-such SDL_AUDIODRIVER=none-such
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export NORVEX_READY_FILE=$work/ready

# run NAME ARGS...: the game's status in $status, its output in $work/NAME.out and .err.
run() {
    local name=$1
    shift
    status=0
    (cd "$work" && timeout -k 5 20 "$game" "$@" >"$work/$name.out" 2>"$work/$name.err") || status=$?
}

refused() {  # refused REASON_PART ARGS...
    local reason=$1
    shift
    run refused "$@"
    [ "$status" = 2 ] || fail "norvex $*: status $status, not 2: $(head -n 2 "$work/refused.err")"
    [ ! -s "$work/refused.out" ] || fail "norvex $*: wrote to stdout"
    local first
    first=$(head -n 1 "$work/refused.err")
    case $first in
    "norvex: "*"$reason"*) ;;
    *) fail "norvex $*: the first line does not say why ($reason): $first" ;;
    esac
    [ "$(sed -n 2p "$work/refused.err")" = "usage: norvex [option...]" ] ||
        fail "norvex $*: no usage after the reason: $(sed -n 2p "$work/refused.err")"
    grep -q -- '^  --volume N ' "$work/refused.err" || fail "norvex $*: the options are not listed"
}

refused '"--bogus"' --bogus
refused '"eleven"' --volume eleven
refused '--volume' --volume
refused '"huge"' --scale huge
refused 'together' --record a.keys --play b.keys
refused 'no Data folder' --data "$work/nowhere"

run help --help
[ "$status" = 0 ] || fail "--help: status $status: $(cat "$work/help.err")"
grep -q -- '^  --data DIR ' "$work/help.out" || fail "--help does not list --data"
grep -qF "$work/config/norvex/norvex.ini" "$work/help.out" || fail "--help does not say where the settings are"
grep -q 'highscores' "$work/help.out" || fail "--help does not say where the highscores are"
[ ! -s "$work/help.err" ] || fail "--help wrote to stderr: $(cat "$work/help.err")"

run version --version
[ "$status" = 0 ] || fail "--version: status $status"
grep -Eqx 'norvex [0-9]+\.[0-9]+\.[0-9]+' "$work/version.out" || fail "--version printed: $(cat "$work/version.out")"

[ ! -e "$work/ready" ] || fail "a frame was shown"
[ ! -e "$work/config" ] || fail "answering the command line touched the settings folder"

# The checks above must not pass for a game that never starts: with the same
# environment, a good command line reaches SDL and fails there.
run start --window
[ "$status" = 1 ] || fail "norvex --window with no video driver: status $status, not 1"
# --data: the game reads its data from the directory named, wherever it was started
# from and wherever its binary is (a binary alone in a folder finds no data by itself).
mkdir -p "$work/bin" "$work/elsewhere"
cp "$game" "$work/bin/norvex"
data_dir=$(cd "$(dirname "$game")" && pwd)
[ -d "$data_dir/Data" ] || fail "no Data beside $game to run with"
(cd "$work/elsewhere" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy NORVEX_READY_FILE=$work/data_ready \
    exec timeout -k 5 60 "$work/bin/norvex" --data "$data_dir" 2>"$work/data.err") &
pid=$!
for _ in $(seq 300); do
    [ -s "$work/data_ready" ] && break
    kill -0 "$pid" 2>/dev/null || fail "norvex --data ended before its first frame: $(cat "$work/data.err")"
    sleep 0.1
done
[ -s "$work/data_ready" ] || fail "norvex --data showed no frame within 30 s"
kill -TERM "$pid"
wait "$pid" || true
! grep -q 'cannot' "$work/data.err" || fail "norvex --data missed its data: $(head -n 2 "$work/data.err")"
echo "game options: passed"
