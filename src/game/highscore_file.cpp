// highscore_file.cpp: reading the highscore file every frame and replacing it atomically.
#include "game/highscore_file.h"
#include "game/highscore_home.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

constexpr int kLineChars = kDataLineBytes - 1;

// Reads up to 254 characters, through the first newline, the way a text-mode stream would
// hand them over: CR LF arrives as one newline.
bool ReadLinePiece(std::FILE* file, DataLine& line)
{
    int n = 0;
    while (n < kLineChars) {
        int c = std::getc(file);
        if (c == EOF)
            break;
        if (c == '\r') {
            const int next = std::getc(file);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, file);
        }
        line[static_cast<std::size_t>(n++)] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    line[static_cast<std::size_t>(n)] = '\0';
    return n > 0;
}

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The line's first white-space-delimited word, or an empty name.
void ParseName(const DataLine& line, DataLine& name)
{
    std::size_t i = 0;
    while (line[i] != '\0' && IsSpace(line[i]))
        ++i;
    std::size_t n = 0;
    while (line[i] != '\0' && !IsSpace(line[i]))
        name[n++] = line[i++];
    name[n] = '\0';
}

// A decimal integer after optional white space and sign, as "%d" reads it; 0 when there is
// none or it does not fit 32 bits.
std::int32_t ParseScore(const DataLine& line)
{
    std::size_t i = 0;
    while (line[i] != '\0' && IsSpace(line[i]))
        ++i;
    bool negative = false;
    if (line[i] == '+' || line[i] == '-')
        negative = line[i++] == '-';
    if (!std::isdigit(static_cast<unsigned char>(line[i])))
        return 0;
    long long value = 0;
    const long long limit = negative ? -static_cast<long long>(INT32_MIN) : INT32_MAX;
    for (; std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
        value = value * 10 + (line[i] - '0');
        if (value > limit)
            return 0;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

#ifdef _WIN32
// Windows has no FIFOs to block on, no permission bits for the new file to copy, and a
// rename that will not replace an existing file: these stand in for the POSIX calls.
std::FILE* OpenRegularFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    return std::fopen(path.c_str(), "rb");
}

bool Exists(const char* path)
{
    struct stat st {};
    return ::stat(path, &st) == 0;
}

int NewFileMode(const std::string&)
{
    return 0;
}

int SetFileMode(int, int)
{
    return 0;
}

int SyncFile(int fd)
{
    return ::_commit(fd);
}

int ReplaceTableFile(const std::string& from, const std::string& to)
{
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    errno = EACCES;
    return -1;
}

void SyncDirectoryOf(const std::string&)
{
    // MOVEFILE_WRITE_THROUGH has already made the replacement durable.
}
#else
// Opens a regular file for reading without blocking on a FIFO or device in its place.
std::FILE* OpenRegularFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "r");
    if (file == nullptr)
        ::close(fd);
    return file;
}

bool Exists(const char* path)
{
    struct stat st {};
    return ::lstat(path, &st) == 0;
}

// The new file takes the old one's permissions, or those a plain create would give.
int NewFileMode(const std::string& path)
{
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        return static_cast<int>(old.st_mode & 07777);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<int>(0666 & ~mask);
}

int SetFileMode(int fd, int mode)
{
    return ::fchmod(fd, static_cast<mode_t>(mode));
}

int SyncFile(int fd)
{
    return ::fsync(fd);
}

