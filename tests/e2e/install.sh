#!/usr/bin/env bash
# install.sh: installs the game to a temporary prefix and runs the installed game once
# from elsewhere, as a player who cannot write the installed data: it must find its data,
# keep its highscore table under $XDG_DATA_HOME/norvex/ (a copy of the shipped one), show
# its menu and the table, and quit with status 0.
#   install.sh BUILD_DIR SHOT_CHECK OUT_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
build=$1 shot_check=$2 out=$3
[ -n "${DISPLAY:-}" ] || fail "no X display (run under xvfb-run)"

# A failed run leaves the prefix read-only; make it removable first.
[ -d "$out" ] && chmod -R u+w "$out"
rm -rf "$out"
mkdir -p "$out"
chmod 755 "$out"
prefix=$out/prefix
cmake --install "$build" --prefix "$prefix" >"$out/install.log" 2>&1 || { cat "$out/install.log" >&2; fail "cmake --install"; }

data=$prefix/share/games/norvex
for file in games/norvex share/games/norvex/Data/House.3ds \
    share/games/norvex/Data/Textures/font.jpg share/games/norvex/Data/unit.3ds \
    share/applications/norvex.desktop share/icons/hicolor/scalable/apps/norvex.svg; do
    [ -s "$prefix/$file" ] || fail "$file was not installed"
done
[ -x "$prefix/games/norvex" ] || fail "games/norvex is not executable"
grep -q '^Exec=norvex$' "$prefix/share/applications/norvex.desktop" || fail "desktop entry without Exec"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/norvex.desktop" || fail "desktop entry"
fi
# The shipped table is the starting one: ten entries, whatever was played in the build tree.
[ "$(grep -c . "$data/Data/unit.3ds")" -eq 20 ] || fail "the shipped table is not twenty lines"
cp "$data/Data/unit.3ds" "$out/shipped.3ds"

# The player: a home of their own, and no way to write the installed data. Root may write
# anywhere, so as root the game runs as nobody.
home=$out/home
mkdir -p "$home/xdg" "$out/run"
chmod -R a-w "$prefix"
run_as=()
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody "$home" "$out/run"
    cp "${XAUTHORITY:?}" "$out/run/xauth" && chmod 644 "$out/run/xauth"
    export XAUTHORITY=$out/run/xauth
    run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
export HOME=$home XDG_DATA_HOME=$home/xdg
READY_FILE=$out/run/ready
start_game "$home" "$out/norvex.log" "${run_as[@]}" "$prefix/games/norvex"
wait_ready 60
shot "$out/menu.ppm"
"$shot_check" menu "$out/menu.ppm" 0 || fail "the installed game's menu"

press Down Return
shot "$out/table.ppm"
"$shot_check" table "$out/table.ppm" || fail "the installed game's table"
press Escape Down Return
wait_exit 30
[ "$GAME_STATUS" -eq 0 ] || { cat "$out/norvex.log" >&2; fail "the installed game ended with status $GAME_STATUS"; }

player_table=$XDG_DATA_HOME/norvex/unit.3ds
[ -f "$player_table" ] || fail "no player table at $player_table"
cmp -s "$player_table" "$out/shipped.3ds" || fail "the player table is not a copy of the shipped one"
cmp -s "$data/Data/unit.3ds" "$out/shipped.3ds" || fail "the shipped table changed"
chmod -R u+w "$prefix"
echo "install: passed"
