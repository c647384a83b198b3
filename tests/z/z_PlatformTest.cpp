/*
 * Checks the Linux platform layer: its fixed platform answers, the language taken from locale
 * variables, and the OS description read from a chain of release sources that ends at the kernel
 * release. It also checks the desktop calls that run helper programs. Fake helpers placed alone on
 * PATH record their arguments and exit status, so the tests see exactly what zenity, xdg-open and
 * sensible-browser were asked. Temporary files are checked for place and modes, and for removal at
 * process exit by running this test program again as a child. Clipboard tests need a private X
 * server, a GLFW window and a current render context holding that window.
 */
#include "z_Platform.h"

#include "PrivateXServer.h"
#include "TemporaryDirectory.h"
#include "z_FakeHelperProgram.h"
#include "z_Log.h"
#include "z_RenderContext.h"

#include "RecordingRenderDevice.h"

#include <GLFW/glfw3.h>
#include <Poco/AutoPtr.h>
#include <Poco/Channel.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Logger.h>
#include <Poco/Message.h>
#include <Poco/Path.h>
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>
#include <Poco/StreamCopier.h>
#include <Poco/String.h>
#include <Poco/URI.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdint>
#include <memory>

namespace
{

using quorbel::test::FakeHelperProgram;
using quorbel::test::ProcessState;
using quorbel::test::ScopedEnvironment;
using quorbel::test::TemporaryDirectory;
using quorbel::test::WaitFor;
using Args = std::vector<std::string>;

// Collects what the framework logs on "z" while it lives.
class CapturedLog : public Poco::Channel
{
public:
    // Takes the place of the framework logger's channel and restores the previous one on
    // destruction. duplicate() adds a reference first, so the logger's own reference never drops
    // the count to zero and deletes this object, which lives on the stack.
    CapturedLog() : logger(z::GetFrameworkLogger()), previous(logger.getChannel())
    {
        duplicate();
        logger.setChannel(this);
    }
    ~CapturedLog() override { logger.setChannel(previous); }

    // Keeps whole messages, so tests can check text and priority in order.
    void log(const Poco::Message& msg) override { messages.push_back(msg); }

    std::vector<Poco::Message> messages;

private:
    Poco::Logger& logger;
    Poco::Channel::Ptr previous;
};

// The return of uname is ignored; the zero-initialised struct gives an empty release if the call
// fails.
std::string KernelRelease()
{
    struct utsname names = {};
    ::uname(&names);
    return names.release;
}

TEST(Platform, ConstantAnswersAndArchitecture)
{
    // These values are fixed for the Linux build; the architecture must match uname's machine
    // field.
    EXPECT_EQ(5, z::GetPlatformID());
    EXPECT_EQ(64, z::GetPlatformBits());
    EXPECT_EQ("Linux", z::GetPlatformName());
    EXPECT_TRUE(z::IsCompressionPreferred());

    struct utsname names = {};
    ASSERT_EQ(0, ::uname(&names));
    EXPECT_EQ(names.machine, z::GetOSArchitecture());
}

TEST(Platform, LanguageComesFromTheFirstVariableThatIsSet)
{
    struct Case
    {
        const char* lang;
        const char* language;
        const char* ctype;
        const char* expected;
    };
    // Each row sets or unsets all three variables, and the first one set and non-empty wins, in
    // the order LANG, LANGUAGE, LC_CTYPE. The expected values fit taking at most two bytes and
    // lowering ASCII letters: FR_fr gives fr, C gives c, x stays x, and a two-byte UTF-8 letter
    // followed by t keeps just its two bytes.
    const Case cases[] = {
        {"en_GB.UTF-8", "de_DE", "fr_FR", "en"},
        {"", "de_DE", "fr_FR", "de"},
        {nullptr, nullptr, "FR_fr", "fr"},
        {"C", "de_DE", nullptr, "c"},
        {"x", nullptr, nullptr, "x"},
        {"\xc3\x89t", nullptr, nullptr, "\xc3\x89"},
    };
    for (const Case& c : cases)
    {
        ScopedEnvironment env;
        const std::pair<const char*, const char*> variables[] = {
            {"LANG", c.lang}, {"LANGUAGE", c.language}, {"LC_CTYPE", c.ctype}};
        for (const auto& [name, value] : variables)
        {
            if (value)
                env.Set(name, value);
            else
                env.Unset(name);
        }
        // A failing row is named by its LANG value.
        EXPECT_EQ(c.expected, z::GetOSLanguage()) << (c.lang ? c.lang : "(unset)");
    }
}

TEST(Platform, LanguageFallsBackToTheDefaultLocale)
{
    ScopedEnvironment env;
    // LANG is set but empty and LC_ALL is unset too, so no variable gives a language.
    env.Set("LANG", "");
    env.Unset("LANGUAGE");
    env.Unset("LC_CTYPE");
    env.Unset("LC_ALL");
    // With nothing in the environment the default locale is the POSIX one, named "C".
    EXPECT_EQ("c", z::GetOSLanguage());
}

class OSDescription : public ::testing::Test
{
protected:
    // Points every source into an empty temporary directory; any file a test does not write stays
    // absent.
    OSDescription()
    {
        sources.lsbRelease = dir.File("lsb_release");
        sources.osRelease = dir.File("os-release");
        sources.redhatRelease = dir.File("redhat-release");
    }

