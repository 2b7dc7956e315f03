#!/bin/sh
# run_browser_test.sh WEBDIR OUTDIR NORVEX_TOOL GAMEDIR: serves the web build and plays it in
# headless Chromium (browser_test.mjs), with the replay tool's trace of the whole-game
# script as the rules the page must follow. Skipped (77) when the page has not been built
# (`make web`).
set -u
web=$1 out=$2 tool=$(realpath "$3") game=$4
here=$(cd "$(dirname "$0")" && pwd)
e2e=$here/../e2e
[ -f "$web/norvex.js" ] || { echo "no web build in $web (make web): skipped"; exit 77; }
command -v chromium > /dev/null || { echo "no chromium: skipped"; exit 77; }
rm -rf "$out" && mkdir -p "$out/native"

# The native trace, from the starting table the page gets too.
cp -r "$game/Data" "$out/native/Data"
cp "$e2e/start_table.txt" "$out/native/Data/unit.3ds"
(cd "$out/native" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    timeout -k 5 300 "$tool" replay "$e2e/full_game.replay" --trace "$out/native-trace.jsonl") \
    > "$out/native.log" 2>&1 || { cat "$out/native.log"; echo "the native replay failed"; exit 1; }

node "$here/../../tools/web/serve.mjs" "$web" > "$out/address" &
server=$!
trap 'kill $server 2>/dev/null' EXIT
for i in $(seq 50); do [ -s "$out/address" ] && break; sleep 0.1; done
# Node 22 has WebSocket built in, 20 behind a flag, Debian 12's 18 not at all (node-ws then).
flag=
node --experimental-websocket -e 0 2> /dev/null && flag=--experimental-websocket
NODE_PATH=${NODE_PATH:-/usr/share/nodejs} timeout -k 5 540 node $flag "$here/browser_test.mjs" \
    "$(cat "$out/address")" "$out" "$e2e/full_game.replay" "$e2e/start_table.txt" "$out/native-trace.jsonl"
