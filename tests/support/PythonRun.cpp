/*
 * Writes the script and the input to files in a temporary directory and runs python3 on them
 * through popen, adding -I and a stderr redirect according to the options. It reads standard
 * output to end of stream, then checks the exit status as a non-fatal expectation.
 */
#include "PythonRun.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace quorbel::test
{

std::string RunPython(const std::string& script, const std::string& input, PythonRunOptions options)
{
    TemporaryDirectory dir;
    WriteWholeFile(dir.File("in.bin"), input);
    WriteWholeFile(dir.File("check.py"), script);
    const std::string command = std::string("/usr/bin/python3 ") + (options.isolated ? "-I " : "") +
                                dir.File("check.py") + " " + dir.File("in.bin") + (options.mergeErrors ? " 2>&1" : "");
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "popen failed";
    std::string output;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    // pclose returns the wait status, so only a normal exit with code 0 passes.
    EXPECT_EQ(::pclose(pipe), 0) << output;
    return output;
}

}