    TemporaryDirectory dir;
    z::OSDescriptionSources sources;
};

TEST_F(OSDescription, SourcesAreAskedInOrder)
{
    // Written in rising priority, so each newer source overrides the answer: redhat-release first,
    // then the PRETTY_NAME of os-release, then the lsb_release program.
    quorbel::test::WriteWholeFile(sources.redhatRelease, "Red Hat Enterprise Linux release 9.2 (Plow)\n");
    EXPECT_EQ("Red Hat Enterprise Linux release 9.2 (Plow)", z::GetOSDescription(sources));

    // The value keeps its quotes, as the properties reader gives it.
    quorbel::test::WriteWholeFile(sources.osRelease, "NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    EXPECT_EQ("\"Debian GNU/Linux 12 (bookworm)\"", z::GetOSDescription(sources));

    FakeHelperProgram lsb(dir.Path(), "lsb_release");
    // Tab, space and line feed around the program's answer are trimmed, and the program is asked
    // with -d -s.
    lsb.SetAnswer("\tUbuntu 22.04.3 LTS \n");
    EXPECT_EQ("Ubuntu 22.04.3 LTS", z::GetOSDescription(sources));
    EXPECT_EQ((Args{"-d", "-s"}), lsb.Args());
}

TEST_F(OSDescription, UnusableSourcesAreSkipped)
{
    // A release tool that may not be run, one that prints only white space, an os-release
    // without the key and a folder in place of redhat-release: all give nothing.
    quorbel::test::WriteWholeFile(sources.lsbRelease, "#!/bin/sh\necho Never\n");
    ::chmod(sources.lsbRelease.c_str(), 0644);
    quorbel::test::WriteWholeFile(sources.osRelease, "NAME=Debian\n");
    Poco::File(sources.redhatRelease).createDirectory();
    // With every source unusable, the description falls back to the trimmed kernel release.
    EXPECT_EQ(Poco::trim(KernelRelease()), z::GetOSDescription(sources));

    // The blank answer shows that the program is run and its white-space-only output skipped, as
    // opposed to the run itself failing.
    Poco::File(sources.lsbRelease).remove();
    FakeHelperProgram blank(dir.Path(), "lsb_release");
    blank.SetAnswer(" \n");
    EXPECT_EQ(Poco::trim(KernelRelease()), z::GetOSDescription(sources));
    EXPECT_TRUE(blank.WasRun());
}

TEST_F(OSDescription, NoSourcesGiveTheKernelRelease)
{
    const std::string description = z::GetOSDescription(sources);
    // With no files at all the kernel release is the answer, and the test expects it to be
    // non-empty.
    EXPECT_EQ(Poco::trim(KernelRelease()), description);
    EXPECT_FALSE(description.empty());
}

// Fake desktop helpers alone on PATH, with a display that they ignore.
class Desktop : public ::testing::Test
{
protected:
    Desktop()
    {
        env.Set("PATH", bin.Path());
        env.Set("DISPLAY", ":97");
        env.Unset("WAYLAND_DISPLAY");
    }

