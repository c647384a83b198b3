/*
 * Answers platform questions for Linux and carries out desktop requests. The OS description is
 * taken from the first of several sources that gives non-empty trimmed text. Addresses are opened
 * through helper launchers for a few schemes only. OpenInTempFile writes text once into a private
 * temporary folder and opens it as a file URL. Clipboard calls find their window through the
 * current render context's "window" property.
 */
#include "z_Platform.h"

#include "z_DesktopDialogs.h"
#include "z_HelperProgram.h"
#include "z_Log.h"
#include "z_RenderContext.h"
#include "z_Text.h"
#include "z_WindowSystem.h"

#include <Poco/AutoPtr.h>
#include <Poco/Environment.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Logger.h>
#include <Poco/Mutex.h>
#include <Poco/Path.h>
#include <Poco/String.h>
#include <Poco/TemporaryFile.h>
#include <Poco/URI.h>
#include <Poco/Util/PropertyFileConfiguration.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <locale>
#include <stdexcept>

namespace z
{
namespace
{

// ---- Operating-system name ----

std::string FromLSBRelease(const std::string& path)
{
    const Poco::File file(path);
    // Only an executable file is run; Ask trims whatever it prints.
    if (!file.exists() || !file.isFile() || !file.canExecute())
        return {};
    std::string output;
    RunHelperProgram(path, {"-d", "-s"}, output);
    return output;
}

std::string FromOSRelease(const std::string& path)
{
    const Poco::File file(path);
    if (!file.exists() || !file.isFile() || !file.canRead())
        return {};
    Poco::AutoPtr<Poco::Util::PropertyFileConfiguration> release(new Poco::Util::PropertyFileConfiguration(path));
    // A file without PRETTY_NAME gives empty text, so the next source is tried.
    return release->getString("PRETTY_NAME", "");
}

std::string FromRedHatRelease(const std::string& path)
{
    const Poco::File file(path);
    if (!file.exists() || !file.isFile() || !file.canRead())
        return {};
    return ReadFileText(path);
}

// One source's answer, trimmed; a failing source gives nothing.
template <typename Source>
std::string Ask(Source source)
{
    try
    {
        // Trimming turns whitespace-only text into empty text, which makes GetOSDescription move
        // on to the next source.
        return Poco::trim(source());
    }
    catch (const std::exception&) // Poco's exceptions too
    {
    }
    return {};
}

// ---- Web addresses ----

// The scheme in lower case, or empty text when the address has none.
std::string SchemeOf(const std::string& url)
{
    const std::string::size_type colon = url.find(':');
    // No colon, or a colon at the start as in ":x", means no scheme.
    if (colon == std::string::npos || colon == 0)
        return {};
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme)
    {
        const bool valid = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                           c == '-' || c == '.';
        // A character other than a letter, digit, '+', '-' or '.' before the colon means that
        // colon is not a scheme's; for example, "a/b:c" gives empty text.
        if (!valid)
            return {};
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return scheme;
}

bool IsOpenableScheme(const std::string& scheme)
{
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "file";
}

std::string FileURL(const std::string& path)
{
    Poco::URI uri;
    uri.setScheme("file");
    // Setting the path through Poco::URI lets it encode characters such as spaces when the text is
    // made.
    uri.setPath(path);
    return uri.toString();
}

// ---- Temporary files ----

// A folder of our own (mode 0700) under the system's temporary folder, made on first use and
// again when the temporary folder changes or ours went away. Ends in "/".
std::string PrivateTempFolder()
{
    static Poco::FastMutex mutex;
    static std::string base;
    static std::string folder;

    // The lock makes the check of the cached folder and its replacement one step for concurrent
    // callers.
    Poco::FastMutex::ScopedLock lock(mutex);
    const std::string tempBase = Poco::Path::temp();
    if (tempBase == base && !folder.empty() && Poco::File(folder).exists())
        return folder;
    // mkdtemp replaces the six X's with a unique suffix and creates the folder with mode 0700; it
    // fails rather than reuse an existing entry.
    std::string pattern = tempBase + "z-open-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        Poco::File::handleLastError(tempBase);
    Poco::TemporaryFile::registerForDeletion(pattern);
    base = tempBase;
    folder = pattern + "/";
    return folder;
}

// Creates the file and writes the text, or returns false when it exists already.
bool CreateExclusively(const std::string& path, const std::string& text)
{
    // O_EXCL fails on any existing entry and O_NOFOLLOW refuses a symbolic link, so only a file
    // this call made is written; mode 0600 keeps it to the user.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        if (errno == EEXIST)
            return false;
        Poco::File::handleLastError(path);
    }
    Poco::TemporaryFile::registerForDeletion(path);
    std::string::size_type written = 0;
    while (written < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        // A write interrupted before writing anything is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            const int error = errno;
            ::close(fd);
            // Leave no half-written file behind for the next call to open as it is.
            ::unlink(path.c_str());
            // close and unlink may overwrite errno, so the write's error is restored before it is
            // reported.
            errno = error;
            Poco::File::handleLastError(path);
        }
        // After a short write, the loop moves on by the count written and sends the rest.
        written += static_cast<std::string::size_type>(n);
    }
    if (::close(fd) != 0)
    {
        const int error = errno;
        ::unlink(path.c_str());
        errno = error;
        Poco::File::handleLastError(path);
    }
    return true;
}

// ---- File dialogs ----

std::string ProposedPath(const FileDialogOptions& options)
{
    // Directory "/tmp" and name "a.txt" give "/tmp/a.txt"; with no directory, "a.txt" alone.
    return options.directory.empty() ? options.fileName : options.directory + "/" + options.fileName;
}

