#!/bin/sh
# emscripten-libxmp.sh WORKDIR: builds a static libxmp for the browser (emcc) from Debian's
# own source package, installed under WORKDIR/prefix. Built once: a later run with the
# library in place does nothing.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
work=$(mkdir -p "$1" && cd "$1" && pwd)
prefix=$work/prefix

if [ -f "$prefix/lib/libxmp.a" ] && [ -f "$prefix/include/xmp.h" ]; then
    exit 0
fi
# Debian's emcc runs its tools with node and finds their modules here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

srcdir=$("$here/mingw-apt-source.sh" "$work" libxmp)

# libxmp's makefiles only build inside the source tree. emconfigure points configure at
# emcc; the library needs nothing from the system that the browser lacks.
cd "$srcdir"
emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" \
    --enable-static --disable-shared CFLAGS="-O2" > configure.log 2>&1 ||
    { cat configure.log >&2; exit 1; }
emmake make -j"${JOBS:-2}" > make.log 2>&1 || { tail -n 30 make.log >&2; exit 1; }
make install > install.log 2>&1 || { tail -n 30 install.log >&2; exit 1; }
