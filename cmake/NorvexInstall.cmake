# Installing the game the way Debian installs games, under any prefix: the programs in
# games/, the data in share/games/norvex/, a desktop entry, hicolor icons, manual pages
# in section 6, AppStream metadata and the documents Debian wants (copyright, changelog).
# The files themselves live in tools/install; the starting highscore table is generated.
include(GNUInstallDirs)

set(NORVEX_INSTALL_GAMES_DIR games)
set(NORVEX_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/norvex)
set(NORVEX_INSTALL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/norvex)
# The binary finds its data through ../share/games/norvex beside itself, wherever the
# prefix ends up; this absolute path is the last resort.
target_compile_definitions(norvex_platform_sdl PRIVATE
  NORVEX_INSTALLED_DATA_DIR="${CMAKE_INSTALL_PREFIX}/${NORVEX_INSTALL_DATA_DIR}")

set(NORVEX_MAINTAINER "The norvex developers <norvex@example.org>" CACHE STRING
  "Maintainer of the packages: the Debian package's Maintainer field and changelog")
set(NORVEX_HOMEPAGE "https://norvex.example.org" CACHE STRING
  "The game's web site, named by the package and the AppStream metadata")
set(NORVEX_SCREENSHOT_URL "${NORVEX_HOMEPAGE}/screenshots/${PROJECT_VERSION}" CACHE STRING
  "Where the pictures of `make screenshots` are published for the software centres")
set(NORVEX_APP_ID org.norvex.norvex)

# The newest section of the hand-kept CHANGELOG.md dates this version; a version without
# its own section would ship another release's notes.
set(norvex_changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${norvex_changelog})
file(STRINGS ${norvex_changelog} norvex_releases REGEX "^## [^ ]+ \\([0-9]+-[0-9]+-[0-9]+\\)$")
if(NOT norvex_releases)
  message(FATAL_ERROR "CHANGELOG.md: no section \"## VERSION (YYYY-MM-DD)\" for ${PROJECT_VERSION}")
endif()
list(GET norvex_releases 0 norvex_newest)
string(REGEX REPLACE "^## ([^ ]+) \\(([0-9-]+)\\)$" "\\1;\\2" norvex_newest "${norvex_newest}")
list(GET norvex_newest 0 norvex_newest_version)
list(GET norvex_newest 1 NORVEX_RELEASE_DATE)
if(NOT norvex_newest_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md: the newest section is ${norvex_newest_version}, the "
    "project version ${PROJECT_VERSION}: add a section for ${PROJECT_VERSION}")
endif()

set(norvex_install_src ${PROJECT_SOURCE_DIR}/tools/install)
set(norvex_install_out ${CMAKE_BINARY_DIR}/install)
# The same section's items are the release notes software centres show.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${norvex_install_src}/release_notes.awk)
execute_process(COMMAND awk -f ${norvex_install_src}/release_notes.awk ${norvex_changelog}
  OUTPUT_VARIABLE NORVEX_RELEASE_NOTES RESULT_VARIABLE norvex_notes_status)
if(NOT norvex_notes_status EQUAL 0)
  message(FATAL_ERROR "CHANGELOG.md: no release notes for ${PROJECT_VERSION}")
endif()
configure_file(${norvex_install_src}/norvex.metainfo.xml.in
  ${norvex_install_out}/${NORVEX_APP_ID}.metainfo.xml @ONLY)
configure_file(${norvex_install_src}/copyright.in ${norvex_install_out}/copyright @ONLY)
configure_file(${norvex_install_src}/norvex.6.in ${norvex_install_out}/norvex.6 @ONLY)
configure_file(${norvex_install_src}/norvex-tool.6.in ${norvex_install_out}/norvex-tool.6 @ONLY)

# Compressed as Debian wants them: gzip -9 without a name or a time stamp.
set(norvex_generated)
foreach(page norvex.6 norvex-tool.6)
  add_custom_command(OUTPUT ${norvex_install_out}/${page}.gz
    COMMAND gzip -9 -n -c ${norvex_install_out}/${page} > ${norvex_install_out}/${page}.gz
    DEPENDS ${norvex_install_out}/${page})
  list(APPEND norvex_generated ${norvex_install_out}/${page}.gz)
endforeach()
add_custom_command(OUTPUT ${norvex_install_out}/changelog.gz
  COMMAND ${norvex_install_src}/debian_changelog.sh ${norvex_changelog} norvex
    ${PROJECT_VERSION} ${NORVEX_MAINTAINER} ${norvex_install_out}/changelog.gz
  DEPENDS ${norvex_changelog} ${norvex_install_src}/debian_changelog.sh
  VERBATIM)
list(APPEND norvex_generated ${norvex_install_out}/changelog.gz)

# The bitmap icons are rendered from the scalable one.
set(NORVEX_ICON_SIZES 48 128 256)
find_program(NORVEX_RSVG_CONVERT rsvg-convert)
if(NORVEX_RSVG_CONVERT)
  foreach(size ${NORVEX_ICON_SIZES})
    set(png ${norvex_install_out}/icons/${size}x${size}/norvex.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${norvex_install_out}/icons/${size}x${size}
      COMMAND ${NORVEX_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
        ${norvex_install_src}/norvex.svg
      DEPENDS ${norvex_install_src}/norvex.svg
      VERBATIM)
    list(APPEND norvex_generated ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(STATUS "rsvg-convert missing: only the scalable icon is installed")
endif()
add_custom_target(norvex_install_files ALL DEPENDS ${norvex_generated})

install(TARGETS norvex norvex-tool RUNTIME DESTINATION ${NORVEX_INSTALL_GAMES_DIR})
# The staged table is the one played in the build tree; an install ships a fresh one.
install(DIRECTORY ${NORVEX_GAME_DIR}/Data DESTINATION ${NORVEX_INSTALL_DATA_DIR}
  PATTERN unit.3ds EXCLUDE PATTERN "*.new" EXCLUDE PATTERN ".*" EXCLUDE)
install(FILES ${NORVEX_STARTING_TABLE} DESTINATION ${NORVEX_INSTALL_DATA_DIR}/Data)
install(FILES ${NORVEX_GAME_DIR}/funkyshit.xm DESTINATION ${NORVEX_INSTALL_DATA_DIR} OPTIONAL)
install(FILES ${norvex_install_src}/norvex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${norvex_install_src}/norvex.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${norvex_install_out}/${NORVEX_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${norvex_install_out}/norvex.6.gz ${norvex_install_out}/norvex-tool.6.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${norvex_install_out}/copyright ${norvex_install_out}/changelog.gz
  DESTINATION ${NORVEX_INSTALL_DOC_DIR})

include(NorvexPackage)
