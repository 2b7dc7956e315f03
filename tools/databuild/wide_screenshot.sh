#!/bin/sh
# wide_screenshot.sh BUILD_DIR: the real game full screen on a 1920x1080 display (Xvfb),
# a moment into a game, as BUILD_DIR/screenshots/fullscreen-1920x1080.png: the 4:3
# picture letterboxed in the middle, black bars beside it.
set -eu
build=$(cd "${1:-build}" && pwd)
if [ -z "${WIDE_SHOT_IN_X:-}" ]; then
    WIDE_SHOT_IN_X=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build"
fi
out="$build/screenshots"
mkdir -p "$out"
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
"$build/tools/databuild/norvex-databuild" "$work"
cp "$build/game/norvex" "$work/"
cd "$work"
XDG_CONFIG_HOME="$work/config" NORVEX_READY_FILE="$work/.ready" SDL_AUDIODRIVER=dummy timeout -k 5 60 ./norvex >/dev/null 2>&1 &
pid=$!
i=0
while [ ! -s "$work/.ready" ]; do
    i=$((i + 1))
    [ "$i" -le 300 ] || { echo "wide_screenshot: the game showed nothing" >&2; exit 1; }
    sleep 0.1
done
window=$(xdotool search --sync --onlyvisible --name '^norvex$' | head -n 1)
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool keydown Return; sleep 0.5; xdotool keyup Return
sleep 0.8
xdotool keydown Right; sleep 0.6; xdotool keyup Right
sleep 0.3
import -window root -depth 8 "$out/fullscreen-1920x1080.png"
echo "screenshot in $out/fullscreen-1920x1080.png"
