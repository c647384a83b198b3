#include "z_File.h"

#include "TemporaryDirectory.h"

#include <Poco/Exception.h>
#include <Poco/File.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using quorbel::test::TemporaryDirectory;

std::vector<std::string> FolderEntries(const std::string& path)
{
    std::vector<std::string> names;
    Poco::File(path).list(names);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(File, JoinPath)
{
    EXPECT_EQ(z::JoinPath("/home/u/.config", "app.cfg"), "/home/u/.config/app.cfg");
    EXPECT_EQ(z::JoinPath("/a/b", "c/d.txt"), "/a/b/c/d.txt");
    EXPECT_EQ(z::JoinPath("/a/b/", "/c"), "/a/b/c");
    EXPECT_EQ(z::JoinPath("rel", std::vector<std::string>{"x", "y/", "z.txt"}), "rel/x/y/z.txt");
}

TEST(File, ClockIsMonotonicAndStartsAtZero)
{
    const double first = z::GetMilliseconds();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 1000.0);
    double previous = z::GetMicroseconds();
    for (int i = 0; i < 10000; ++i)
    {
        const double now = z::GetMicroseconds();
        ASSERT_GE(now, previous);
        EXPECT_EQ(now, static_cast<double>(static_cast<long long>(now)));
        previous = now;
    }
    EXPECT_GE(z::GetMilliseconds() * 1000.0, previous);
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
    EXPECT_FALSE(z::IsReadableFile(dir.Path()));
    EXPECT_FALSE(z::IsWritableFile(dir.Path()));
    EXPECT_THROW(z::IsReadableFile(""), Poco::AssertionViolationException);
}

TEST(File, WriteAndReadBackEveryByte)
{
    TemporaryDirectory dir;
    const std::string path = dir.File("bytes.bin");
    std::string data;
    for (int i = 0; i < 20000; ++i)
        data.push_back(static_cast<char>(i * 7));
    z::WriteFile(data, path);
    EXPECT_EQ(quorbel::test::ReadWholeFile(path), data);
    EXPECT_EQ(z::ReadFile(path), data);

    z::WriteFile("ab\0c", 4, path);
    EXPECT_EQ(z::ReadFile(path), std::string("ab\0c", 4));
    z::WriteFile(std::string(), path);
    EXPECT_EQ(z::ReadFile(path), "");
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"bytes.bin"});
}

TEST(File, NewFileFollowsUmaskAndExistingFileKeepsItsMode)
{
    TemporaryDirectory dir;
    const std::string path = dir.File("mode.txt");
    const mode_t old = ::umask(022);
    z::WriteFile("one", path);
    ::umask(old);
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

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
    z::WriteFile("new", link);
    EXPECT_TRUE(Poco::File(link).isLink());
    EXPECT_EQ(quorbel::test::ReadWholeFile(real), "new");
}

TEST(File, MissingFilesAndFoldersRaiseFileExceptions)
{
    TemporaryDirectory dir;
    EXPECT_THROW(z::ReadFile(dir.File("missing.txt")), Poco::FileNotFoundException);
    EXPECT_THROW(z::WriteFile("x", dir.File("no/such/folder.txt")), Poco::FileNotFoundException);
    // A folder must not read as an empty file.
    EXPECT_THROW(z::ReadFile(dir.Path()), Poco::FileException);
}

TEST(File, FailedWriteLeavesOldFileAndNoTemporary)
{
    TemporaryDirectory dir;
    const std::string path = dir.File("keep.txt");
    quorbel::test::WriteWholeFile(path, "old content");

    // A folder in the way: the rename cannot replace it.
    const std::string folder = dir.File("folder");
    Poco::File(folder).createDirectory();
    EXPECT_THROW(z::WriteFile("data", folder), Poco::FileException);

    // A file size limit makes the write itself fail part-way, as a full disk would.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(z::WriteFile(std::string(100000, 'n'), path), Poco::FileException);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(quorbel::test::ReadWholeFile(path), "old content");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"folder", "keep.txt"}));
}

}
