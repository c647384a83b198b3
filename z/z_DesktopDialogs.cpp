/*
 * Shows file dialogs and message boxes by running an external helper, zenity if it is found and
 * otherwise kdialog, and reads the chosen path from its output. Each public function first checks
 * for a display, then builds the helper's argument list and hands it to RunDialog, which turns
 * cancellation or failure into empty text. With no display and no helper, nothing is shown and
 * file dialogs return empty text.
 */
#include "z_DesktopDialogs.h"

#include "z_HelperProgram.h"
#include "z_Log.h"

#include <Poco/Environment.h>
#include <Poco/Exception.h>
#include <Poco/Logger.h>

namespace z
{
namespace
{

// Selects between the open and save forms of the file dialog.
struct DialogKind
{
    enum Type
    {
        OPEN,
        SAVE
    };
};

// zenity expands backslash escapes in its text; doubled backslashes come out as written.
std::string EscapeBackslashes(const std::string& text)
{
    // Example: a message holding a\b is passed as a\\b, which zenity shows as a\b again.
    std::string escaped;
    for (char c : text)
    {
        if (c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

bool HasDisplay()
{
    // A non-empty DISPLAY or WAYLAND_DISPLAY counts as a display.
    return !Poco::Environment::get("DISPLAY", "").empty() || !Poco::Environment::get("WAYLAND_DISPLAY", "").empty();
}

std::string JoinPatterns(const std::vector<std::string>& patterns)
{
    // Example: {"*.png", "*.jpg"} becomes "*.png *.jpg", one filter holding both patterns.
    std::string joined;
    for (const std::string& pattern : patterns)
    {
        if (!joined.empty())
            joined += ' ';
        joined += pattern;
    }
    return joined;
}

std::vector<std::string> ZenityFileArgs(DialogKind::Type kind, const std::string& title,
                                        const std::string& proposedPath, const std::vector<std::string>& patterns)
{
    // Zenity options carry their values after "=", inside the same argument, so a title starting
    // with "-" is still read as a value.
    std::vector<std::string> args = {"--file-selection", "--title=" + title};
    if (kind == DialogKind::SAVE)
    {
        args.push_back("--save");
        // Makes zenity ask before it returns a file that already exists.
        args.push_back("--confirm-overwrite");
    }
    if (!proposedPath.empty())
        args.push_back("--filename=" + proposedPath);
    if (!patterns.empty())
        args.push_back("--file-filter=" + JoinPatterns(patterns));
    return args;
}

std::vector<std::string> KDialogFileArgs(DialogKind::Type kind, const std::string& title,
                                         const std::string& proposedPath, const std::vector<std::string>& patterns)
{
    // kdialog takes values as separate, positional arguments. A start path beginning with "-" is
    // prefixed with "./" so it is not taken for an option.
    std::vector<std::string> args = {"--title", title,
                                      kind == DialogKind::SAVE ? "--getsavefilename" : "--getopenfilename"};
    // The filter is positional after the start path, so a start path is needed to pass one.
    if (proposedPath.empty() && !patterns.empty())
        args.push_back(".");
    else if (!proposedPath.empty())
        args.push_back(proposedPath.front() == '-' ? "./" + proposedPath : proposedPath);
    // The filter is the last positional argument, after the start path.
    if (!patterns.empty())
        args.push_back(JoinPatterns(patterns));
    return args;
}

// Runs the helper and returns its answer: its output without the final line feed, or empty
// text when it was cancelled or failed.
std::string RunDialog(const std::string& path, const std::vector<std::string>& args)
{
    try
    {
        std::string output;
        // Any non-zero exit gives empty text, covering Cancel as well as helper failures.
        if (RunHelperProgram(path, args, output) != 0)
            return {};
        // Removes only the one line feed the helper ends its answer with.
        if (!output.empty() && output.back() == '\n')
            output.pop_back();
        return output;
    }
    catch (const Poco::Exception& e)
    {
        // Only Poco exceptions are caught here; the dialog then counts as cancelled.
        LogError(Poco::Logger::get("z"), "Cannot run dialog helper '" + path + "': " + e.displayText());
        return {};
    }
}

std::string FileDialog(DialogKind::Type kind, const std::string& title, const std::string& proposedPath,
                       const std::vector<std::string>& patterns)
{
    // Without a display, no helper is started at all.
    if (!HasDisplay())
        return {};
    const std::string zenity = FindHelperProgram("zenity");
    // When zenity is found, kdialog is never tried.
    if (!zenity.empty())
        return RunDialog(zenity, ZenityFileArgs(kind, title, proposedPath, patterns));
    const std::string kdialog = FindHelperProgram("kdialog");
    if (!kdialog.empty())
        return RunDialog(kdialog, KDialogFileArgs(kind, title, proposedPath, patterns));
    return {};
}

}

std::string DesktopOpenFileDialog(const std::string& title, const std::string& proposedPath,
                                  const std::vector<std::string>& patterns)
{
    return FileDialog(DialogKind::OPEN, title, proposedPath, patterns);
}

std::string DesktopSaveFileDialog(const std::string& title, const std::string& proposedPath,
                                  const std::vector<std::string>& patterns)
{
    return FileDialog(DialogKind::SAVE, title, proposedPath, patterns);
}

void DesktopMessageBox(const std::string& title, const std::string& message)
{
    if (!HasDisplay())
        return;
    const std::string zenity = FindHelperProgram("zenity");
    if (!zenity.empty())
    {
        // No markup: the message is plain text, whatever characters it holds.
        RunDialog(zenity, {"--info", "--no-markup", "--title=" + title, "--text=" + EscapeBackslashes(message)});
        return;
    }
    const std::string kdialog = FindHelperProgram("kdialog");
    if (!kdialog.empty())
        RunDialog(kdialog, {"--title", title, "--msgbox", message});
}

}
