#!/bin/sh
# image_tool_test.sh NORVEX_TOOL: `norvex-tool image` prints one JSON line, writes a PPM
# of the decoded rows and exits 0 only when a picture came out.
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# 5 x 3 picture, top row white, the rest black.
printf 'P6\n5 3\n255\n' > "$dir/in.ppm"
i=0; while [ $i -lt 5 ]; do printf '\377\377\377' >> "$dir/in.ppm"; i=$((i + 1)); done
i=0; while [ $i -lt 10 ]; do printf '\000\000\000' >> "$dir/in.ppm"; i=$((i + 1)); done
cjpeg -quality 95 -sample 1x1 "$dir/in.ppm" > "$dir/pic.JPG" || fail "cjpeg"

out=$("$tool" image "$dir/pic.JPG" --ppm "$dir/out.ppm") || fail "jpeg exit status"
[ "$out" = '{"kind":"jpeg","width":5,"height":3,"channels":4}' ] || fail "jpeg json: $out"
[ "$(head -c 11 "$dir/out.ppm")" = "$(printf 'P6\n5 3\n255\n')" ] || fail "ppm header"
[ "$(wc -c < "$dir/out.ppm")" -eq $((11 + 45)) ] || fail "ppm size"
first=$(od -An -tu1 -j11 -N1 "$dir/out.ppm" | tr -d ' ')
[ "$first" -gt 240 ] || fail "first PPM row should be the top (white) row, got $first"

# TGA at 32 bits: four channels reported, three written.
printf '\000\000\002\000\000\000\000\000\000\000\000\000\002\000\001\000\040\000\001\002\003\004\005\006\007\010' > "$dir/p.tga"
out=$("$tool" image "$dir/p.tga" --ppm "$dir/t.ppm") || fail "tga exit status"
[ "$out" = '{"kind":"tga","width":2,"height":1,"channels":4}' ] || fail "tga json: $out"
[ "$(od -An -tu1 -j11 "$dir/t.ppm" | tr -s ' ' | sed 's/^ //')" = "3 2 1 7 6 5" ] || fail "tga pixels"

# The same file cut short: no picture, and the reader's reason in the line.
head -c 22 "$dir/p.tga" > "$dir/cut.tga"
out=$("$tool" image "$dir/cut.tga"); [ $? -eq 1 ] || fail "cut tga exit status"
[ "$out" = '{"kind":"tga","width":0,"height":0,"channels":4,"reason":"TGA file cut short in its pixels: save it again"}' ] ||
    fail "cut tga json: $out"

# Raw: always 256 x 256.
out=$("$tool" image "$dir/pic.JPG.raw") ; [ $? -eq 1 ] || fail "missing raw exit status"
[ "$out" = '{"kind":"none","width":0,"height":0,"channels":0}' ] || fail "missing json: $out"
head -c 100 /dev/zero > "$dir/x.raw"
out=$("$tool" image "$dir/x.raw") || fail "raw exit status"
[ "$out" = '{"kind":"raw","width":256,"height":256,"channels":4}' ] || fail "raw json: $out"

# A JPEG the decoder does not take, and an unknown ending: exit 1, no PPM.
cjpeg -arithmetic "$dir/in.ppm" > "$dir/arith.jpg"
out=$("$tool" image "$dir/arith.jpg" --ppm "$dir/none.ppm"); [ $? -eq 1 ] || fail "arithmetic exit status"
[ "$out" = '{"kind":"jpeg","width":0,"height":0,"channels":4,"reason":"arithmetic-coded JPEG: re-save as baseline or progressive JPEG"}' ] ||
    fail "arithmetic json: $out"
[ ! -e "$dir/none.ppm" ] || fail "no PPM expected"
cp "$dir/pic.JPG" "$dir/pic.jpeg"
out=$("$tool" image "$dir/pic.jpeg"); [ $? -eq 1 ] || fail "jpeg ending exit status"
[ "$out" = '{"kind":"none","width":0,"height":0,"channels":0}' ] || fail "jpeg ending json: $out"
"$tool" image >/dev/null 2>&1; [ $? -eq 2 ] || fail "usage exit status"
echo "image tool: ok"
