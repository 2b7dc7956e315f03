# Installing the game like any other Linux game: the binary in bin/, the data in
# share/norvex/, a desktop entry and an icon. The icon and the entry are written here as
# text; the starting highscore table comes from tools/install.
include(GNUInstallDirs)

set(NORVEX_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/norvex)
# The binary finds its data through ../share/norvex beside itself, wherever the prefix
# ends up; this absolute path is the last resort.
target_compile_definitions(norvex_platform_sdl PRIVATE
  NORVEX_INSTALLED_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/norvex")

set(norvex_icon ${CMAKE_BINARY_DIR}/install/norvex.svg)
file(WRITE ${norvex_icon} [=[<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <rect x="2" y="2" width="60" height="60" rx="10" fill="#1d3b1a"/>
  <path d="M14 48 C14 30 34 40 34 24 C34 12 50 12 50 22" fill="none" stroke="#7fd13b"
        stroke-width="9" stroke-linecap="round"/>
  <circle cx="50" cy="22" r="7" fill="#a4e65a"/>
  <circle cx="52" cy="20" r="1.6" fill="#10200e"/>
  <circle cx="20" cy="16" r="5" fill="#d8342c"/>
</svg>
]=])

set(norvex_desktop ${CMAKE_BINARY_DIR}/install/norvex.desktop)
file(WRITE ${norvex_desktop} [=[[Desktop Entry]
Type=Application
Name=norvex
GenericName=3D snake game
Comment=Steer a snake around an arena, eat apples and beat the highscores
Exec=norvex
TryExec=norvex
Icon=norvex
Terminal=false
Categories=Game;ArcadeGame;
]=])

install(TARGETS norvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The staged table is the one played in the build tree; an install ships a fresh one.
install(DIRECTORY ${NORVEX_GAME_DIR}/Data DESTINATION ${NORVEX_INSTALL_DATA_DIR}
  PATTERN unit.3ds EXCLUDE PATTERN "*.new" EXCLUDE PATTERN ".*" EXCLUDE)
install(FILES ${NORVEX_STARTING_TABLE} DESTINATION ${NORVEX_INSTALL_DATA_DIR}/Data)
install(FILES ${NORVEX_GAME_DIR}/funkyshit.xm DESTINATION ${NORVEX_INSTALL_DATA_DIR} OPTIONAL)
install(FILES ${norvex_desktop} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${norvex_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
