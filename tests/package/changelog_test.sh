#!/usr/bin/env bash
# changelog_test.sh SCRIPT NOTES_AWK OUT_DIR: the Debian changelog made from
# CHANGELOG.md, read back by dpkg-parsechangelog (Debian's own parser): every section an
# entry with its version, date and items (continuation lines kept), no complaint from
# the parser, the same bytes on every run; a CHANGELOG.md whose newest section is not
# the version being packaged is refused without writing anything; and the AppStream
# release notes: the newest section's items only, joined and XML-escaped.
set -uo pipefail
export LC_ALL=C
script=$1 notes=$2 out=$3
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
rm -rf "$out"
mkdir -p "$out"
cd "$out" || exit 1

cat >CHANGELOG.md <<'MD'
# Changelog

Text before the first section is not part of any entry.

## 1.1.0 (2027-03-01)

- Faster start, with an item that goes on
  over a second line.
- Music volume & <Alt> keys in `norvex.ini`.

## 1.0.0 (2026-12-17)

- First release.
MD

"$script" CHANGELOG.md norvex 1.1.0 "Ann Maintainer <ann@example.org>" one.gz || fail "the script failed"
"$script" CHANGELOG.md norvex 1.1.0 "Ann Maintainer <ann@example.org>" two.gz || fail "the script failed"
cmp -s one.gz two.gz || fail "two runs wrote different bytes (gzip stored a name or a time)"
zcat one.gz >changelog || fail "not gzip"

parse() { dpkg-parsechangelog -l changelog "$@" 2>>parser.log; }
# offset, field, expected value (spaces written as _)
while read -r offset field expected; do
    expected=${expected//_/ }
    got=$(parse --offset "$offset" --count 1 -S "$field")
    [ "$got" = "$expected" ] || fail "entry $offset: $field is '$got', not '$expected'"
done <<'TABLE'
0 Version 1.1.0
0 Date Mon,_01_Mar_2027_00:00:00_+0000
0 Distribution unstable
0 Maintainer Ann_Maintainer_<ann@example.org>
1 Version 1.0.0
1 Date Thu,_17_Dec_2026_00:00:00_+0000
TABLE
[ "$(parse --all -S Version | wc -l)" -ge 1 ] || fail "no entries"
[ "$(parse --offset 2 --count 1 -S Version)" = "" ] || fail "an entry beyond the two sections"
changes=$(parse --offset 0 --count 1 -S Changes)
for item in "* Faster start, with an item that goes on" "over a second line." "* Music volume & <Alt>"; do
    grep -qF -- "$item" <<<"$changes" || fail "the 1.1.0 entry lacks '$item': $changes"
done
grep -q "Text before" changelog && fail "text before the first section became part of an entry"
[ ! -s parser.log ] || { cat parser.log >&2; fail "dpkg-parsechangelog complained"; }

# Refused: the newest section is another version, or there is no section at all.
printf '# Changelog\n\n- an item outside any section\n' >empty.md
while read -r changelog version; do
    rm -f refused.gz
    if "$script" "$changelog" norvex "$version" "Ann <ann@example.org>" refused.gz 2>refused.log; then
        fail "$changelog accepted for version $version"
    fi
    [ ! -e refused.gz ] || fail "$changelog for $version: a changelog was written anyway"
    grep -q "$version" refused.log || fail "the refusal does not name $version: $(cat refused.log)"
done <<'TABLE'
CHANGELOG.md 1.2.0
CHANGELOG.md 1.0.0
empty.md 1.1.0
TABLE
# The release notes a software centre shows for the newest version.
awk -f "$notes" CHANGELOG.md >notes.xml || fail "the release notes script failed"
cat >expected.xml <<'XML'
        <ul>
          <li>Faster start, with an item that goes on over a second line.</li>
          <li>Music volume &amp; &lt;Alt&gt; keys in norvex.ini.</li>
        </ul>
XML
diff -u expected.xml notes.xml || fail "release notes"
echo "changelog: passed"
