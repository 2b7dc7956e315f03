#!/bin/sh
# emscripten-libpng.sh WORKDIR: builds static zlib and libpng for the browser (emcc) from
# Debian's own source packages, installed under WORKDIR/prefix. Built once: a later run
# with the libraries in place does nothing.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
work=$(mkdir -p "$1" && cd "$1" && pwd)
prefix=$work/prefix

if [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/lib/libz.a" ] && [ -f "$prefix/include/png.h" ]; then
    exit 0
fi
mkdir -p "$prefix/lib" "$prefix/include"
# Debian's emcc runs its tools with node and finds their modules here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Both libraries are their plain C files: their configure scripts would run test programs
# that a WebAssembly target cannot run.
zlib=$("$here/mingw-apt-source.sh" "$work" zlib)
(cd "$zlib" &&
 for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
          inftrees trees uncompr zutil; do
     emcc -O2 -c "$f.c" -o "$f.o"
 done &&
 emar rcs libz.a ./*.o &&
 cp libz.a "$prefix/lib/" && cp zlib.h zconf.h "$prefix/include/")

png=$("$here/mingw-apt-source.sh" "$work" libpng1.6)
# The library's default options, as its own build would configure them.
(cd "$png" &&
 cp scripts/pnglibconf.h.prebuilt pnglibconf.h &&
 for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
          pngtrans pngwio pngwrite pngwtran pngwutil; do
     emcc -O2 -I"$prefix/include" -c "$f.c" -o "$f.o"
 done &&
 emar rcs libpng16.a ./*.o &&
 cp libpng16.a "$prefix/lib/" && cp png.h pngconf.h pnglibconf.h "$prefix/include/")
