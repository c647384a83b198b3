/*
 * Tests the z_File helpers: path joining, the millisecond and microsecond clocks, the readable and
 * writable checks, and WriteFile and ReadFile. The write tests show that WriteFile writes a
 * temporary file beside the target and renames it into place. They rely on CreatedFiles, an
 * inotify watch that names every file created in the folder, so the hidden temporary can be
 * inspected after each write. FolderEntries confirms that no temporary remains, whether a write
 * succeeds or fails.
 */
#include "z_File.h"

#include "TemporaryDirectory.h"

#include <Poco/Exception.h>
#include <Poco/File.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <vector>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using quorbel::test::TemporaryDirectory;

// Sorts the names so tests can compare them against a fixed list whatever order the folder listing
// gives.
std::vector<std::string> FolderEntries(const std::string& path)
{
    std::vector<std::string> names;
    Poco::File(path).list(names);
    std::sort(names.begin(), names.end());
    return names;
}

// The names of the files created in a folder since the last Take. The kernel queues an event
// before the creating call returns, so nothing needs waiting for.
class CreatedFiles
{
public:
    // IN_NONBLOCK makes read fail at once when no event is queued, which ends the loop in Take;
    // IN_CREATE reports only entries created directly in the folder.
    explicit CreatedFiles(const std::string& folder) : fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(fd, 0);
        EXPECT_GE(::inotify_add_watch(fd, folder.c_str(), IN_CREATE), 0);
    }
    ~CreatedFiles() { ::close(fd); }
    CreatedFiles(const CreatedFiles&) = delete;
    CreatedFiles& operator=(const CreatedFiles&) = delete;

    std::vector<std::string> Take()
    {
        std::vector<std::string> names;
        // Room for sixteen events that each carry the longest possible name; alignas lets the
        // bytes be read as inotify_event records.
        alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
        ssize_t length = 0;
        // Reads until the queue is empty and the nonblocking read fails; one read may return
        // several records.
        while ((length = ::read(fd, buffer, sizeof(buffer))) > 0)
            for (ssize_t at = 0; at < length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // A len of zero means the event carries no name, so an empty string is recorded in
                // its place.
                names.emplace_back(event->len > 0 ? event->name : "");
                // Each record is the fixed header followed by len name bytes, padding included, so
                // the next record starts that far on.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return names;
    }

private:
    int fd;
};

// Joins count copies of piece; a count of zero or less gives an empty string. It builds the long
// multi-byte names below.
std::string Repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

TEST(File, JoinPath)
{
    EXPECT_EQ(z::JoinPath("/home/u/.config", "app.cfg"), "/home/u/.config/app.cfg");
    EXPECT_EQ(z::JoinPath("/a/b", "c/d.txt"), "/a/b/c/d.txt");
    // A trailing slash on the folder and a leading slash on the name collapse to a single
    // separator.
    EXPECT_EQ(z::JoinPath("/a/b/", "/c"), "/a/b/c");
    EXPECT_EQ(z::JoinPath("rel", std::vector<std::string>{"x", "y/", "z.txt"}), "rel/x/y/z.txt");
}

TEST(File, ClockIsMonotonicAndStartsAtZero)
{
    // The clock counts from a recent start point, so the first reading is below one second.
    const double first = z::GetMilliseconds();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 1000.0);
    double previous = z::GetMicroseconds();
    for (int i = 0; i < 10000; ++i)
    {
        const double now = z::GetMicroseconds();
        ASSERT_GE(now, previous);
        // Every microsecond reading is a whole number.
        EXPECT_EQ(now, static_cast<double>(static_cast<long long>(now)));
        previous = now;
    }
    // Both clocks share one origin: milliseconds read after the loop are at least the last
    // microsecond reading divided by 1000.
    EXPECT_GE(z::GetMilliseconds(), previous / 1000.0);
}

TEST(File, ReadableAndWritableTests)
{
    TemporaryDirectory dir;
    const std::string path = dir.File("a.txt");
    EXPECT_FALSE(z::IsReadableFile(path));
    EXPECT_FALSE(z::IsWritableFile(path));
    quorbel::test::WriteWholeFile(path, "x");
    EXPECT_TRUE(z::IsReadableFile(path));
    EXPECT_TRUE(z::IsWritableFile(path));
    // A folder counts as neither a readable nor a writable file.
    EXPECT_FALSE(z::IsReadableFile(dir.Path()));
    EXPECT_FALSE(z::IsWritableFile(dir.Path()));
    // An empty path is refused by an assertion instead of being answered with false.
    EXPECT_THROW(z::IsReadableFile(""), Poco::AssertionViolationException);
}

TEST(File, WriteAndReadBackEveryByte)
{
    TemporaryDirectory dir;
    const std::string path = dir.File("bytes.bin");
    std::string data;
    // Because 7 is odd, i * 7 cut to a char runs through all 256 byte values, NUL included, in
    // every 256 steps.
    for (int i = 0; i < 20000; ++i)
        data.push_back(static_cast<char>(i * 7));
    z::WriteFile(data, path);
    EXPECT_EQ(quorbel::test::ReadWholeFile(path), data);
    EXPECT_EQ(z::ReadFile(path), data);

    // The pointer-and-length overload keeps the embedded NUL, and the expected string is built
    // with an explicit length of 4 for the same reason.
    z::WriteFile("ab\0c", 4, path);
    EXPECT_EQ(z::ReadFile(path), std::string("ab\0c", 4));
    z::WriteFile(std::string(), path);
    EXPECT_EQ(z::ReadFile(path), "");
    // Three writes leave only the target: no temporary stays behind.
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"bytes.bin"});
}

