#pragma once
// Test helpers for code that runs desktop helper programs: a fake program that records how it
// was started, and scoped environment variables.
#include "TemporaryDirectory.h"

#include <Poco/Environment.h>
#include <Poco/File.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorbel::test
{

// Sets environment variables for its lifetime and restores the earlier values afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved)
        {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    void Set(const std::string& name, const std::string& value)
    {
        Remember(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    void Unset(const std::string& name)
    {
        Remember(name);
        ::unsetenv(name.c_str());
    }

private:
    void Remember(const std::string& name)
    {
        if (saved.count(name) != 0)
            return;
        const char* value = std::getenv(name.c_str());
        saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }

    std::map<std::string, std::optional<std::string>> saved;
};

// Polls until the condition holds or ten seconds have passed; returns the condition's last answer.
inline bool WaitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A shell script called name in folder that writes its process id to <script>.pid and its
// arguments, each ended by a NUL byte, to <script>.args; then, when <script>.hold exists,
// waits (at most ten seconds) for <script>.release; then prints <script>.answer when it exists
// and exits with the number in <script>.status (0 without one). It uses no PATH lookups.
class FakeHelperProgram
{
public:
    FakeHelperProgram(const std::string& folder, const std::string& name) : path(folder + "/" + name)
    {
        std::ofstream script(path);
        script << "#!/bin/sh\n"
                  "echo $$ > \"$0.pid.new\" && /bin/mv \"$0.pid.new\" \"$0.pid\"\n"
                  ": > \"$0.args.new\"\n"
                  "[ $# -eq 0 ] || printf '%s\\0' \"$@\" > \"$0.args.new\"\n"
                  "/bin/mv \"$0.args.new\" \"$0.args\"\n"
                  "if [ -e \"$0.hold\" ]; then\n"
                  "  n=0\n"
                  "  while [ ! -e \"$0.release\" ] && [ $n -lt 500 ]; do /bin/sleep 0.02; n=$((n+1)); done\n"
                  "fi\n"
                  "if [ -e \"$0.answer\" ]; then /bin/cat \"$0.answer\"; fi\n"
                  "if [ -e \"$0.status\" ]; then exit $(/bin/cat \"$0.status\"); fi\n"
                  "exit 0\n";
        script.close();
        ::chmod(path.c_str(), 0755);
    }

    const std::string& Path() const { return path; }
    bool WasRun() const { return Poco::File(path + ".args").exists(); }
    bool WaitUntilRun() const { return WaitFor([this] { return WasRun(); }); }

    // The arguments of the last run, without the program's name.
    std::vector<std::string> Args() const
    {
        std::vector<std::string> args;
        const std::string bytes = ReadWholeFile(path + ".args");
        std::string::size_type start = 0;
        for (std::string::size_type end = bytes.find('\0'); end != std::string::npos; end = bytes.find('\0', start))
        {
            args.push_back(bytes.substr(start, end - start));
            start = end + 1;
        }
        return args;
    }

    int Pid() const { return std::stoi(ReadWholeFile(path + ".pid")); }

    void SetAnswer(const std::string& text) const { WriteWholeFile(path + ".answer", text); }
    void SetStatus(int status) const { WriteWholeFile(path + ".status", std::to_string(status)); }
    void Hold() const { WriteWholeFile(path + ".hold", ""); }
    void Release() const { WriteWholeFile(path + ".release", ""); }

private:
    std::string path;
};

// The scheduling state letter of a process ('Z' for an unreaped zombie), or 0 when it is gone.
inline char ProcessState(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return 0;
    // The command name in parentheses may hold spaces: the state follows the last ')'.
    const std::string::size_type close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

}
