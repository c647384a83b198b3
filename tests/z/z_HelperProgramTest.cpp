#include "z_HelperProgram.h"

#include "TemporaryDirectory.h"
#include "z_FakeHelperProgram.h"

#include <Poco/File.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

using quorbel::test::FakeHelperProgram;
using quorbel::test::ProcessState;
using quorbel::test::ScopedEnvironment;
using quorbel::test::TemporaryDirectory;
using quorbel::test::WaitFor;

TEST(HelperProgram, FindsOnlyExecutableFilesAlongPath)
{
    TemporaryDirectory first;
    TemporaryDirectory second;
    // In the first folder: a tool that may not be run, and a folder with a program's name.
    quorbel::test::WriteWholeFile(first.File("tool"), "#!/bin/sh\n");
    ::chmod(first.File("tool").c_str(), 0644);
    Poco::File(first.File("folder")).createDirectory();
    FakeHelperProgram tool(second.Path(), "tool");

    ScopedEnvironment env;
    env.Set("PATH", first.Path() + "::" + second.Path() + "/");
    EXPECT_EQ(second.Path() + "/tool", z::FindHelperProgram("tool"));
    EXPECT_EQ("", z::FindHelperProgram("folder"));
    EXPECT_EQ("", z::FindHelperProgram("missing"));
    EXPECT_EQ("", z::FindHelperProgram(""));
    EXPECT_EQ(tool.Path(), z::FindHelperProgram(tool.Path()));
    EXPECT_EQ("", z::FindHelperProgram(first.File("tool")));

    env.Unset("PATH");
    EXPECT_EQ("", z::FindHelperProgram("tool"));
}

TEST(HelperProgram, RunPassesEachArgumentAsItIsAndCollectsOutput)
{
    TemporaryDirectory dir;
    FakeHelperProgram program(dir.Path(), "program");
    program.SetAnswer("first line\nsecond line\n");
    program.SetStatus(3);

    // Nothing here may reach a shell: the injected command would create the file.
    const std::string marker = dir.File("injected");
    const std::vector<std::string> args = {"plain", "with space", "", "'single'", "\"double\"",
                                           "$(touch " + marker + ")", "`touch " + marker + "`", "; touch " + marker,
                                           "-leading-dash", "line\nbreak"};
    std::string output;
    EXPECT_EQ(3, z::RunHelperProgram(program.Path(), args, output));
    EXPECT_EQ("first line\nsecond line\n", output);
    EXPECT_EQ(args, program.Args());
    EXPECT_FALSE(Poco::File(marker).exists());
}

TEST(HelperProgram, StartReturnsAtOnceAndReapsTheProgram)
{
    TemporaryDirectory dir;
    FakeHelperProgram program(dir.Path(), "program");
    program.Hold();

    ASSERT_TRUE(z::StartHelperProgram(program.Path(), {"an argument"}));
    ASSERT_TRUE(program.WaitUntilRun());
    const int pid = program.Pid();
    // Still waiting for its release, so the start did not wait for it.
    const char state = ProcessState(pid);
    EXPECT_TRUE(state != 0 && state != 'Z') << "state " << state;
    EXPECT_EQ(std::vector<std::string>{"an argument"}, program.Args());

    program.Release();
    // Gone from the process table: exited and reaped, no zombie left.
    EXPECT_TRUE(WaitFor([pid] { return ProcessState(pid) == 0; }));
}

TEST(HelperProgram, StartReportsAProgramThatCannotBeStarted)
{
    TemporaryDirectory dir;
    EXPECT_FALSE(z::StartHelperProgram(dir.File("missing"), {}));
}

}
