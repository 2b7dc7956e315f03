// data_test_support.cpp: running the builder and the tool, and small file helpers.
#include "data_test_support.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace datatest {

// Gives the data tests their scratch directories, shell commands and whole-file reads and writes.
// BuildData and HaveProgram both go through RunCommand and look only at the exit status, and
// WriteText goes through WriteBytes, so text is stored without line-end conversion.
TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "norvex-data-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so the path is taken from it afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // With an error code remove_all reports failures there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

CommandResult RunCommand(const std::string& command)
{
    CommandResult result;
    // Standard error is dropped unless the command sends it somewhere itself.
    const bool keepsErrors = command.find("2>") != std::string::npos;
    FILE* pipe = popen((keepsErrors ? command : command + " 2>/dev/null").c_str(), "r");
    // The status is still -1 here, so a failed start never looks like success.
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = pclose(pipe);
    // A command ended by a signal has no exit code and also gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

bool BuildData(const std::filesystem::path& dir)
{
    return RunCommand(std::string(NORVEX_DATABUILD) + " --font " + Quote(NORVEX_FONT_FILE) + " " + Quote(dir)).status == 0;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool HaveProgram(const std::string& program)
{
    return RunCommand("command -v " + program).status == 0;
}

}  // namespace datatest