std::vector<std::string> FilterPatterns(const FileDialogOptions& options)
{
    std::vector<std::string> patterns;
    for (const std::string& extension : options.extensions)
        patterns.push_back("*." + extension);
    return patterns;
}

// ---- Clipboard ----

// The calling thread's render context has the window; false when there is no context.
bool FindClipboardWindow(void*& window)
{
    RenderContext* context = RenderContext::GetCurrent();
    if (context == nullptr)
        return false;
    // From here the answer is true even when no window is found, and window stays null.
    window = nullptr;
    const auto it = context->properties.find("window");
    if (it != context->properties.end() && !it->second.isEmpty())
    {
        try
        {
            // The property holds the window pointer as an integer, turned back into a pointer
            // through uintptr_t.
            window = reinterpret_cast<void*>(static_cast<std::uintptr_t>(it->second.convert<Poco::UInt64>()));
        }
        catch (const Poco::Exception&)
        {
            window = nullptr;
        }
    }
    return true;
}

}

int GetPlatformID()
{
    return 5;
}

int GetPlatformBits()
{
    return 64;
}

std::string GetPlatformName()
{
    return "Linux";
}

bool IsCompressionPreferred()
{
    return true;
}

std::string GetOSArchitecture()
{
    return Poco::Environment::osArchitecture();
}

std::string GetOSLanguage()
{
    std::string name;
    // The first non-empty variable in this order wins.
    for (const char* variable : {"LANG", "LANGUAGE", "LC_CTYPE"})
    {
        name = Poco::Environment::get(variable, "");
        if (!name.empty())
            break;
    }
    if (name.empty())
    {
        try
        {
            name = std::locale("").name();
        }
        catch (const std::runtime_error&)
        {
            // The environment names a locale the system lacks: the standard library's default.
            name = std::locale::classic().name();
        }
    }
    // This takes the first two characters, lowered: "de_DE.UTF-8" gives "de", and the classic
    // locale's "C" gives "c".
    std::string language = name.substr(0, 2);
    for (char& c : language)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return language;
}

std::string GetOSDescription()
{
    return GetOSDescription(OSDescriptionSources());
}

std::string GetOSDescription(const OSDescriptionSources& sources)
{
    // A source is asked only while every earlier one gave empty text or threw.
    std::string description = Ask([&] { return FromLSBRelease(sources.lsbRelease); });
    if (description.empty())
        description = Ask([&] { return FromOSRelease(sources.osRelease); });
    if (description.empty())
        description = Ask([&] { return FromRedHatRelease(sources.redhatRelease); });
    if (description.empty())
        description = Ask([] { return Poco::Environment::osVersion(); });
    if (description.empty())
        description = "Unknown";
    return description;
}

void ShowMessageBox(const std::string& title, const std::string& message)
{
    Poco::Logger& logger = GetFrameworkLogger();
    // Logged before the dialog, so the text reaches the log whatever the dialog does.
    LogInformation(logger, title);
    LogInformation(logger, message);
    DesktopMessageBox(title, message);
}

std::string SaveFileDialog(const FileDialogOptions& options)
{
    return DesktopSaveFileDialog("Save File", ProposedPath(options), FilterPatterns(options));
}

std::string OpenFileDialog(const FileDialogOptions& options)
{
    return DesktopOpenFileDialog("Open File", ProposedPath(options), FilterPatterns(options));
}

void OpenURL(const std::string& url)
{
    // Checked before any launcher runs, so other schemes and text with no scheme are logged and
    // never handed to a helper program.
    if (!IsOpenableScheme(SchemeOf(url)))
    {
        LogError(GetFrameworkLogger(),
                 "z::OpenURL: Refusing to open '" + url + "': only http, https, mailto and file addresses are opened.");
        return;
    }
    // The second launcher is only for desktops where the first cannot be started at all.
    for (const char* launcher : {"xdg-open", "sensible-browser"})
    {
        const std::string path = FindHelperProgram(launcher);
        // A launcher that is not found or does not start passes to the next one; only when both
        // fail is the user told.
        if (!path.empty() && StartHelperProgram(path, {url}))
            return;
    }
    ShowMessageBox("Error", "Cannot open web-browser for URL '" + url + "'");
}

void OpenInTempFile(const std::string& fileName, const std::string& text)
{
    const std::string::size_type slash = fileName.rfind('/');
    const std::string baseName = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    // Only the part after the last '/' is kept, so "dir/notes.txt" becomes "notes.txt" in the
    // private folder.
    if (baseName.empty() || baseName == "." || baseName == ".." || baseName.find('\0') != std::string::npos)
        throw Poco::InvalidArgumentException("z::OpenInTempFile: not a file name", fileName);
    const std::string path = PrivateTempFolder() + baseName;
    // A file made by an earlier call is shown as it is.
    CreateExclusively(path, text);
    OpenURL(FileURL(path));
}

bool GetClipboardText(std::string& text)
{
    void* window = nullptr;
    std::string clipboard;
    if (!FindClipboardWindow(window) || !GetWindowSystemClipboard(window, clipboard))
        return false;
    // Line endings are normalized before the caller sees the text, and text is left untouched on
    // failure.
    text = NormalizeLineEndings(clipboard);
    return true;
}

bool SetClipboardText(const std::string& text)
{
    void* window = nullptr;
    if (!FindClipboardWindow(window))
        return false;
    // This is the reverse of GetClipboardText's conversion, to the platform's line endings.
    SetWindowSystemClipboard(window, ToPlatformLineEndings(text));
    return true;
}

void SetPreventSleep(bool prevent)
{
    // Nothing keeps the system awake: asking for it only logs a warning, and releasing does
    // nothing.
    if (prevent)
        LogInformation(GetFrameworkLogger(), "WARNING: 'SetPreventSleep': Function not implemented on platform!");
}

void SetPlatformEditMode(bool)
{
}

}
