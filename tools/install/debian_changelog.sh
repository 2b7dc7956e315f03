#!/bin/sh
# debian_changelog.sh CHANGELOG.md PACKAGE VERSION MAINTAINER OUT.gz: the Debian changelog
# of the package, made from the hand-kept CHANGELOG.md, compressed the way Debian wants it
# (gzip -9, no name or time stamp, so the package builds the same twice).
# Each "## VERSION (YYYY-MM-DD)" section becomes one entry and each "- " line one "  * "
# item; indented lines continue the item. Fails when the newest section is not VERSION:
# a package must not claim changes for a release it is not.
set -eu
[ $# -eq 5 ] || { echo "usage: $0 CHANGELOG.md PACKAGE VERSION MAINTAINER OUT.gz" >&2; exit 2; }
changelog=$1 package=$2 version=$3 maintainer=$4 out=$5

newest=$(sed -n 's/^## \([^ ]*\) (\([0-9-]*\))$/\1/p' "$changelog" | head -n 1)
if [ "$newest" != "$version" ]; then
    echo "$changelog: the newest section is '${newest:-none}', the project version $version" >&2
    exit 1
fi

text=$(mktemp)
trap 'rm -f "$text"' EXIT
awk -v package="$package" -v maintainer="$maintainer" '
    function close_entry() {
        if (open) {
            cmd = "LC_ALL=C date -u -R -d " date
            cmd | getline stamp
            close(cmd)
            printf "\n -- %s  %s\n", maintainer, stamp
        }
        open = 0
    }
    /^## [^ ]+ \([0-9]+-[0-9]+-[0-9]+\)$/ {
        close_entry()
        if (entries++) print ""
        date = substr($3, 2, length($3) - 2)
        printf "%s (%s) unstable; urgency=medium\n\n", package, $2
        open = 1
        next
    }
    !open { next }
    /^- / { printf "  * %s\n", substr($0, 3); next }
    /^  +[^ ]/ { sub(/^ +/, ""); printf "    %s\n", $0; next }
    END { close_entry() }
' "$changelog" >"$text"
gzip -9 -n -c "$text" >"$out"
