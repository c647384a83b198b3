#pragma once
#include <string>
#include <vector>

namespace z
{

// Runs the desktop's helper programs (dialogs, browser launchers, release tools) directly
// with an argument vector, never through a shell, so no argument can change the command.
// Stateless free functions; any thread may call them.

// The full path of an executable regular file called name in one of the folders of PATH,
// or empty text when there is none. A name containing "/" is checked as it is.
std::string FindHelperProgram(const std::string& name);

// Runs the program, collects everything it writes to its standard output and waits for it.
// Returns the exit status; a program that cannot be started raises a Poco exception
// (Poco::FileException when the path is no executable file).
int RunHelperProgram(const std::string& path, const std::vector<std::string>& args, std::string& output);

// Starts the program without waiting for it; a background thread reaps it when it exits.
// Returns false when it could not be started.
bool StartHelperProgram(const std::string& path, const std::vector<std::string>& args);

}
