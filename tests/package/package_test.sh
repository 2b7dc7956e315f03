#!/usr/bin/env bash
# package_test.sh BUILD_DIR VERSION FILES.txt OUT_DIR: builds the Debian package of the
# build with cpack and checks it the way Debian would: its file list against FILES.txt,
# its control fields, lintian, the AppStream metadata, the copyright file's format; then
# installs it with dpkg into a scratch root, runs the installed game there as a player
# who can write only their home (headless, until the menu is shown) and the installed
# tool (a replay that opens the highscore table), and purges it: nothing may be left but
# the player's own files.
set -uo pipefail
export LC_ALL=C
build=$(cd "$1" && pwd) version=$2 expected_files=$3 out=$4

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
skip() {
    echo "SKIP: $*"
    exit 77
}

[ "$(id -u)" -eq 0 ] || skip "dpkg --root and a player of our own need root"
for tool in cpack dpkg lintian appstreamcli /usr/bin/python3 setpriv; do
    command -v "$tool" >/dev/null || fail "$tool is missing (make deps installs it)"
done

# A failed run may leave the scratch root read-only.
[ -d "$out" ] && chmod -R u+w "$out"
rm -rf "$out"
mkdir -p "$out"
chmod 755 "$out"

arch=$(dpkg --print-architecture)
deb=$out/cpack/norvex_${version}_${arch}.deb
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out/cpack" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log" >&2; fail "cpack"; }
[ -f "$deb" ] || fail "no $(basename "$deb") (cpack wrote: $(ls "$out/cpack"))"

# --- The file list: every file and directory, its mode and its owner ---------------
dpkg-deb -c "$deb" | awk '{ p = $6; sub(/^\./, "", p); sub(/\/$/, "", p); if (p != "") print $1, $2, p }' |
    sort -k3 >"$out/contents.txt"
data=/usr/share/games/norvex/Data
awk '{ print $3 }' "$out/contents.txt" | grep -v "^$data/" >"$out/files.txt"
grep -v '^#' "$expected_files" | sed '/^$/d' | sort >"$out/expected.txt"
diff -u "$out/expected.txt" "$out/files.txt" || fail "the package's files differ from $expected_files"
# The data: what the build staged, without the dot files and side files a played
# game leaves there.
awk '{ print $3 }' "$out/contents.txt" | grep "^$data/" | sed "s|^$data/||" | sort >"$out/data.txt"
(cd "$build/game/Data" && find . -mindepth 1 ! -name '.*' ! -name '*.new' | sed 's|^\./||' | sort) \
    >"$out/staged.txt"
diff -u "$out/staged.txt" "$out/data.txt" || fail "the package's data differs from the staged Data/"
awk '$2 != "root/root" { print "owner", $0 }
     $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "mode", $0 }
     $1 ~ /^-/ && $3 ~ /^\/usr\/games\// && $1 != "-rwxr-xr-x" { print "mode", $0 }
     $1 ~ /^-/ && $3 !~ /^\/usr\/games\// && $1 != "-rw-r--r--" { print "mode", $0 }' \
    "$out/contents.txt" >"$out/bad_modes.txt"
[ ! -s "$out/bad_modes.txt" ] || { cat "$out/bad_modes.txt" >&2; fail "owners or modes"; }

# --- Control fields ------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = norvex ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Description | wc -l)" -gt 1 ] || fail "the Description has no long text"
# From dpkg-shlibdeps: every library the programs link; those with versioned symbols
# carry the lowest version that provides the ones the programs use.
depends=$(field Depends | tr -d '\n')
has_depend() {
    echo "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/ *$//' | grep -qxF "$1"
}
for library in libc6 libstdc++6 libsdl2-2.0-0 libxmp4; do
    echo "$depends" | tr ',' '\n' | sed 's/^ *//' | grep -q "^$library (>= [^)]*)$" ||
        fail "Depends lacks '$library (>= ...)': $depends"
done
for library in libopengl0 libglu1-mesa; do
    has_depend "$library" || fail "Depends lacks $library: $depends"
done

# --- Debian's and AppStream's own checkers -------------------------------------------
lintian --fail-on error,warning --display-level '>=warning' --tag-display-limit 0 "$deb" \
    >"$out/lintian.log" 2>&1 || { cat "$out/lintian.log" >&2; fail "lintian"; }
tree=$out/tree
dpkg-deb -x "$deb" "$tree"
# The whole tree: the metainfo, and the desktop entry its launchable names.
appstreamcli validate-tree --no-net --explain "$tree" >"$out/appstream.log" 2>&1 ||
    { cat "$out/appstream.log" >&2; fail "appstreamcli validate-tree"; }
