// win32_files.cpp: the platform's file services on Windows.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "app/platform.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;

DWORD AttributesOf(const std::string& path)
{
    return GetFileAttributesA(path.c_str());
}

bool IsPlainFileAttributes(DWORD attributes)
{
    return attributes != kNoAttributes &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

std::string Failure(const char* step, const std::string& path, DWORD error)
{
    char text[256] = "";
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                   text, sizeof text, nullptr);
    std::string reason(text, n);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    if (reason.empty())
        reason = "error " + std::to_string(error);
    return std::string(step) + " " + path + ": " + reason;
}

// LF to CR LF, as a text-mode stream writes it: the table stays editable in Notepad.
std::string WithCrLf(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// A new file beside `path` that nobody else has: the first free "<path>.<n>.tmp".
HANDLE CreateSideFile(const std::string& path, std::string& name)
{
    const DWORD base = GetCurrentProcessId();
    for (DWORD n = 0; n < 100; ++n) {
        name = path + "." + std::to_string(base + n) + ".tmp";
        const HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                        nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

bool MakeDirectories(const std::string& path)
{
    for (std::size_t slash = path.find_first_of("/\\", 1);; slash = path.find_first_of("/\\", slash + 1)) {
        const std::string part = path.substr(0, slash);
        const bool drive = part.size() == 2 && part[1] == ':';
        if (!drive && !CreateDirectoryA(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        if (slash == std::string::npos)
            return IsDirectory(path);
    }
}

bool IsRegularFile(const std::string& path)
{
    return IsPlainFileAttributes(AttributesOf(path));
}

bool IsDirectory(const std::string& path)
{
    const DWORD attributes = AttributesOf(path);
    return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool PathExists(const std::string& path)
{
    return AttributesOf(path) != kNoAttributes;
}

std::FILE* OpenRegularFile(const std::string& path)
{
    // Windows has no FIFOs in the file system to block on; devices are refused by name.
    if (!IsRegularFile(path))
        return nullptr;
    return std::fopen(path.c_str(), "rb");
}

bool IsWritableDirectory(const std::string& path)
{
    if (!IsDirectory(path))
        return false;
    // The read-only attribute means nothing on a folder; whether the ACLs let this
    // player create files (not under Program Files, say) only a try can tell.
    const std::string probe = path + "\\norvex-probe-" + std::to_string(GetCurrentProcessId()) + ".tmp";
    const HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

std::string PlayerDataDirectory()
{
    const char* appData = std::getenv("APPDATA");
    if (!appData || !appData[0])
        return {};
    const std::string directory = std::string(appData) + "\\norvex";
    return MakeDirectories(directory) ? directory : std::string();
}

std::string PlayerConfigDirectory()
{
    // The settings sit with the highscores and the log in the player's own folder.
    const char* appData = std::getenv("APPDATA");
    if (!appData || !appData[0])
        return {};
    return std::string(appData) + "\\norvex";
}

bool ReplaceFileAtomically(const std::string& path, const std::string& bytes, FileContent content,
                           std::string& failure)
{
    const std::string data = content == FileContent::Text ? WithCrLf(bytes) : bytes;
    std::string temp;
    const HANDLE file = CreateSideFile(path, temp);
    if (file == INVALID_HANDLE_VALUE) {
        failure = Failure("creating a new file beside", path, GetLastError());
        return false;
    }

    const char* step = nullptr;
    DWORD error = 0;
    std::size_t done = 0;
    while (!step && done < data.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, data.data() + done, chunk, &written, nullptr) || written == 0) {
            step = "writing";
            error = GetLastError();
        }
        done += written;
    }
    if (!step && !FlushFileBuffers(file)) {
        step = "syncing";
        error = GetLastError();
    }
    CloseHandle(file);
    // Write-through: the call returns once the replacement itself is on the disk.
    if (!step && !MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        step = "replacing";
        error = GetLastError();
    }
    if (step) {
        DeleteFileA(temp.c_str());
        failure = Failure(step, path, error);
        return false;
    }
    return true;
}
