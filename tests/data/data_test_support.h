// data_test_support.h: running the builder and the tool, and small file helpers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace datatest {

// A fresh directory that is removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct CommandResult {
    int status = -1;  // exit status
    std::string output;  // standard output
};
CommandResult RunCommand(const std::string& command);
std::string Quote(const std::filesystem::path& path);

// Runs norvex-databuild into `dir`; true when it succeeded.
bool BuildData(const std::filesystem::path& dir);

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
void WriteText(const std::filesystem::path& path, const std::string& text);

// True when `program` can be found on the PATH.
bool HaveProgram(const std::string& program);

}  // namespace datatest
