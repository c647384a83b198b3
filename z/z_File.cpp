#include "z_File.h"

#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/FileStream.h>
#include <Poco/Path.h>
#include <Poco/StreamCopier.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace z
{
namespace
{

using Clock = std::chrono::steady_clock;

Clock::time_point ClockStart()
{
    static const Clock::time_point start = Clock::now();
    return start;
}

// Raises the Poco file exception that matches errno, naming the file the caller asked for.
[[noreturn]] void ThrowFileError(int error, const std::string& path)
{
    switch (error)
    {
    case EACCES:
    case EPERM:
        throw Poco::FileAccessDeniedException(path, error);
    case ENOENT:
        throw Poco::FileNotFoundException(path, error);
    case EROFS:
        throw Poco::FileReadOnlyException(path, error);
    case EISDIR:
        throw Poco::OpenFileException("is a directory", path, error);
    case ENOTDIR:
        throw Poco::OpenFileException("not a directory", path, error);
    case ENAMETOOLONG:
        throw Poco::PathSyntaxException(path, error);
    default:
        throw Poco::WriteFileException(std::strerror(error), path, error);
    }
}

// A symbolic link is written through, so the link itself survives the rename.
std::string ResolveTarget(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
    {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr)
            return resolved;
    }
    return path;
}

bool IsUTF8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// ".<name>.tmp<pid>-<n>", with the name cut short so that the whole stays a legal file name even
// beside a target whose name takes all of NAME_MAX bytes.
std::string TemporaryNameFor(const std::string& name, unsigned number)
{
    const std::string suffix = ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(number);
    std::size_t kept = std::min(name.size(), static_cast<std::size_t>(NAME_MAX) - 1 - suffix.size());
    // A cut inside a UTF-8 sequence moves to the sequence's start. Sequences are at most four
    // bytes long, so a name that is not UTF-8 loses at most three bytes more.
    for (int back = 0; back < 3 && kept > 0 && kept < name.size() && IsUTF8Continuation(name[kept]); ++back)
        --kept;
    return "." + name.substr(0, kept) + suffix;
}

// Creates a new, empty file beside target; the kernel applies the umask to mode 0666.
int CreateTemporaryBeside(const std::string& target, std::string& temporaryPath)
{
    static std::atomic<unsigned> counter{0};
    const Poco::Path targetPath(target);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        Poco::Path candidate(targetPath);
        candidate.setFileName(TemporaryNameFor(targetPath.getFileName(), counter++));
        temporaryPath = candidate.toString();
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, const char* bytes, std::size_t length)
{
    while (length > 0)
    {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

// Makes the rename itself durable; a failure here leaves a correct file, so it is not reported.
void SyncFolderOf(const std::string& path)
{
    const std::string folder = Poco::Path(path).parent().toString();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}

std::string JoinPath(const std::string& first, const std::string& second)
{
    Poco::Path path(first);
    path.append(Poco::Path(second));
    return path.toString();
}

std::string JoinPath(const std::string& first, const std::vector<std::string>& rest)
{
    Poco::Path path(first);
    for (const std::string& next : rest)
        path.append(Poco::Path(next));
    return path.toString();
}

double GetMicroseconds()
{
    const Clock::time_point start = ClockStart();
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    return static_cast<double>(elapsed.count());
}

double GetMilliseconds()
{
    return GetMicroseconds() / 1000.0;
}

void SetThreadName(const std::string&)
{
}

bool IsReadableFile(const std::string& path)
{
    const Poco::File file(path);
    return file.exists() && file.isFile() && file.canRead();
}

bool IsWritableFile(const std::string& path)
{
    const Poco::File file(path);
    return file.exists() && file.isFile() && file.canWrite();
}

std::string ReadFile(const std::string& path)
{
    Poco::FileInputStream stream(path, std::ios::in | std::ios::binary);
    std::string content;
    Poco::StreamCopier::copyToString(stream, content, 8192);
    // A read error (a folder, an I/O fault) must not pass for a short or empty file.
    if (stream.bad())
        throw Poco::ReadFileException(path);
    return content;
}

void WriteFile(const std::string& data, const std::string& path)
{
    WriteFile(data.data(), data.size(), path);
}

void WriteFile(const char* bytes, std::size_t length, const std::string& path)
{
    const std::string target = ResolveTarget(path);
    struct stat existing;
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        ThrowFileError(EISDIR, path);

    std::string temporary;
    const int fd = CreateTemporaryBeside(target, temporary);
    if (fd < 0)
        ThrowFileError(errno, path);

    bool ok = true;
    if (exists)
        ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, bytes, length) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok)
    {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0)
    {
        ok = false;
        error = errno;
    }
    if (!ok)
    {
        ::unlink(temporary.c_str());
        ThrowFileError(error, path);
    }
    SyncFolderOf(target);
}

}
