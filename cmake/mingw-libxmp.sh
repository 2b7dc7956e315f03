#!/bin/sh
# mingw-libxmp.sh WORKDIR: builds a static libxmp for x86_64-w64-mingw32 from Debian's
# own source package (fetched by mingw-apt-source.sh), installed under WORKDIR/prefix.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
work=$(mkdir -p "$1" && cd "$1" && pwd)
host=x86_64-w64-mingw32
prefix=$work/prefix

if [ -f "$prefix/lib/libxmp.a" ] && [ -f "$prefix/include/xmp.h" ]; then
    exit 0
fi

srcdir=$("$here/mingw-apt-source.sh" "$work" libxmp)

# libxmp's makefiles only build inside the source tree.
cd "$srcdir"
./configure --host=$host --prefix="$prefix" --enable-static --disable-shared \
    CC=$host-gcc-posix CFLAGS="-O2" > configure.log
make -j"${JOBS:-2}" > make.log
make install > install.log
