#pragma once
#include <string>
#include <vector>

// What differs from one operating system to the next: the platform's identity, the system's
// name, architecture and language, modal file and message dialogs, the web browser and the
// text clipboard. Free functions without state of their own; the dialogs, the clipboard and
// z::OpenURL are called on the main thread.
namespace z
{

// ---- Constant answers of this platform ----

int GetPlatformID();
int GetPlatformBits();
std::string GetPlatformName();
// The document save passes this as its compression switch.
bool IsCompressionPreferred();

// ---- Queries ----

// The kernel's machine name, such as x86_64.
std::string GetOSArchitecture();
// The two lower-case letters of the user's language, from LANG, LANGUAGE, LC_CTYPE or the
// default locale.
std::string GetOSLanguage();
// The distribution's name from lsb_release, os-release or redhat-release; else the kernel release.
std::string GetOSDescription();

// Where GetOSDescription looks; tests point it elsewhere.
struct OSDescriptionSources
{
    std::string lsbRelease = "/usr/bin/lsb_release";
    std::string osRelease = "/etc/os-release";
    std::string redhatRelease = "/etc/redhat-release";
};
std::string GetOSDescription(const OSDescriptionSources& sources);

// ---- Dialogs (modal: the calling thread waits until they close) ----

struct FileDialogOptions
{
    // Used by other platforms' dialogs only.
    bool option1 = false;
    bool option2 = false;
    // Without the dot, such as "txt".
    std::vector<std::string> extensions;
    std::string fileName;
    std::string directory;
};

// Logs the title and the message, then shows them in an information box with an OK button.
void ShowMessageBox(const std::string& title, const std::string& message);
// The chosen path, or empty text when the user cancelled.
std::string SaveFileDialog(const FileDialogOptions& options);
std::string OpenFileDialog(const FileDialogOptions& options);

// ---- Desktop services ----

// Hands an http, https, mailto or file address to the desktop's browser launcher without
// waiting for it; other addresses are refused and logged.
void OpenURL(const std::string& url);
// Writes the text to a file of that base name in the process's private temporary folder
// (an existing one is kept as it is) and opens it with the desktop's default handler.
// The file is removed when the process ends. Raises Poco's file exceptions.
void OpenInTempFile(const std::string& fileName, const std::string& text);

// Through the window of the calling thread's current render context; without one the
// clipboard is out of reach and both report false.
bool GetClipboardText(std::string& text);
bool SetClipboardText(const std::string& text);

// Not available on this platform: logs a warning when asked to prevent sleep.
void SetPreventSleep(bool prevent);
// Told whenever the application switches between editor and play mode; nothing to do here.
void SetPlatformEditMode(bool editorActive);

}
