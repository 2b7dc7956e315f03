#!/bin/sh
# wine_smoke.sh PACKAGE.zip VERSION: the Windows build, started under Wine in a virtual X
# server, must show its menu, take keys, start a game, go back, and quit with status 0;
# its norvex.exe must carry VERSION in its version resource.
#
# Everything happens in a fresh temporary directory (Wine prefix, home, game copy), so
# the run depends on nothing left over by an earlier one.
set -eu

package=${1:?usage: wine_smoke.sh norvex-VERSION-windows.zip VERSION}
version=${2:?usage: wine_smoke.sh norvex-VERSION-windows.zip VERSION}
# `make test` always builds the package first; a plain ctest run without it skips.
[ -f "$package" ] || { echo "wine_smoke: no $package (make windows builds it); skipped" >&2; exit 77; }
package=$(cd "$(dirname "$package")" && pwd)/$(basename "$package")
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/norvex-wine.XXXXXX")
cleanup() {
    WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkdir -p "$work/home"
(cd "$work" && cmake -E tar xf "$package")
[ -f "$work/norvex/norvex.exe" ] || { echo "wine_smoke: the package holds no norvex/norvex.exe" >&2; exit 1; }
# The version resource's strings are UTF-16: the value follows its name.
versions=$(strings -el "$work/norvex/norvex.exe" | grep -A1 -x -e FileVersion -e ProductVersion | grep -cx "$version")
[ "$versions" -eq 2 ] || { echo "wine_smoke: norvex.exe carries no version resource of $version" >&2; exit 1; }
# A table of zeros, so the short game the test plays earns a place in it.
for i in 1 2 3 4 5 6 7 8 9 10; do printf 'nobody\n0\n'; done >"$work/norvex/Data/unit.3ds"

export HOME="$work/home"
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
# No Mono or Gecko installer prompts while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine plays through ALSA: send the sound to a file, so the wave device opens without a
# sound card and the test can tell that music was played.
cat > "$HOME/.asoundrc" <<ASOUND
pcm.!default {
    type file
    slave.pcm "null"
    file "$work/sound.raw"
    format "raw"
}
ASOUND

# xvfb-run -a takes the first free display from its starting number; the other X tests
# start from numbers below 120, so parallel runs do not race for the same one.
timeout -k 10 "${NORVEX_WINE_TIMEOUT:-300}" \
    xvfb-run -a -n 121 -s "-screen 0 640x480x24" "$here/wine_session.sh" "$work"
