# NorvexWindows.cmake: the Windows build (cross-compiled with mingw-w64): the game on
# the Win32 backend and its zip package. No tests, tools or benchmarks: those run on
# the build machine, and so does the data builder, whose staged output
# (NORVEX_HOST_GAME_DIR, the native build's game directory) goes into the package.

set(NORVEX_XMP_PREFIX "" CACHE PATH "Where a static mingw build of libxmp is installed")
set(NORVEX_PNG_PREFIX "" CACHE PATH "Where static mingw builds of zlib and libpng are installed")
set(NORVEX_HOST_GAME_DIR "" CACHE PATH "The native build's staged game directory (its data is packaged)")

find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_library(GLU_LIBRARY glu32 REQUIRED)

set(XMP_INCLUDE_DIR ${NORVEX_XMP_PREFIX}/include)
set(XMP_LIBRARY ${NORVEX_XMP_PREFIX}/lib/libxmp.a)
if(NOT EXISTS ${XMP_INCLUDE_DIR}/xmp.h OR NOT EXISTS ${XMP_LIBRARY})
  message(FATAL_ERROR "No static mingw libxmp under NORVEX_XMP_PREFIX='${NORVEX_XMP_PREFIX}' "
                      "(cmake/mingw-libxmp.sh builds one; `make windows` does it all)")
endif()
add_library(norvex_xmp STATIC IMPORTED)
set_target_properties(norvex_xmp PROPERTIES
  IMPORTED_LOCATION ${XMP_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${XMP_INCLUDE_DIR}
  # A static libxmp: without this its header declares every function dllimport.
  INTERFACE_COMPILE_DEFINITIONS BUILDING_STATIC)

# PNG textures: libpng and zlib linked statically, under the name the native build's
# find_package(PNG) gives them.
if(NOT EXISTS ${NORVEX_PNG_PREFIX}/include/png.h OR NOT EXISTS ${NORVEX_PNG_PREFIX}/lib/libpng16.a
   OR NOT EXISTS ${NORVEX_PNG_PREFIX}/lib/libz.a)
  message(FATAL_ERROR "No static mingw libpng and zlib under NORVEX_PNG_PREFIX='${NORVEX_PNG_PREFIX}' "
                      "(cmake/mingw-libpng.sh builds them; `make windows` does it all)")
endif()
add_library(norvex_zlib STATIC IMPORTED)
set_target_properties(norvex_zlib PROPERTIES IMPORTED_LOCATION ${NORVEX_PNG_PREFIX}/lib/libz.a)
add_library(PNG::PNG STATIC IMPORTED)
set_target_properties(PNG::PNG PROPERTIES
  IMPORTED_LOCATION ${NORVEX_PNG_PREFIX}/lib/libpng16.a
  INTERFACE_INCLUDE_DIRECTORIES ${NORVEX_PNG_PREFIX}/include
  INTERFACE_LINK_LIBRARIES norvex_zlib)

set(NORVEX_GAME_DIR ${CMAKE_BINARY_DIR}/game)
file(MAKE_DIRECTORY ${NORVEX_GAME_DIR})

add_subdirectory(src)

# The version resource of norvex.exe (Properties > Details in Explorer), from the project
# version like everything else.
enable_language(RC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/norvex_version.rc.in ${NORVEX_GENERATED_DIR}/norvex_version.rc @ONLY)
target_sources(norvex PRIVATE ${NORVEX_GENERATED_DIR}/norvex_version.rc)

# norvex-<version>-windows.zip: norvex.exe beside the data and the music, in one "norvex"
# folder.
set(package_dir ${CMAKE_BINARY_DIR}/package/norvex)
set(NORVEX_PACKAGE_DIR ${CMAKE_BINARY_DIR} CACHE PATH "Where the zip package is written")
set(package_zip ${NORVEX_PACKAGE_DIR}/norvex-${PROJECT_VERSION}-windows.zip)
add_custom_target(norvex-windows-zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/package ${package_zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_dir}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:norvex> ${package_dir}/norvex.exe
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${NORVEX_HOST_GAME_DIR} -DDEST=${package_dir}
          -P ${CMAKE_CURRENT_LIST_DIR}/NorvexCopyGameData.cmake
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package
          ${CMAKE_COMMAND} -E tar cf ${package_zip} --format=zip norvex
  DEPENDS norvex
  COMMENT "Packaging ${package_zip}"
  VERBATIM)
