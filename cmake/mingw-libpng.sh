#!/bin/sh
# mingw-libpng.sh WORKDIR: builds static zlib and libpng for x86_64-w64-mingw32 from
# Debian's own source packages, installed under WORKDIR/prefix.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
work=$(mkdir -p "$1" && cd "$1" && pwd)
host=x86_64-w64-mingw32
prefix=$work/prefix

if [ -f "$prefix/lib/libpng.a" ] && [ -f "$prefix/lib/libz.a" ] && [ -f "$prefix/include/png.h" ]; then
    exit 0
fi
mkdir -p "$prefix/lib" "$prefix/include"

zlib=$("$here/mingw-apt-source.sh" "$work" zlib)
# Debian's zlib tarball has no Windows makefiles, and its configure script does not take
# a cross compiler: the library is its plain C files.
(cd "$zlib" &&
 for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
          inftrees trees uncompr zutil; do
     $host-gcc-posix -O2 -c "$f.c" -o "$f.o"
 done &&
 $host-ar rcs libz.a ./*.o &&
 cp libz.a "$prefix/lib/" && cp zlib.h zconf.h "$prefix/include/")

png=$("$here/mingw-apt-source.sh" "$work" libpng1.6)
cd "$png"
./configure --host=$host --prefix="$prefix" --enable-static --disable-shared \
    CC=$host-gcc-posix CFLAGS="-O2" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" > configure.log
make -j"${JOBS:-2}" libpng16.la > make.log
make install-libLTLIBRARIES install-pkgincludeHEADERS install-nodist_pkgincludeHEADERS \
    install-binSCRIPTS install-header-links install-library-links > install.log
