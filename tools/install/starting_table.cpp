// starting_table.cpp: writes the untouched starting highscore table, the one an install
// ships (the staged game directory's table holds whatever was played there).
//   norvex-starting-table FILE
#include <cstdio>
#include <string>

#include "highscores.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: norvex-starting-table FILE\n");
        return 2;
    }
    const std::string table = StartingHighscores();
    std::FILE* file = std::fopen(argv[1], "w");
    if (!file)
        return 1;
    const bool written = std::fwrite(table.data(), 1, table.size(), file) == table.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}