grep -q "<release version=\"$version\"" "$tree"/usr/share/metainfo/*.metainfo.xml ||
    fail "the metainfo has no release $version"
# Debian's own interpreter: python3-debian is installed for it, not for any other on PATH.
/usr/bin/python3 - "$tree/usr/share/doc/norvex/copyright" <<'PY' || fail "the copyright file is not machine-readable"
import sys
from debian.copyright import Copyright
with open(sys.argv[1], encoding="utf-8") as f:
    c = Copyright(f, strict=True)
paths = ["usr/games/norvex", "usr/share/games/norvex/Data/Textures/font.jpg"]
for p in paths:
    if c.find_files_paragraph(p) is None:
        sys.exit(f"no Files paragraph covers {p}")
used = {c.find_files_paragraph(p).license.synopsis for p in paths}
texts = {p.license.synopsis for p in c.all_license_paragraphs()}
for synopsis in used:
    for name in synopsis.replace(" or ", " and ").split(" and "):
        if name not in texts:
            sys.exit(f"license {name} has no text")
PY
zcat "$tree/usr/share/doc/norvex/changelog.gz" | head -n 1 | grep -q "^norvex ($version) " ||
    fail "the changelog does not start with $version"
"$tree/usr/games/norvex-tool" --version | grep -qx "norvex-tool $version" ||
    fail "norvex-tool --version: $("$tree/usr/games/norvex-tool" --version)"

# --- Installed into a scratch root ---------------------------------------------------
root=$out/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
# The libraries it depends on live in the real system, not in the scratch root.
dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" >"$out/dpkg.log" 2>&1 ||
    { cat "$out/dpkg.log" >&2; fail "dpkg -i"; }
dpkg --root="$root" --verify norvex || fail "dpkg --verify after the install"

# Every file outside the player's home, with its contents.
snapshot() {
    (cd "$root" && find . -path ./home -prune -o -path ./var/lib/dpkg -prune -o -print0 |
        sort -z | xargs -0 -n 50 sh -c 'for f; do [ -f "$f" ] && sha1sum "$f" || echo "dir $f"; done' sh)
}
snapshot >"$out/before.txt"

# The player: a home of their own and nothing else writable. Root could write the
# installed data whatever its modes, so the game runs as nobody.
home=$root/home/player
run=$out/run
mkdir -p "$home" "$run"
chown -R nobody:nogroup "$home" "$run"
chmod -R a-w "$root/usr"
as_player() {
    (cd "$home" && HOME=$home XDG_DATA_HOME= XDG_CONFIG_HOME= NORVEX_READY_FILE=$run/ready \
        exec setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@")
}

# The game, started from the player's home: it must find its data beside its binary.
as_player timeout -k 5 90 "$root/usr/games/norvex" >"$out/norvex.log" 2>&1 &
game=$!
for ((i = 0; i < 600; i++)); do
    [ -s "$run/ready" ] && break
    kill -0 "$game" 2>/dev/null || { cat "$out/norvex.log" >&2; fail "the installed game ended before its menu"; }
    sleep 0.1
done
[ -s "$run/ready" ] || fail "the installed game showed no menu within 60 s"
pid=$(cat "$run/ready")
data_dir=$(readlink "/proc/$pid/cwd")
kill -TERM "$pid"
wait "$game"
status=$?
[ "$data_dir" = "$(cd "$root/usr/share/games/norvex" && pwd -P)" ] ||
    fail "the installed game runs in $data_dir, not in its data directory"
[ "$status" -eq 0 ] || { cat "$out/norvex.log" >&2; fail "the installed game ended with status $status"; }

# The installed tool, in the installed data directory, opens the highscore table from the
# menu: the player's table is then a copy of the shipped one in their data folder.
printf '10\n1 Down\n5\n1 Enter\n20\n' >"$run/game.txt"
(cd "$root/usr/share/games/norvex" && HOME=$home XDG_DATA_HOME= \
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
    timeout -k 5 120 "$root/usr/games/norvex-tool" replay "$run/game.txt") >"$out/replay.log" 2>&1 ||
    { cat "$out/replay.log" >&2; fail "norvex-tool replay in the installed data"; }
player_table=$home/.local/share/norvex/unit.3ds
[ -f "$player_table" ] || fail "no player table at $player_table"
cmp -s "$player_table" "$root/usr/share/games/norvex/Data/unit.3ds" ||
    fail "the player's table is not a copy of the shipped one"

chmod -R u+w "$root/usr"
snapshot >"$out/after.txt"
diff -u "$out/before.txt" "$out/after.txt" || fail "the game changed files outside the player's home"
dpkg --root="$root" --verify norvex || fail "dpkg --verify after the game ran"

# --- Removed again -------------------------------------------------------------------
dpkg --root="$root" --purge norvex >>"$out/dpkg.log" 2>&1 || { cat "$out/dpkg.log" >&2; fail "dpkg --purge"; }
left=$(cd "$root" && find . -mindepth 1 -path ./var/lib/dpkg -prune -o -path ./home -prune -o -print |
    grep -vx -e ./var -e ./var/lib)
[ -z "$left" ] || fail "left after the purge: $left"
[ -f "$player_table" ] || fail "the purge took the player's table"
echo "package: passed ($(basename "$deb"))"