    // Declared before env, so the environment is restored before the folder that PATH pointed to
    // is removed.
    TemporaryDirectory bin;
    ScopedEnvironment env;
};

TEST_F(Desktop, FileDialogsProposeFolderAndNameWithExtensionPatterns)
{
    FakeHelperProgram zenity(bin.Path(), "zenity");
    // The trailing line feed of the answer is dropped and its quotes are kept in the returned
    // path.
    zenity.SetAnswer("/home/someone/chosen 'file'.qdoc\n");

    z::FileDialogOptions options;
    options.extensions = {"qdoc", "xml"};
    options.fileName = "name.qdoc";
    EXPECT_EQ("/home/someone/chosen 'file'.qdoc", z::OpenFileDialog(options));
    // Open gets the bare file name and one filter holding all extensions as star patterns.
    EXPECT_EQ((Args{"--file-selection", "--title=Open File", "--filename=name.qdoc", "--file-filter=*.qdoc *.xml"}),
              zenity.Args());

    options.extensions.clear();
    options.directory = "/home/someone/My Documents";
    // Save joins directory and file name into one --filename argument with its spaces kept; with
    // no extensions no filter is passed.
    z::SaveFileDialog(options);
    EXPECT_EQ((Args{"--file-selection", "--title=Save File", "--save", "--confirm-overwrite",
                    "--filename=/home/someone/My Documents/name.qdoc"}),
              zenity.Args());

    // Exit status 1 with empty output gives an empty path from both dialogs.
    zenity.SetAnswer("");
    zenity.SetStatus(1);
    EXPECT_EQ("", z::OpenFileDialog(options));
    EXPECT_EQ("", z::SaveFileDialog(options));
}

TEST_F(Desktop, MessageBoxLogsTitleThenMessage)
{
    FakeHelperProgram zenity(bin.Path(), "zenity");
    CapturedLog log;
    // Besides showing the box through zenity, the call logs the title and the message as two
    // information lines.
    z::ShowMessageBox("Title", "The message");

    ASSERT_EQ(2u, log.messages.size());
    EXPECT_EQ("Title", log.messages[0].getText());
    EXPECT_EQ("The message", log.messages[1].getText());
    EXPECT_EQ(Poco::Message::PRIO_INFORMATION, log.messages[0].getPriority());
    EXPECT_EQ(Poco::Message::PRIO_INFORMATION, log.messages[1].getPriority());
    EXPECT_EQ((Args{"--info", "--no-markup", "--title=Title", "--text=The message"}), zenity.Args());
}

TEST_F(Desktop, OpenURLHandsTheAddressOverAsOneArgumentWithoutWaiting)
{
    FakeHelperProgram xdgOpen(bin.Path(), "xdg-open");
    FakeHelperProgram browser(bin.Path(), "sensible-browser");
    // Hold keeps the fake running until Release, so the process can be inspected after OpenURL has
    // returned.
    xdgOpen.Hold();

    // Spaces, quotes and shell syntax must reach xdg-open untouched as one argument.
    const std::string url = "https://example.com/a b?q='x'&r=\"y\"#$(touch pwned)";
    z::OpenURL(url);
    ASSERT_TRUE(xdgOpen.WaitUntilRun());
    const int pid = xdgOpen.Pid();
    // Still held by the fake, so the call did not wait for it.
    const char state = ProcessState(pid);
    // The fake must still be running and not a zombie.
    EXPECT_TRUE(state != 0 && state != 'Z') << "state " << state;
    EXPECT_EQ(Args{url}, xdgOpen.Args());

    xdgOpen.Release();
    // Once released the child must disappear entirely, so it was reaped rather than left as a
    // zombie.
    EXPECT_TRUE(WaitFor([pid] { return ProcessState(pid) == 0; })) << "not reaped";
    EXPECT_FALSE(browser.WasRun());
}

TEST_F(Desktop, OpenURLFallsBackOnlyWhenXdgOpenCannotBeStarted)
{
    {
        // Only sensible-browser exists here, so starting xdg-open fails and the fallback gets the
        // address.
        FakeHelperProgram browser(bin.Path(), "sensible-browser");
        z::OpenURL("mailto:someone@example.com");
        ASSERT_TRUE(browser.WaitUntilRun());
        EXPECT_EQ(Args{"mailto:someone@example.com"}, browser.Args());
    }

    // A launcher that starts but fails is not a reason to try another one.
    TemporaryDirectory otherBin;
    env.Set("PATH", otherBin.Path());
    // This xdg-open starts and exits with status 3; OpenURL then neither tries the browser nor
    // logs anything.
    FakeHelperProgram failing(otherBin.Path(), "xdg-open");
    failing.SetStatus(3);
    FakeHelperProgram browser(otherBin.Path(), "sensible-browser");
    CapturedLog log;
    z::OpenURL("http://example.com/");
    ASSERT_TRUE(failing.WaitUntilRun());
    const int pid = failing.Pid();
    EXPECT_TRUE(WaitFor([pid] { return ProcessState(pid) == 0; }));
    EXPECT_FALSE(browser.WasRun());
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(Desktop, OpenURLWithoutLaunchersReportsTheError)
{
    // With no launcher on PATH the error goes to a message box through zenity and to the log,
    // title first, then text.
    FakeHelperProgram zenity(bin.Path(), "zenity");
    CapturedLog log;
    z::OpenURL("https://example.com/");

    ASSERT_EQ(2u, log.messages.size());
    EXPECT_EQ("Error", log.messages[0].getText());
    EXPECT_EQ("Cannot open web-browser for URL 'https://example.com/'", log.messages[1].getText());
    EXPECT_EQ((Args{"--info", "--no-markup", "--title=Error",
                    "--text=Cannot open web-browser for URL 'https://example.com/'"}),
              zenity.Args());
}

TEST_F(Desktop, OpenURLRefusesOtherSchemes)
{
    FakeHelperProgram xdgOpen(bin.Path(), "xdg-open");
    // None of these is accepted, including text without a colon or with a space in the scheme;
    // each logs one error naming the quoted address and starts nothing.
    for (const std::string url : {"javascript:alert(1)", "ftp://example.com/", "/etc/passwd", "--help", "",
                                  "http//no-colon", "ht tp://example.com/"})
    {
        CapturedLog log;
        z::OpenURL(url);
        ASSERT_EQ(1u, log.messages.size()) << url;
        EXPECT_EQ(Poco::Message::PRIO_ERROR, log.messages[0].getPriority());
        EXPECT_NE(std::string::npos, log.messages[0].getText().find("'" + url + "'"));
    }
    EXPECT_FALSE(xdgOpen.WasRun());

    // The scheme's case does not matter.
    z::OpenURL("HTTPS://example.com/");
    ASSERT_TRUE(xdgOpen.WaitUntilRun());
    EXPECT_EQ(Args{"HTTPS://example.com/"}, xdgOpen.Args());
}

class TempFile : public Desktop
{
protected:
    // TMPDIR points at a folder of the test's own, so the files made there can be inspected.
    TempFile() { env.Set("TMPDIR", tmp.Path()); }

    // The path behind the file address that xdg-open was given.
    std::string OpenedPath(FakeHelperProgram& xdgOpen)
    {
        EXPECT_TRUE(xdgOpen.WaitUntilRun());
        const Args args = xdgOpen.Args();
        EXPECT_EQ(1u, args.size());
        const Poco::URI uri(args.at(0));
        EXPECT_EQ("file", uri.getScheme());
        // Drops the fake's argument record so that the next run's arguments are read fresh.
        Poco::File(xdgOpen.Path() + ".args").remove();
        return uri.getPath();
    }

    TemporaryDirectory tmp;
};

TEST_F(TempFile, WritesAPrivateFileOnceAndOpensIt)
{
    FakeHelperProgram xdgOpen(bin.Path(), "xdg-open");
    // Quotes, shell syntax, # and ? must survive as the file name itself, so the URI's path has to
    // decode back to it.
    const std::string name = "notes 'a' \"b\" $(touch pwned) #1?.txt";

    z::OpenInTempFile(name, "first text");
    const std::string path = OpenedPath(xdgOpen);
    EXPECT_EQ("first text", quorbel::test::ReadWholeFile(path));
    const Poco::Path where(path);
    EXPECT_EQ(name, where.getFileName());
    // In a folder of our own inside TMPDIR.
    const std::string folder = where.parent().toString();
    EXPECT_EQ(tmp.Path() + "/", Poco::Path(folder).parent().toString());
    struct stat info = {};
    // lstat, not stat, so a symbolic link at either path would fail the mode and type checks.
    ASSERT_EQ(0, ::lstat(folder.c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);
    ASSERT_EQ(0, ::lstat(path.c_str(), &info));
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(0600u, info.st_mode & 0777);

    // The same name again keeps the first text.
    z::OpenInTempFile(name, "second text");
    EXPECT_EQ(path, OpenedPath(xdgOpen));
    EXPECT_EQ("first text", quorbel::test::ReadWholeFile(path));
}

TEST_F(TempFile, KeepsOnlyTheBaseName)
{
    FakeHelperProgram xdgOpen(bin.Path(), "xdg-open");
    // Directory parts are dropped, so the file lands in the private folder, not two levels up.
    z::OpenInTempFile("../../elsewhere/report.txt", "text");
    const Poco::Path opened(OpenedPath(xdgOpen));
    EXPECT_EQ("report.txt", opened.getFileName());
    EXPECT_EQ(tmp.Path() + "/", opened.parent().parent().toString());

    // Names that are empty, dot entries, end in a slash, step upward or hold a NUL byte are
    // refused before anything runs; the explicit length 8 keeps the NUL inside the string.
    for (const std::string& bad : std::vector<std::string>{"", ".", "..", "folder/", "a/..", std::string("nul\0byte", 8)})
        EXPECT_THROW(z::OpenInTempFile(bad, "text"), Poco::InvalidArgumentException) << bad;
    EXPECT_FALSE(xdgOpen.WasRun());
}

TEST_F(TempFile, AnUnusableTemporaryFolderRaisesAFileError)
{
    // A TMPDIR that does not exist makes the call throw a file error.
    env.Set("TMPDIR", tmp.File("missing"));
    EXPECT_THROW(z::OpenInTempFile("a.txt", "text"), Poco::FileException);
}

// Runs again in a process of its own (this test program, filtered to this test), which makes a
// file and ends normally; the file must be gone afterwards.
TEST_F(TempFile, FilesAreRemovedWhenTheProcessEnds)
{
    // Set only in the child run, which makes a file and returns, leaving its removal to process
    // exit.
    const char* childTmp = std::getenv("QUORBEL_TEMP_FILE_CHILD");
    if (childTmp != nullptr)
    {
        env.Set("TMPDIR", childTmp);
        FakeHelperProgram xdgOpen(bin.Path(), "xdg-open");
        z::OpenInTempFile("kept-until-exit.txt", "text");
        EXPECT_EQ("text", quorbel::test::ReadWholeFile(OpenedPath(xdgOpen)));
        return;
    }

    // The buffer is zeroed and one byte is held back, since readlink adds no terminator.
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    env.Set("QUORBEL_TEMP_FILE_CHILD", tmp.Path());
    Poco::Pipe output;
    // stdout and stderr share one pipe, whose text is shown if the child fails.
    Poco::ProcessHandle child = Poco::Process::launch(
        self, {"--gtest_filter=TempFile.FilesAreRemovedWhenTheProcessEnds"}, nullptr, &output, &output);
    Poco::PipeInputStream in(output);
    std::string text;
    Poco::StreamCopier::copyToString(in, text);
    // The child's exit status carries its own test result.
    ASSERT_EQ(0, child.wait()) << text;
    // The child made its file, or it would have failed; nothing of it is left in TMPDIR.
    std::vector<std::string> left;
    Poco::File(tmp.Path()).list(left);
    EXPECT_TRUE(left.empty()) << left.size() << " entries left\n" << text;
}

TEST(Platform, PreventSleepOnlyWarns)
{
    CapturedLog log;
    // Turning sleep prevention off and edit mode on are silent; only asking to prevent sleep logs
    // the not-implemented line, at information level.
    z::SetPreventSleep(false);
    z::SetPlatformEditMode(true);
    EXPECT_TRUE(log.messages.empty());
    z::SetPreventSleep(true);
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ("WARNING: 'SetPreventSleep': Function not implemented on platform!", log.messages[0].getText());
    EXPECT_EQ(Poco::Message::PRIO_INFORMATION, log.messages[0].getPriority());
}

TEST(Platform, ClipboardNeedsACurrentRenderContext)
{
    // Without a current render context both calls fail and leave the output string alone.
    ASSERT_EQ(nullptr, z::RenderContext::GetCurrent());
    std::string text = "unchanged";
    EXPECT_FALSE(z::GetClipboardText(text));
    EXPECT_EQ("unchanged", text);
    EXPECT_FALSE(z::SetClipboardText("text"));
}

// An X client of its own that owns the clipboard with the given text until it is stopped:
// python3 driving GLFW through ctypes.
class ForeignClipboardOwner
{
public:
    explicit ForeignClipboardOwner(const std::string& text)
    {
        // The script takes the clipboard, prints ready, then keeps handling events so it can
        // answer requests for the text, until its standard input becomes readable.
        const std::string script =
            "import ctypes, select, sys\n"
            "glfw = ctypes.CDLL('libglfw.so.3')\n"
            "glfw.glfwCreateWindow.restype = ctypes.c_void_p\n"
            "glfw.glfwSetClipboardString.argtypes = [ctypes.c_void_p, ctypes.c_char_p]\n"
            "glfw.glfwWaitEventsTimeout.argtypes = [ctypes.c_double]\n"
            "assert glfw.glfwInit()\n"
            "glfw.glfwWindowHint(0x00020004, 0)\n"
            "glfw.glfwWindowHint(0x00022001, 0)\n"
            "window = glfw.glfwCreateWindow(64, 64, b'owner', None, None)\n"
            "assert window\n"
            "glfw.glfwSetClipboardString(window, bytes.fromhex(sys.argv[1]))\n"
            "glfw.glfwPollEvents()\n"
            "print('ready', flush=True)\n"
            "while not select.select([sys.stdin], [], [], 0)[0]:\n"
            "    glfw.glfwWaitEventsTimeout(0.02)\n";
        // Hex keeps every byte intact on the command line: each byte becomes its high nibble then
        // its low nibble, so 0xE2 gives e2.
        std::string hex;
        for (unsigned char c : text)
        {
            static const char digits[] = "0123456789abcdef";
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
        handle = std::make_unique<Poco::ProcessHandle>(
            Poco::Process::launch("/usr/bin/python3", {"-c", script, hex}, &input, &output, nullptr));
        Poco::PipeInputStream in(output);
        // Blocks until the script reports; if Python or GLFW fails, the line differs and Ready is
        // false.
        std::getline(in, firstLine);
    }

    ~ForeignClipboardOwner()
    {
        // Closing the script's input makes select see end of file, which ends its loop; wait then
        // reaps the process.
        input.close();
        handle->wait();
    }

    bool Ready() const { return firstLine == "ready"; }

private:
    Poco::Pipe input;
    Poco::Pipe output;
    std::unique_ptr<Poco::ProcessHandle> handle;
    std::string firstLine;
};

// GLFW on a private X server, a hidden window and a render context current on this thread
// whose "window" property holds the window's handle.
class Clipboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quorbel::test::RequirePrivateXServer();
        ASSERT_EQ(GLFW_TRUE, glfwInit());
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
        window = glfwCreateWindow(64, 64, "clipboard", nullptr, nullptr);
        ASSERT_NE(nullptr, window);
        // The window handle travels as a 64-bit integer property.
        context.properties["window"] = static_cast<Poco::UInt64>(reinterpret_cast<std::uintptr_t>(window));
        z::RenderContext::SetCurrent(&context);
    }

    void TearDown() override
    {
        // The current context is cleared before the window it names is destroyed.
        z::RenderContext::SetCurrent(nullptr);
        if (window)
            glfwDestroyWindow(window);
        glfwTerminate();
    }

    GLFWwindow* window = nullptr;
    quorbel::test::RecordingRenderContext context{nullptr, {}, std::make_shared<quorbel::test::Journal>()};
};

TEST_F(Clipboard, TextGoesRoundWithLineFeeds)
{
    // CR LF and a lone CR both come back as LF.
    EXPECT_TRUE(z::SetClipboardText("one\r\ntwo\rthree\nfour"));
    std::string text;
    EXPECT_TRUE(z::GetClipboardText(text));
    EXPECT_EQ("one\ntwo\nthree\nfour", text);
}

TEST_F(Clipboard, EmptyClipboardGivesNothing)
{
    std::string text = "unchanged";
    // With no owner of the clipboard, reading fails and leaves the string as it was.
    EXPECT_FALSE(z::GetClipboardText(text));
    EXPECT_EQ("unchanged", text);
}

TEST_F(Clipboard, ForeignTextComesBackWithLineFeeds)
{
    // Text from another client is converted the same way, with multi-byte UTF-8 and the trailing
    // line feed kept.
    ForeignClipboardOwner owner("line one\r\nline two\rline three \xe2\x82\xac\n");
    ASSERT_TRUE(owner.Ready());
    std::string text;
    EXPECT_TRUE(z::GetClipboardText(text));
    EXPECT_EQ("line one\nline two\nline three \xe2\x82\xac\n", text);
}

}
