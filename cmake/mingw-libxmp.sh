#!/bin/sh
# mingw-libxmp.sh WORKDIR: builds a static libxmp for x86_64-w64-mingw32 from Debian's
# own source package, installed under WORKDIR/prefix.
#
# The source is fetched through a private apt configuration kept in WORKDIR: its deb-src
# lines are derived from the machine's own apt sources, so the system's configuration is
# never touched and no mirror address needs to live in the repository.
set -eu

work=$(mkdir -p "$1" && cd "$1" && pwd)
host=x86_64-w64-mingw32
prefix=$work/prefix

if [ -f "$prefix/lib/libxmp.a" ] && [ -f "$prefix/include/xmp.h" ]; then
    exit 0
fi

apt_dir=$work/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/state/lists/partial" \
         "$apt_dir/cache/archives/partial" "$work/src"

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || { echo "mingw-libxmp: no VERSION_CODENAME in /etc/os-release" >&2; exit 1; }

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
touch "$apt_dir/sources.list"

apt_private() {
    apt-get -q -o Dir::Etc::sourcelist="$apt_dir/sources.list" \
        -o Dir::Etc::sourceparts="$apt_dir/sources.list.d" \
        -o Dir::State="$apt_dir/state" -o Dir::Cache="$apt_dir/cache" \
        -o APT::Sandbox::User=root "$@"
}

apt_private update
rm -rf "$work/src" && mkdir -p "$work/src"
(cd "$work/src" && apt_private source --download-only libxmp)

orig=$(ls "$work"/src/libxmp_*.orig.tar.* | head -n 1)
tar -xf "$orig" -C "$work/src"
srcdir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d | head -n 1)

# libxmp's makefiles only build inside the source tree.
cd "$srcdir"
./configure --host=$host --prefix="$prefix" --enable-static --disable-shared \
    CC=$host-gcc-posix CFLAGS="-O2" > configure.log
make -j"${JOBS:-2}" > make.log
make install > install.log
