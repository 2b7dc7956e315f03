// command.h: how a norvex-tool subcommand registers itself.
//
// Each subcommand lives in its own file and registers with a static NorvexCommand
// object, so adding one needs no edit anywhere else:
//     static NorvexCommand imageCommand("image", "FILE [--ppm OUT]", RunImageCommand);
#pragma once

#include <string>
#include <vector>

// args excludes the tool's own name and the subcommand's; the result is the exit status.
using CommandFunction = int (*)(const std::vector<std::string>& args);

struct NorvexCommand {
    NorvexCommand(const char* name, const char* usage, CommandFunction run);
};
