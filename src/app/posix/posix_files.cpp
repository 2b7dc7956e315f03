// posix_files.cpp: the platform's file services on Linux and other POSIX systems.
#include "app/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool StatIs(const std::string& path, mode_t type)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type;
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

// The old file's permissions, or those a plain create would give: mkstemp's 0600 would
// otherwise hide a shared table from the other players.
mode_t NewFileMode(const std::string& path)
{
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; the new file is already in place if this fails.
void SyncDirectory(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string Failure(const char* step, const std::string& path, int error)
{
    return std::string(step) + " " + path + ": " + std::strerror(error);
}

}  // namespace

bool MakeDirectories(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return StatIs(path, S_IFDIR);
    }
}

bool IsRegularFile(const std::string& path)
{
    return StatIs(path, S_IFREG);
}

bool IsDirectory(const std::string& path)
{
    return StatIs(path, S_IFDIR);
}

bool PathExists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::FILE* OpenRegularFile(const std::string& path)
{
    // O_NONBLOCK so that a FIFO without a writer cannot hang the frame; the check on the
    // open descriptor leaves no gap for the file to be swapped in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr)
        ::close(fd);
    return file;
}

bool IsWritableDirectory(const std::string& path)
{
    return IsDirectory(path) && ::access(path.c_str(), W_OK) == 0;
}

std::string PlayerDataDirectory()
{
    std::string directory;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (xdg && xdg[0] == '/')
        directory = std::string(xdg) + "/norvex";
    else if (home && home[0] == '/')
        directory = std::string(home) + "/.local/share/norvex";
    else
        return {};
    return MakeDirectories(directory) ? directory : std::string();
}

std::string PlayerConfigDirectory()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // As for the data directory, the XDG rules ignore a relative XDG_CONFIG_HOME.
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/norvex";
    if (home && home[0] == '/')
        return std::string(home) + "/.config/norvex";
    return {};
}

bool ReplaceFileAtomically(const std::string& path, const std::string& bytes, FileContent,
                           std::string& failure)
{
    const mode_t mode = NewFileMode(path);
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        failure = Failure("creating a new file beside", path, errno);
        return false;
    }

    const char* step = nullptr;
    int error = 0;
    if (::fchmod(fd, mode) != 0)
        step = "setting the permissions of";
    else if (!WriteAll(fd, bytes))
        step = "writing";
    else if (::fsync(fd) != 0)
        step = "syncing";
    if (step)
        error = errno;
    if (::close(fd) != 0 && !step) {
        step = "closing";
        error = errno;
    }
    if (!step && ::rename(temp.c_str(), path.c_str()) != 0) {
        step = "replacing";
        error = errno;
    }
    if (step) {
        ::unlink(temp.c_str());
        failure = Failure(step, path, error);
        return false;
    }
    SyncDirectory(DirectoryOf(path));
    return true;
}
