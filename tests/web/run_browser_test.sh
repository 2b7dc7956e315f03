#!/bin/sh
# run_browser_test.sh WEBDIR OUTDIR: serves the web build and plays it in headless
# Chromium (browser_test.mjs). Skipped (77) when the page has not been built (`make web`).
set -u
web=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
[ -f "$web/norvex.js" ] || { echo "no web build in $web (make web): skipped"; exit 77; }
command -v chromium > /dev/null || { echo "no chromium: skipped"; exit 77; }
mkdir -p "$out"
node "$here/../../tools/web/serve.mjs" "$web" > "$out/address" &
server=$!
trap 'kill $server 2>/dev/null' EXIT
for i in $(seq 50); do [ -s "$out/address" ] && break; sleep 0.1; done
# Node 22 has WebSocket built in, 20 behind a flag, Debian 12's 18 not at all (node-ws then).
flag=
node --experimental-websocket -e 0 2> /dev/null && flag=--experimental-websocket
NODE_PATH=${NODE_PATH:-/usr/share/nodejs} timeout -k 5 300 node $flag "$here/browser_test.mjs" "$(cat "$out/address")" "$out"