TEST(File, NewFileFollowsUmaskAndExistingFileKeepsItsMode)
{
    TemporaryDirectory dir;
    const std::string path = dir.File("mode.txt");
    // Under umask 022 the expected mode is 0644, which 0666 gives once 022 is masked off; the old
    // umask is put back right after.
    const mode_t old = ::umask(022);
    z::WriteFile("one", path);
    ::umask(old);
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    // After a chmod to 0600, a rewrite keeps 0600 instead of applying the umask again, so the
    // replacement takes on the existing file's mode.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    z::WriteFile("two", path);
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(File, WritingThroughSymbolicLinkKeepsTheLink)
{
    TemporaryDirectory dir;
    const std::string real = dir.File("real.txt");
    const std::string link = dir.File("link.txt");
    quorbel::test::WriteWholeFile(real, "old");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    // Writing through the link changes the file it points to and leaves the link itself in place.
    z::WriteFile("new", link);
    EXPECT_TRUE(Poco::File(link).isLink());
    EXPECT_EQ(quorbel::test::ReadWholeFile(real), "new");
}

TEST(File, MissingFilesAndFoldersRaiseFileExceptions)
{
    TemporaryDirectory dir;
    EXPECT_THROW(z::ReadFile(dir.File("missing.txt")), Poco::FileNotFoundException);
    // A missing parent folder also raises FileNotFoundException.
    EXPECT_THROW(z::WriteFile("x", dir.File("no/such/folder.txt")), Poco::FileNotFoundException);
    // A folder must not read as an empty file.
    EXPECT_THROW(z::ReadFile(dir.Path()), Poco::FileException);
}

// The temporary file is a legal name beside any legal target: a long name keeps as much of its
// start as fits, cut where a UTF-8 sequence begins.
TEST(File, TemporaryNameFitsBesideTheLongestTargetName)
{
    TemporaryDirectory dir;
    // The watch starts before any write, so each temporary file is seen.
    CreatedFiles created(dir.Path());
    // Each long case is 255 bytes: 127 two-byte letters plus "c", 85 three-byte letters, and 63
    // four-byte letters plus "abc".
    const struct
    {
        const char* label;
        std::string name;
    } cases[] = {
        {"short", "short.txt"},
        {"250 ASCII bytes", std::string(250, 'a')},
        {"255 ASCII bytes", std::string(255, 'b')},
        {"255 bytes of two-byte letters", Repeated("\xC3\xBC", 127) + "c"},
        {"255 bytes of three-byte letters", Repeated("\xE2\x82\xAC", 85)},
        {"255 bytes of four-byte letters", Repeated("\xF0\x9F\x8E\xB9", 63) + "abc"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_LE(c.name.size(), std::size_t(NAME_MAX));
        const std::string path = dir.File(c.name);
        z::WriteFile(c.name, path);
        EXPECT_EQ(quorbel::test::ReadWholeFile(path), c.name);

        // Each write gives exactly one creation event, for the temporary; the rename onto the
        // target does not count as a creation.
        const std::vector<std::string> names = created.Take();
        ASSERT_EQ(names.size(), 1u);
        const std::string& temporary = names[0];
        EXPECT_LE(temporary.size(), std::size_t(NAME_MAX));
        const std::size_t suffix = temporary.rfind(".tmp");
        ASSERT_NE(suffix, std::string::npos);
        ASSERT_EQ(temporary[0], '.');
        // kept is the text between the leading dot and the last ".tmp", and it must be a prefix of
        // the target name.
        const std::string kept = temporary.substr(1, suffix - 1);
        EXPECT_EQ(c.name.substr(0, kept.size()), kept);
        // At least 220 bytes of the name survive, or all of it when it is shorter; the 250-byte
        // name, for example, keeps at least 220.
        EXPECT_GE(kept.size(), std::min(c.name.size(), std::size_t(220)));
        // The first byte left out starts a letter: no letter is cut in two.
        const unsigned char next = kept.size() < c.name.size() ? static_cast<unsigned char>(c.name[kept.size()]) : 0;
        // Bytes whose top two bits are 10 continue a UTF-8 sequence; next is 0 when nothing was
        // cut, which passes.
        EXPECT_NE(next & 0xC0, 0x80) << "cut inside a letter";

        // After the rename only the target remains in the folder.
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{c.name});
        // Removing the target lets the next case start from an empty folder.
        Poco::File(path).remove();
    }
}

TEST(File, FailedWriteLeavesOldFileAndNoTemporary)
{
    TemporaryDirectory dir;
    const std::string path = dir.File("keep.txt");
    quorbel::test::WriteWholeFile(path, "old content");

    // A folder in the way: the rename cannot replace it.
    const std::string folder = dir.File("folder");
    Poco::File(folder).createDirectory();
    // The entry check at the end also shows that no temporary from this failed rename was left.
    EXPECT_THROW(z::WriteFile("data", folder), Poco::FileException);

    // A file size limit makes the write itself fail part-way, as a full disk would.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ turns a write past the limit into an error return instead of a signal that
    // ends the process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Files may grow to only 4096 bytes, so the 100000-byte write fails part-way.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(z::WriteFile(std::string(100000, 'n'), path), Poco::FileException);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the handler are restored straight after the write, so the checks and later
    // tests run normally.
    std::signal(SIGXFSZ, previousHandler);

    // The target keeps its old bytes because the failed data never reached it.
    EXPECT_EQ(quorbel::test::ReadWholeFile(path), "old content");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"folder", "keep.txt"}));
}

}
