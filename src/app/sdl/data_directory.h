// data_directory.h: finding the game's data when it is not started from its own folder.
#pragma once

// Where the working directory has no "Data" folder, makes the first of these that has one
// the working directory: the binary's own folder, then ../share/norvex beside it (an
// installed game under any prefix), then the data directory the build was configured
// to install to. Otherwise leaves the working directory alone.
void EnterDataDirectory();
