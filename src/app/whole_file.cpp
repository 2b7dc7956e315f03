// whole_file.cpp: an opened file read to its end into memory.
#include "app/whole_file.h"

// Measures the remainder to reserve room, then appends blocks until fread returns nothing.
bool ReadWholeFile(std::FILE* file, std::vector<unsigned char>& bytes)
{
    if (!file)
        return false;
    const long start = std::ftell(file);
    if (start >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        if (end > start)
            bytes.reserve(bytes.size() + static_cast<std::size_t>(end - start));
        // Without this the reads would start at the end and append nothing.
        std::fseek(file, start, SEEK_SET);
    }
    unsigned char block[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    // A zero from fread means end or error; ferror tells which, before the close.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}
