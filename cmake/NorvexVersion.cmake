# NorvexVersion.cmake: the project's one version number (project() in the top
# CMakeLists.txt) as a header, so the programs print the version the packages carry.
# Every target of the tree may include "norvex_version.h".
set(NORVEX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${NORVEX_GENERATED_DIR}/norvex_version.h CONTENT [=[
// norvex_version.h: generated from the project version in CMakeLists.txt; do not edit.
#pragma once

#define NORVEX_VERSION "@PROJECT_VERSION@"
#define NORVEX_VERSION_MAJOR @PROJECT_VERSION_MAJOR@
#define NORVEX_VERSION_MINOR @PROJECT_VERSION_MINOR@
#define NORVEX_VERSION_PATCH @PROJECT_VERSION_PATCH@
]=] @ONLY)
include_directories(${NORVEX_GENERATED_DIR})
