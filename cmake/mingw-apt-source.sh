#!/bin/sh
# mingw-apt-source.sh WORKDIR PACKAGE: fetches Debian's source package PACKAGE and
# unpacks its upstream tarball; prints the unpacked source directory.
#
# The source is fetched through a private apt configuration kept in WORKDIR: its deb-src
# lines are derived from the machine's own apt sources, so the system's configuration is
# never touched and no mirror address needs to live in the repository.
set -eu

work=$(mkdir -p "$1" && cd "$1" && pwd)
package=$2
apt_dir=$work/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || { echo "mingw-apt-source: no VERSION_CODENAME in /etc/os-release" >&2; exit 1; }

# deb822 stanzas: every enabled "deb" stanza of this release becomes a "deb-src" one.
: > "$apt_dir/sources.list.d/derived.sources"
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v codename="$codename" '
        function flush() {
            if (isdeb && enabled && suited) printf "%s\n", stanza
            stanza = ""; isdeb = 0; enabled = 1; suited = 0
        }
        BEGIN { stanza = ""; isdeb = 0; enabled = 1; suited = 0 }
        /^[ \t]*$/ { flush(); next }
        /^#/ { next }
        /^Types:/ {
            for (i = 2; i <= NF; i++) if ($i == "deb") isdeb = 1
            stanza = stanza "Types: deb-src\n"; next
        }
        /^Enabled:/ { if ($2 == "no") enabled = 0 }
        /^Suites:/ { for (i = 2; i <= NF; i++) if (index($i, codename) == 1) suited = 1 }
        { stanza = stanza $0 "\n" }
        END { flush() }
    ' "$f" >> "$apt_dir/sources.list.d/derived.sources"
done
# One-line format: "deb [options] uri suite components" becomes "deb-src ...".
: > "$apt_dir/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v codename="$codename" '
        $1 == "deb" {
            i = 2
            if (substr($2, 1, 1) == "[") { while (i <= NF && $i !~ /\]$/) i++; i++ }
            if (index($(i + 1), codename) == 1) { $1 = "deb-src"; print }
        }
    ' "$f" >> "$apt_dir/sources.list"
done

apt_private() {
    apt-get -q -o Dir::Etc::sourcelist="$apt_dir/sources.list" \
        -o Dir::Etc::sourceparts="$apt_dir/sources.list.d" \
        -o Dir::State="$apt_dir/state" -o Dir::Cache="$apt_dir/cache" \
        -o APT::Sandbox::User=root "$@"
}

[ -f "$apt_dir/updated" ] || { apt_private update >&2 && touch "$apt_dir/updated"; }
src=$work/src/$package
rm -rf "$src" && mkdir -p "$src"
# The newest version first; where the mirror lacks its source (security updates' sources
# are not always mirrored), the release's own version.
if ! (cd "$src" && apt_private source --download-only "$package" >&2); then
    rm -rf "$src" && mkdir -p "$src"
    (cd "$src" && apt_private source --download-only "$package/$codename" >&2)
fi

orig=$(ls "$src"/*.orig.tar.* | head -n 1)
mkdir -p "$src/unpacked"
tar -xf "$orig" -C "$src/unpacked"
find "$src/unpacked" -mindepth 1 -maxdepth 1 -type d | head -n 1
