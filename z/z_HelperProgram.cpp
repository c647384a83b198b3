/*
 * Locates and runs helper programs through Poco's process launcher with an explicit argument list.
 * FindHelperProgram resolves a bare name against PATH, and both runners first check the path with
 * IsExecutableFile. RunHelperProgram blocks until the child exits, while StartHelperProgram hands
 * the wait to a detached thread or, failing that, waits itself.
 */
#include "z_HelperProgram.h"

#include <Poco/Environment.h>
#include <Poco/Exception.h>
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>
#include <Poco/StreamCopier.h>
#include <Poco/StringTokenizer.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <system_error>
#include <thread>

namespace z
{
namespace
{

// True only for an existing regular file this process may execute; a directory with the execute
// bit fails S_ISREG.
bool IsExecutableFile(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}

std::string FindHelperProgram(const std::string& name)
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return IsExecutableFile(name) ? name : std::string();
    const Poco::StringTokenizer folders(Poco::Environment::get("PATH", ""), ":");
    for (const std::string& folder : folders)
    {
        // An empty entry means the working directory, which we never search for helpers.
        if (folder.empty())
            continue;
        // Adds a separator only when the folder lacks a trailing slash, so /usr/bin and /usr/bin/
        // both give /usr/bin/name.
        const std::string candidate = folder.back() == '/' ? folder + name : folder + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return {};
}

int RunHelperProgram(const std::string& path, const std::vector<std::string>& args, std::string& output)
{
    if (!IsExecutableFile(path))
        throw Poco::FileException("Cannot run helper program", path);
    Poco::Pipe outPipe;
    Poco::ProcessHandle handle = Poco::Process::launch(path, args, nullptr, &outPipe, nullptr);
    Poco::PipeInputStream in(outPipe);
    std::string text;
    // Reading to end of file before waiting keeps a child that fills the pipe from blocking
    // forever while we wait for it.
    Poco::StreamCopier::copyToString(in, text);
    const int status = handle.wait();
    output = std::move(text);
    return status;
}

bool StartHelperProgram(const std::string& path, const std::vector<std::string>& args)
{
    // The child reports a failed exec only by its exit status, so look before starting.
    if (!IsExecutableFile(path))
        return false;
    std::unique_ptr<Poco::ProcessHandle> handle;
    try
    {
        handle = std::make_unique<Poco::ProcessHandle>(Poco::Process::launch(path, args));
    }
    catch (const Poco::Exception&)
    {
        return false;
    }
    // The lambda keeps its own copy of the handle, so the detached thread does not depend on the
    // local unique_ptr.
    const auto reap = [handle = *handle]() {
        try
        {
            handle.wait();
        }
        catch (const Poco::Exception&)
        {
            // Already reaped elsewhere: nothing left to do.
        }
    };
    try
    {
        // Detaching means nobody joins the thread; it ends once the child has been reaped.
        std::thread(reap).detach();
    }
    catch (const std::system_error&)
    {
        // No thread to spare: reap here rather than leave a zombie.
        reap();
    }
    return true;
}

}
