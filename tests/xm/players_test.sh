#!/bin/sh
# The composed module in the stand-alone players: xmp and openmpt123 must load it without
# a warning and render sound that is neither silent nor clipped (measured by sox); two
# runs of the composer must write the same bytes.
set -u
compose=$1
dir=$2
rm -rf "$dir" && mkdir -p "$dir" || exit 1
fail=0
problem() { echo "FAIL: $*"; fail=1; }

"$compose" "$dir/song.xm" || { echo "FAIL: composer failed"; exit 1; }
"$compose" "$dir/again.xm" || { echo "FAIL: composer failed"; exit 1; }
cmp -s "$dir/song.xm" "$dir/again.xm" || problem "two runs wrote different bytes"

# check_wav NAME FILE: sox's statistics of a rendering.
check_wav() {
  stats=$(sox "$2" -n stat 2>&1) || { problem "$1: sox cannot read $2"; return; }
  max=$(echo "$stats" | awk '/^Maximum amplitude/ {print $3}')
  min=$(echo "$stats" | awk '/^Minimum amplitude/ {print $3}')
  rms=$(echo "$stats" | awk '/^RMS +amplitude/ {print $3}')
  len=$(echo "$stats" | awk '/^Length \(seconds\)/ {print $3}')
  echo "$1: length $len s, max $max, min $min, rms $rms"
  awk -v v="$len" 'BEGIN { exit !(v >= 60) }' || problem "$1: only $len seconds"
  awk -v v="$max" -v w="$min" 'BEGIN { exit !(v < 0.98 && w > -0.98) }' || problem "$1: clipping ($min..$max)"
  awk -v v="$rms" 'BEGIN { exit !(v > 0.03) }' || problem "$1: nearly silent (rms $rms)"
}

# xmp: plays the song once into a wav file.
xmp -o "$dir/xmp.wav" "$dir/song.xm" >"$dir/xmp.log" 2>&1 || problem "xmp failed: $(cat "$dir/xmp.log")"
grep -i "warn\|error\|unsupported" "$dir/xmp.log" && problem "xmp complained"
check_wav xmp "$dir/xmp.wav"

# openmpt123: its module information, which lists the loader's warnings, then a rendering.
openmpt123 --info "$dir/song.xm" >"$dir/openmpt-info.log" 2>&1 || problem "openmpt123 --info failed"
grep -i "warn" "$dir/openmpt-info.log" && problem "openmpt123 warned"
grep -q "^Channels\.*: *[0-9]" "$dir/openmpt-info.log" || problem "openmpt123 did not read the module"
openmpt123 --quiet --force --render "$dir/song.xm" >"$dir/openmpt.log" 2>&1 || problem "openmpt123 --render failed"
grep -i "warn\|error" "$dir/openmpt.log" && problem "openmpt123 complained"
check_wav openmpt123 "$dir/song.xm.wav"

exit $fail
