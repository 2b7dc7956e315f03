# NorvexCopyGameData.cmake (script mode): copies the game data staged by a native build
# (-DSOURCE=its game directory) into a package directory (-DDEST): Data/ and the music.
if(NOT IS_DIRECTORY "${SOURCE}/Data")
  message(FATAL_ERROR "No staged game data in '${SOURCE}': build the native game first (make build)")
endif()
file(COPY "${SOURCE}/Data" DESTINATION "${DEST}")
if(EXISTS "${SOURCE}/funkyshit.xm")
  file(COPY "${SOURCE}/funkyshit.xm" DESTINATION "${DEST}")
else()
  message(WARNING "No funkyshit.xm in '${SOURCE}': the package will play no music")
endif()
