/*
 * Checks how the desktop open, save and message dialogs run an external helper, using fake zenity
 * and kdialog programs placed in a folder that is the only PATH entry. Each test compares the
 * exact argument list the helper received, checks that chosen paths come back unchanged, and that
 * no dialog runs without a display or a helper.
 */
#include "z_DesktopDialogs.h"

#include "TemporaryDirectory.h"
#include "z_FakeHelperProgram.h"

#include <Poco/File.h>

#include <gtest/gtest.h>

namespace
{

using quorbel::test::FakeHelperProgram;
using quorbel::test::ScopedEnvironment;
using quorbel::test::TemporaryDirectory;
using Args = std::vector<std::string>;

// A folder with nothing but the fake helpers on PATH, and a display that the fakes ignore.
class DesktopDialogs : public ::testing::Test
{
protected:
    DesktopDialogs()
    {
        // PATH holds only the fakes' folder, so only helpers a test creates can be found;
        // WAYLAND_DISPLAY is removed so the X display alone decides whether a dialog may run.
        env.Set("PATH", bin.Path());
        env.Set("DISPLAY", ":97");
        env.Unset("WAYLAND_DISPLAY");
    }

    TemporaryDirectory bin;
    ScopedEnvironment env;
};

// A name that breaks any command line built by pasting it into a shell.
const std::string kAwkwardName = "my file 'one' \"two\" $(touch pwned) `id`;.txt";

TEST_F(DesktopDialogs, ZenityFileDialogsGetOneArgumentPerOption)
{
    FakeHelperProgram zenity(bin.Path(), "zenity");
    struct Case
    {
        bool save;
        std::string proposed;
        Args patterns;
        Args expected;
    };
    // Each option carries its value in a single argument, so spaces, quotes and $(...) in the name
    // reach zenity untouched; an empty proposed name or pattern list drops its option, and saving
    // adds --save and --confirm-overwrite.
    const Case cases[] = {
        {false, "/docs/" + kAwkwardName, {"*.qdoc", "*.xml"},
         {"--file-selection", "--title=Open File", "--filename=/docs/" + kAwkwardName, "--file-filter=*.qdoc *.xml"}},
        {false, "", {}, {"--file-selection", "--title=Open File"}},
        {true, "-starts-with-dash", {"*.qdoc"},
         {"--file-selection", "--title=Save File", "--save", "--confirm-overwrite", "--filename=-starts-with-dash",
          "--file-filter=*.qdoc"}},
    };
    for (const Case& c : cases)
    {
        const std::string title = c.save ? "Save File" : "Open File";
        if (c.save)
            z::DesktopSaveFileDialog(title, c.proposed, c.patterns);
        else
            z::DesktopOpenFileDialog(title, c.proposed, c.patterns);
        EXPECT_EQ(c.expected, zenity.Args()) << c.proposed;
    }
}

TEST_F(DesktopDialogs, ChosenPathComesBackExactlyAndCancelGivesNothing)
{
    FakeHelperProgram zenity(bin.Path(), "zenity");
    const std::string chosen = "/home/someone/" + kAwkwardName;
    // The trailing newline of the helper's answer is stripped from the returned path.
    zenity.SetAnswer(chosen + "\n");
    EXPECT_EQ(chosen, z::DesktopOpenFileDialog("Open File", "", {}));
    EXPECT_EQ(chosen, z::DesktopSaveFileDialog("Save File", "", {}));
    // No file named pwned appears, so the $(touch pwned) in the name was never run by a shell.
    EXPECT_FALSE(Poco::File("pwned").exists());

    // zenity's cancel: status 1 and no output.
    zenity.SetAnswer("");
    zenity.SetStatus(1);
    EXPECT_EQ("", z::DesktopOpenFileDialog("Open File", "", {}));
    EXPECT_EQ("", z::DesktopSaveFileDialog("Save File", "", {}));
}

TEST_F(DesktopDialogs, KDialogIsUsedWhenZenityIsMissing)
{
    FakeHelperProgram kdialog(bin.Path(), "kdialog");
    kdialog.SetAnswer("/tmp/chosen file.qdoc\n");

    EXPECT_EQ("/tmp/chosen file.qdoc", z::DesktopOpenFileDialog("Open File", "/docs/a b.qdoc", {"*.qdoc", "*.xml"}));
    // kdialog takes the title and the mode as separate arguments, then the start path, then the
    // patterns joined by spaces.
    EXPECT_EQ((Args{"--title", "Open File", "--getopenfilename", "/docs/a b.qdoc", "*.qdoc *.xml"}), kdialog.Args());

    z::DesktopSaveFileDialog("Save File", "", {"*.qdoc"});
    // An empty proposed name becomes '.', and below a name starting with a dash gets a ./ prefix
    // so kdialog cannot read it as an option; with no patterns no filter argument is passed.
    EXPECT_EQ((Args{"--title", "Save File", "--getsavefilename", ".", "*.qdoc"}), kdialog.Args());

    z::DesktopSaveFileDialog("Save File", "-name", {});
    EXPECT_EQ((Args{"--title", "Save File", "--getsavefilename", "./-name"}), kdialog.Args());

    z::DesktopMessageBox("Title", "-message");
    // The message text, even one starting with a dash, follows --msgbox unchanged.
    EXPECT_EQ((Args{"--title", "Title", "--msgbox", "-message"}), kdialog.Args());
}

TEST_F(DesktopDialogs, ZenityMessageBoxShowsTheTextAsPlainText)
{
    FakeHelperProgram zenity(bin.Path(), "zenity");
    z::DesktopMessageBox("Error", "<b>not bold</b> C:\\new $(id)");
    // --no-markup keeps the tags as literal text, and the backslash in the text is doubled inside
    // --text.
    EXPECT_EQ((Args{"--info", "--no-markup", "--title=Error", "--text=<b>not bold</b> C:\\\\new $(id)"}), zenity.Args());
}

TEST_F(DesktopDialogs, NothingIsShownWithoutADisplayOrAHelper)
{
    // No helper is on PATH yet: the open dialog returns empty and the message box does nothing.
    EXPECT_EQ("", z::DesktopOpenFileDialog("Open File", "", {}));
    z::DesktopMessageBox("Title", "message");

    FakeHelperProgram zenity(bin.Path(), "zenity");
    zenity.SetAnswer("/tmp/x\n");
    // With a helper but no DISPLAY, no dialog runs and the helper is never started.
    env.Unset("DISPLAY");
    EXPECT_EQ("", z::DesktopOpenFileDialog("Open File", "", {}));
    EXPECT_EQ("", z::DesktopSaveFileDialog("Save File", "", {}));
    z::DesktopMessageBox("Title", "message");
    EXPECT_FALSE(zenity.WasRun());

    // A Wayland display alone is enough to run the helper again.
    env.Set("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_EQ("/tmp/x", z::DesktopOpenFileDialog("Open File", "", {}));
}

}
