# NorvexWeb.cmake: the browser build (emcc through emcmake): the game on the web backend,
# drawn with WebGL 1, as norvex.js + norvex.wasm + norvex.data beside our own index.html.
# No tests, tools or benchmarks: those run natively, and so does the data builder, whose
# staged output (NORVEX_HOST_GAME_DIR, the native build's game directory) is preloaded.
# No emscripten ports: they download their sources while building; the C libraries are
# built from Debian's source packages instead.

set(NORVEX_HOST_GAME_DIR "" CACHE PATH "The native build's staged game directory (its data is preloaded)")
set(NORVEX_WEB_DIR ${CMAKE_BINARY_DIR}/web CACHE PATH "Where the page is written")
if(NOT EXISTS ${NORVEX_HOST_GAME_DIR}/Data)
  message(FATAL_ERROR "No staged game data under NORVEX_HOST_GAME_DIR='${NORVEX_HOST_GAME_DIR}' "
                      "(the native build stages it; `make web` does it all)")
endif()

# The modules need no GL library of their own here: emcc links WebGL in.
add_library(OpenGL::GL INTERFACE IMPORTED)
set(GLU_LIBRARY "")

# libxmp, zlib and libpng compiled with emcc from Debian's source packages
# (cmake/emscripten-libxmp.sh and cmake/emscripten-libpng.sh), linked statically under the
# names the native build gives them.
set(NORVEX_WEB_LIBS_PREFIX "" CACHE PATH "Where the emcc builds of libxmp, zlib and libpng are installed")
foreach(file include/xmp.h lib/libxmp.a include/png.h lib/libpng16.a lib/libz.a)
  if(NOT EXISTS ${NORVEX_WEB_LIBS_PREFIX}/${file})
    message(FATAL_ERROR "No ${file} under NORVEX_WEB_LIBS_PREFIX='${NORVEX_WEB_LIBS_PREFIX}' "
                        "(cmake/emscripten-libxmp.sh and cmake/emscripten-libpng.sh build them; "
                        "`make web` does it all)")
  endif()
endforeach()
add_library(norvex_xmp STATIC IMPORTED)
set_target_properties(norvex_xmp PROPERTIES
  IMPORTED_LOCATION ${NORVEX_WEB_LIBS_PREFIX}/lib/libxmp.a
  INTERFACE_INCLUDE_DIRECTORIES ${NORVEX_WEB_LIBS_PREFIX}/include
  INTERFACE_COMPILE_DEFINITIONS BUILDING_STATIC)
add_library(norvex_zlib STATIC IMPORTED)
set_target_properties(norvex_zlib PROPERTIES IMPORTED_LOCATION ${NORVEX_WEB_LIBS_PREFIX}/lib/libz.a)
add_library(PNG::PNG STATIC IMPORTED)
set_target_properties(PNG::PNG PROPERTIES
  IMPORTED_LOCATION ${NORVEX_WEB_LIBS_PREFIX}/lib/libpng16.a
  INTERFACE_INCLUDE_DIRECTORIES ${NORVEX_WEB_LIBS_PREFIX}/include
  INTERFACE_LINK_LIBRARIES norvex_zlib)

set(NORVEX_GAME_DIR ${NORVEX_WEB_DIR})
add_subdirectory(src)