int ReplaceTableFile(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str());
}

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Makes a rename itself durable; the table is already in place if this fails.
void SyncDirectoryOf(const std::string& path)
{
    const int dir = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
#endif

bool IsDirectory(const char* path)
{
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// A name line must read back as the same name: an empty line would be skipped as blank and
// a leading "/" taken for a comment, shifting every later line, so those get a leading
// space, which the reader skips.
bool WriteTableLines(std::FILE* file, const HighscoreTable& table)
{
    for (const HighscoreEntry& entry : table) {
        const char* name = entry.name.data();
        const char* format = (name[0] == '\0' || name[0] == '/') ? " %s\n" : "%s\n";
        if (std::fprintf(file, format, name) < 0 || std::fprintf(file, "%d\n", entry.score) < 0)
            return false;
    }
    return true;
}

void ReportFailure(const std::string& path, const char* step, int error)
{
    std::fprintf(stderr, "norvex: highscores not saved (%s %s: %s); the old table is kept\n",
                 step, path.c_str(), std::strerror(error));
}

}  // namespace

bool ReadDataLine(std::FILE* file, DataLine& line)
{
    for (;;) {
        if (!ReadLinePiece(file, line))
            return false;
        if (line[0] != '/' && line[0] != '\n')
            return true;
    }
}

void ReadHighscoreTable(const std::string& path, HighscoreTable& table)
{
    table = {};
    std::FILE* file = OpenRegularFile(path);
    if (file == nullptr)
        return;
    DataLine line{};
    for (HighscoreEntry& entry : table) {
        if (!ReadDataLine(file, line))
            break;
        ParseName(line, entry.name);
        if (!ReadDataLine(file, line))
            break;
        entry.score = ParseScore(line);
    }
    std::fclose(file);
}

bool WriteHighscoreTable(const std::string& path, const HighscoreTable& table)
{
    const int mode = NewFileMode(path);

    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        ReportFailure(path, "creating a new file beside", errno);
        return false;
    }
#ifdef _WIN32
    // mkstemp opens in binary mode; the table is a text file, with CR LF line ends here.
    ::_setmode(fd, _O_TEXT);
#endif
    std::FILE* file = ::fdopen(fd, "w");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        ReportFailure(path, "opening a new file beside", error);
        return false;
    }

    int error = 0;
    const char* step = nullptr;
    if (SetFileMode(fd, mode) != 0) {
        error = errno;
        step = "setting the permissions of";
    } else if (!WriteTableLines(file, table) || std::fflush(file) != 0) {
        error = errno;
        step = "writing";
    } else if (SyncFile(fd) != 0) {
        error = errno;
        step = "syncing";
    }
    if (std::fclose(file) != 0 && step == nullptr) {
        error = errno;
        step = "closing";
    }
    if (step == nullptr && ReplaceTableFile(temp, path) != 0) {
        error = errno;
        step = "replacing";
    }
    if (step != nullptr) {
        ::unlink(temp.c_str());
        ReportFailure(path, step, error);
        return false;
    }

    SyncDirectoryOf(path);
    return true;
}

// The table shipped beside the models.
static std::string ShippedHighscorePath()
{
    // The models say "Data/" and the table "data/": one directory, whichever spelling a
    // case-sensitive file system has.
    static const char* const kFiles[] = {"Data/unit.3ds", "data/unit.3ds"};
    static const char* const kDirectories[] = {"Data", "data"};
    for (const char* file : kFiles) {
        if (Exists(file))
            return file;
    }
    for (int i = 0; i < 2; ++i) {
        if (IsDirectory(kDirectories[i]))
            return kFiles[i];
    }
    return kFiles[0];
}

std::string HighscoreFilePath()
{
    return PlayerHighscorePath(ShippedHighscorePath());
}

int FindEntryPosition(const HighscoreTable& table, std::int32_t score)
{
    for (int i = 0; i < kHighscoreEntries; ++i) {
        if (score > table[static_cast<std::size_t>(i)].score)
            return i;
    }
    return -1;
}

void InsertEntry(HighscoreTable& table, int position, const char* name, std::int32_t score)
{
    if (position < 0 || position >= kHighscoreEntries)
        return;
    for (int i = kHighscoreEntries - 1; i > position; --i)
        table[static_cast<std::size_t>(i)] = table[static_cast<std::size_t>(i - 1)];
    HighscoreEntry& entry = table[static_cast<std::size_t>(position)];
    entry = {};
    std::strncpy(entry.name.data(), name, entry.name.size() - 1);
    entry.score = score;
}
