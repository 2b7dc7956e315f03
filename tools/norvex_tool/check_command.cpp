// check_command.cpp: `norvex-tool check DIR`, a game directory checked as the game loads it.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "game_data_check.h"

namespace {

int RunCheck(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: norvex-tool check DIR\n");
        return 2;
    }
    // Only problems fail the check: a warning names a file the game still shows.
    const GameDirectoryReport report = CheckGameDirectory(args[0]);
    for (const std::string& line : report.problems) std::printf("%s\n", line.c_str());
    for (const std::string& line : report.warnings) std::printf("warning: %s\n", line.c_str());
    return report.problems.empty() ? 0 : 1;
}

NorvexCommand checkCommand("check", "DIR", RunCheck);

}  // namespace
