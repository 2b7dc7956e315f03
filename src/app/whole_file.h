// whole_file.h: reads an opened file to its end into memory, for loaders (libxmp) that
// parse from memory much faster than through their own file readers.
#pragma once

#include <cstdio>
#include <vector>

// Appends the rest of `file` to `bytes` and closes it; false when `file` is null or a read
// fails. The buffer is sized to the file first where it can be measured: grown block by
// block, its last doubling would hold half as much again as the file.
bool ReadWholeFile(std::FILE* file, std::vector<unsigned char>& bytes);
