# Compiler warnings and optional sanitizers shared by every target.
add_compile_options(-Wall -Wextra)
if(NORVEX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# norvex_glob_sources(VAR DIR): the C++ sources directly in DIR, re-globbed on every build
# so that adding a file needs no edit here.
function(norvex_glob_sources var dir)
  file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# Add every subdirectory of the current source dir that has a CMakeLists.txt.
function(norvex_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
