// main.cpp: norvex-tool, the way we, our tests and modders look inside the game.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "command.h"
#include "norvex_version.h"

namespace {

// Picks the subcommand named by the first argument and hands it the rest. NorvexCommand
// constructors fill the table before main runs, and the usage text is held by pointer, so it must
// outlive the table.
struct Entry {
    const char* usage;
    CommandFunction run;
};

std::map<std::string, Entry>& Commands()
{
    // Created on first use, so registration works whatever order the files' static objects are
    // built in.
    static std::map<std::string, Entry> commands;
    return commands;
}

int Usage()
{
    std::fprintf(stderr, "usage: norvex-tool COMMAND [ARGS]\n       norvex-tool --version\n");
    for (const auto& [name, entry] : Commands())
        std::fprintf(stderr, "  norvex-tool %s %s\n", name.c_str(), entry.usage);
    return 2;
}

}  // namespace

NorvexCommand::NorvexCommand(const char* name, const char* usage, CommandFunction run)
{
    Commands()[name] = Entry{usage, run};
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("norvex-tool %s\n", NORVEX_VERSION);
        return 0;
    }
    const auto found = Commands().find(argv[1]);
    if (found == Commands().end())
        return Usage();
    return found->second.run(std::vector<std::string>(argv + 2, argv + argc));
}
