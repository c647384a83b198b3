#pragma once
#include <string>

namespace quorbel::test
{

// How RunPython starts the interpreter.
struct PythonRunOptions
{
    // -I: no user site folder and no PYTHON* variables.
    bool isolated = false;
    // What the script writes to standard error joins the output returned.
    bool mergeErrors = false;
};

// Runs /usr/bin/python3 on the script with the path of a file holding input; returns what it
// prints and expects it to end with status 0 ("popen failed" when it cannot start).
std::string RunPython(const std::string& script, const std::string& input, PythonRunOptions options = {});

}
