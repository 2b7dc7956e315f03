#!/bin/sh
# screenshots.sh BUILD_DIR: pictures of the menu, a game in play and the highscore table,
# drawn from the staged game directory on the headless platform, into BUILD_DIR/screenshots.
set -eu
build=${1:-build}
game="$build/game"
preview="$build/tools/databuild/norvex-preview"
out="$build/screenshots"
mkdir -p "$out"
# A fresh copy, so that the player's own highscore table is neither shown nor touched.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/databuild/norvex-databuild" "$work"
"$preview" "$work" menu "$out/menu.png"
# Twelve seconds into a first game: the snake has turned left round the first pillar
# and heads across the rug towards the apples.
"$preview" "$work" play "$out/play.png" --frames 150 --left 40:75 --right 95:120 --length 13
"$preview" "$work" scores "$out/highscores.png"
echo "screenshots in $out: menu.png play.png highscores.png"
