# NorvexWeb.cmake: the browser build (emcc through emcmake): the game on the web backend,
# drawn with WebGL 1, as norvex.js + norvex.wasm + norvex.data beside our own index.html.
# No tests, tools or benchmarks: those run natively, and so does the data builder, whose
# staged output (NORVEX_HOST_GAME_DIR, the native build's game directory) is preloaded.
# No emscripten ports: they download their sources while building.

set(NORVEX_HOST_GAME_DIR "" CACHE PATH "The native build's staged game directory (its data is preloaded)")
set(NORVEX_WEB_DIR ${CMAKE_BINARY_DIR}/web CACHE PATH "Where the page is written")
if(NOT EXISTS ${NORVEX_HOST_GAME_DIR}/Data)
  message(FATAL_ERROR "No staged game data under NORVEX_HOST_GAME_DIR='${NORVEX_HOST_GAME_DIR}' "
                      "(the native build stages it; `make web` does it all)")
endif()

# The modules need no GL library of their own here: emcc links WebGL in.
add_library(OpenGL::GL INTERFACE IMPORTED)
set(GLU_LIBRARY "")

set(NORVEX_GAME_DIR ${NORVEX_WEB_DIR})
add_subdirectory(src)
