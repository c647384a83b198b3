#pragma once
#include <string>
#include <vector>

namespace z
{

// Modal file and message dialogs shown by the desktop's dialog helper (zenity, else kdialog),
// run with an argument vector and no shell. Without a helper or a display nothing is shown
// and the dialog counts as cancelled. The calling thread (the main thread) waits until the
// dialog closes.

// The chosen path, or empty text when cancelled. proposedPath may name a folder (ending in
// "/") and a file; patterns are glob patterns such as "*.txt"; none offers every file.
std::string DesktopOpenFileDialog(const std::string& title, const std::string& proposedPath,
                                  const std::vector<std::string>& patterns);
std::string DesktopSaveFileDialog(const std::string& title, const std::string& proposedPath,
                                  const std::vector<std::string>& patterns);

// An information box with one OK button.
void DesktopMessageBox(const std::string& title, const std::string& message);

}
