// data_directory.h: finding the game's data when it is not started from its own folder.
#pragma once

// Where the working directory has no "Data" folder, makes the first of these that has one
// the working directory: the binary's own folder, then ../share/games/norvex beside it
// (an installed game under any prefix, laid out as Debian lays out games: games/ and
// share/games/), then the data directory the build was configured to install to.
// Otherwise leaves the working directory alone.
void EnterDataDirectory();
