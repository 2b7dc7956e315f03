#!/bin/sh
# screenshots.sh BUILD_DIR: the menu, a game in play and the highscore table, played by
# `norvex-tool replay` on the headless platform, into BUILD_DIR/screenshots/.
set -eu
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out="$build/screenshots"
mkdir -p "$out"
# A fresh game directory, so that the player's own highscore table is neither shown
# nor touched.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/databuild/norvex-databuild" "$work"
cd "$work"
"$build/game/norvex-tool" replay "$here/screenshots.txt" \
    --shot "8:$out/menu.png" --shot "80:$out/play.png" --shot "110:$out/highscores.png" > /dev/null
echo "screenshots in $out: menu.png play.png highscores.png"
