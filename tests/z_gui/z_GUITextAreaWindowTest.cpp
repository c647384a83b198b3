// A text area and two text fields in a real window driven by xdotool: typing, selecting, undo
// through the Edit shortcuts as the application binds them, Tab between the fields, Enter
// committing once, the clipboard both ways with xclip, and the wheel; the frame read back for
// the keyword colour, the selection band, the caret and the gutter.
#include "GUIWindowTestSupport.h"
#include "z_GUITextArea.h"
#include "z_GUITextField.h"
#include "z_KeyName.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"
#include "z_Platform.h"
#include "z_SyntaxHighlightingLua.h"

#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>

#include <poll.h>

#include <string>
#include <vector>

namespace
{

using quorbel::test::Picture;
using z::ColorRGBA;

class GUITextAreaWindow : public quorbel::test::GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        gui->backgroundColor = ColorRGBA(0.0f, 0.0f, 0.4f, 1.0f);
        area = new z::GUITextArea();
        area->SetFrame({10.0f, 10.0f, 300.0f, 150.0f});
        area->SetShowLineNumbers(true);
        area->SetSyntaxHighlighting(&lua);
        area->caretColor = ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f);
        area->selectionColor = ColorRGBA(0.0f, 0.0f, 1.0f, 0.6f);
        area->name = "area";
        gui->AddView(area);
        area->release();
        for (int i = 0; i < 2; ++i)
        {
            fields[i] = new z::GUITextField();
            fields[i]->SetFrame({10.0f + 150.0f * static_cast<float>(i), 180.0f, 140.0f, 24.0f});
            fields[i]->name = i == 0 ? "A" : "B";
            fields[i]->changedEvent.AddHandler(FieldHandler(this, &GUITextAreaWindow::OnFieldChanged));
            gui->AddView(fields[i]);
            fields[i]->release();
        }
        // The application's Edit menu: its shortcuts post the Edit commands to the focus view,
        // and its clipboard handler hands copied text to the window system.
        queue.AddHandler(
            z::NotificationHandler<GUITextAreaWindow, z::ClipboardNotification>(this, &GUITextAreaWindow::OnClipboard));
        app->SetNotificationQueue(&queue);
        for (const char* letter : {"z", "c", "v"})
            display->AddShortcutHandler(z::Shortcut(true, false, false, z::GetKeyFromName(letter, letter[0] - 32)),
                                        ShortcutHandler(this, &GUITextAreaWindow::OnShortcut));
        Frame();
    }

    void TearDown() override
    {
        for (const char* letter : {"z", "c", "v"})
            display->RemoveShortcutHandler(z::Shortcut(true, false, false, z::GetKeyFromName(letter, letter[0] - 32)),
                                           ShortcutHandler(this, &GUITextAreaWindow::OnShortcut));
        app->SetNotificationQueue(nullptr);
        for (z::GUITextField* field : fields)
            field->changedEvent.RemoveHandler(FieldHandler(this, &GUITextAreaWindow::OnFieldChanged));
        GUIWindowTest::TearDown();
    }

    using FieldHandler = z::EventHandler<GUITextAreaWindow, z::VoidEventArg>;
    using ShortcutHandler = z::EventHandler<GUITextAreaWindow, z::Shortcut>;

    bool OnFieldChanged(const void* sender, const z::VoidEventArg&)
    {
        auto* field = static_cast<z::GUITextField*>(const_cast<void*>(sender));
        changes.push_back(field->name + ":" + field->GetText());
        return false;
    }

    bool OnShortcut(const void*, const z::Shortcut& shortcut)
    {
        const int key = shortcut.GetKey();
        if (key == z::GetKeyFromName("z", 'Z'))
        {
            z::UndoNotification undo;
            gui->HandleEditNotification(&undo);
        }
        else if (key == z::GetKeyFromName("c", 'C'))
        {
            z::ClipboardNotification copy(0, "");
            gui->HandleEditNotification(&copy);
        }
        else if (key == z::GetKeyFromName("v", 'V'))
        {
            std::string text;
            if (z::GetClipboardText(text))
            {
                z::ClipboardNotification paste(1, text);
                gui->HandleEditNotification(&paste);
            }
        }
        return true;
    }

    void OnClipboard(z::ClipboardNotification* notification)
    {
        if (notification->GetOperation() == 0)
            z::SetClipboardText(notification->GetText());
    }

    void Pump(int n = 3)
    {
        for (int i = 0; i < n; ++i)
        {
            glfwWaitEventsTimeout(0.02);
            Frame();
            queue.Dispatch();
        }
    }

    // Runs a tool while the frames go on, so that it can talk to this window (the clipboard's
    // owner answers from the frame loop); its output, or "<failed>".
    std::string RunPumping(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& input = {})
    {
        Poco::Pipe in;
        Poco::Pipe out;
        Poco::ProcessHandle process = Poco::Process::launch(program, arguments, &in, &out, nullptr);
        {
            Poco::PipeOutputStream stream(in);
            stream << input;
        }
        in.close(Poco::Pipe::CLOSE_WRITE);
        const double end = glfwGetTime() + 20.0;
        int status = -1;
        while (true)
        {
            int waited = 0;
            if (waitpid(process.id(), &waited, WNOHANG) == process.id())
            {
                status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
                break;
            }
            if (glfwGetTime() > end)
            {
                Poco::Process::kill(process);
                process.wait();
                break;
            }
            Pump(1);
        }
        if (status != 0)
            return "<failed>";
        // xclip -i leaves a child serving the selection, which keeps the pipe open: read
        // only what the finished tool wrote.
        std::string output;
        char buffer[4096];
        for (;;)
        {
            pollfd fd{out.readHandle(), POLLIN, 0};
            if (poll(&fd, 1, 0) <= 0)
                break;
            const int n = out.readBytes(buffer, sizeof(buffer));
            if (n <= 0)
                break;
            output.append(buffer, static_cast<std::size_t>(n));
        }
        return output;
    }

    glm::vec2 Root(const glm::vec2& p) const { return area->ConvertToRoot(p); }

    z::SyntaxHighlightingLua lua;
    z::NotificationQueue queue;
    z::GUITextArea* area = nullptr;
    z::GUITextField* fields[2] = {};
    std::vector<std::string> changes;
};

}

TEST_F(GUITextAreaWindow, TypingSelectingUndoClipboardFocusAndWheel)
{
    const std::string window = WindowID("Quorbel GUI test");
    ASSERT_FALSE(window.empty());

    // Typing into the area, with its keys for the line break and the selection.
    Click(150.0f, 60.0f);
    ASSERT_EQ(gui->GetFocus(), area);
    ASSERT_TRUE(XDoTool({"type", "--window", window, "--delay", "20", "local x = 1"}));
    ASSERT_TRUE(XDoTool({"key", "--window", window, "Return"}));
    ASSERT_TRUE(XDoTool({"type", "--window", window, "--delay", "20", "return x"}));
    EXPECT_EQ(area->GetText(), "local x = 1\nreturn x\n");
    ASSERT_TRUE(XDoTool({"key", "--window", window, "shift+Home"}));
    EXPECT_EQ(area->GetSelectedText(), "return x");

    // The frame: the keyword's colour in the first word's box, the selection band, the caret
    // (solid right after input) and the gutter.
    const Picture picture = Capture();
    std::filesystem::create_directories(QUORBEL_TEST_ARTIFACTS_DIR);
    picture.Save(std::string(QUORBEL_TEST_ARTIFACTS_DIR) + "/text-area-window.png");
    const float step = area->lineStep;
    const glm::vec2 text = Root({area->textRect.x, area->textRect.y});
    int yellow = 0;
    for (int y = int(text.y); y < int(text.y + step); ++y)
        for (int x = int(text.x); x < int(text.x + 25.0f); ++x)
        {
            const ColorRGBA c = picture.At(x, y);
            yellow += c.r > 0.7f && c.g > 0.7f && c.b < 0.35f ? 1 : 0;
        }
    EXPECT_GT(yellow, 5) << "no keyword colour in the first word";
    // Between the glyphs of the selected "return x" the band shows.
    int band = 0;
    for (int x = int(text.x); x < int(text.x + 40.0f); ++x)
    {
        const ColorRGBA c = picture.At(x, int(text.y + step * 1.5f));
        band += c.b > c.r + 0.3f && c.b > 0.4f ? 1 : 0;
    }
    EXPECT_GT(band, 5) << "no selection band";
    const glm::vec2 caret =
        Root({area->textRect.x + area->scrollOffset.x + area->caretX, area->textRect.y + area->caretY});
    bool green = false;
    for (int dx = -1; dx <= 1 && !green; ++dx)
    {
        const ColorRGBA c = picture.At(int(caret.x) + dx, int(caret.y + step * 0.5f));
        green = c.g > 0.8f && c.r < 0.3f;
    }
    EXPECT_TRUE(green) << "no caret";
    // The input method's window is told the caret's lower-left corner.
    EXPECT_NEAR(display->textInputPosition.x, caret.x, 1.5);
    EXPECT_NEAR(display->textInputPosition.y, caret.y + area->lineHeight, 1.5);
    EXPECT_GE(area->textRect.x - area->frame.x - area->padding.left, 30.0f);
    const ColorRGBA gutter = picture.At(int(Root({area->frame.x, 0.0f}).x) + 2, int(text.y + step * 3.0f));
    const ColorRGBA body = picture.At(int(text.x) + 200, int(text.y + step * 3.0f));
    EXPECT_LT(gutter.r + gutter.g + gutter.b, body.r + body.g + body.b) << "no darker gutter";

    // Copy to the window system's clipboard, where xclip reads it.
    ASSERT_TRUE(XDoTool({"key", "--window", window, "ctrl+c"}));
    Pump();
    EXPECT_EQ(RunPumping("xclip", {"-selection", "clipboard", "-o"}), "return x");
    // Another program's clipboard text pasted over the selection, then undone.
    EXPECT_EQ(RunPumping("xclip", {"-selection", "clipboard", "-i"}, "print(x)"), "");
    ASSERT_TRUE(XDoTool({"key", "--window", window, "ctrl+v"}));
    Pump();
    EXPECT_EQ(area->GetText(), "local x = 1\nprint(x)\n");
    ASSERT_TRUE(XDoTool({"key", "--window", window, "ctrl+z"}));
    Pump();
    EXPECT_EQ(area->GetText(), "local x = 1\n\n");
    ASSERT_TRUE(XDoTool({"key", "--window", window, "ctrl+z"}));
    Pump();
    EXPECT_EQ(area->GetText(), "local x = 1\nreturn x\n");

    // The area keeps Tab; between the fields Tab moves the focus and Enter commits once.
    ASSERT_TRUE(XDoTool({"key", "--window", window, "Tab"}));
    EXPECT_EQ(gui->GetFocus(), area);
    Click(60.0f, 192.0f);
    ASSERT_EQ(gui->GetFocus(), fields[0]);
    ASSERT_TRUE(XDoTool({"type", "--window", window, "--delay", "20", "12"}));
    ASSERT_TRUE(XDoTool({"key", "--window", window, "Tab"}));
    ASSERT_EQ(gui->GetFocus(), fields[1]);
    ASSERT_TRUE(XDoTool({"type", "--window", window, "--delay", "20", "ok"}));
    ASSERT_TRUE(XDoTool({"key", "--window", window, "Return", "Return"}));
    EXPECT_EQ(changes, (std::vector<std::string>{"A:12", "B:ok"}));
    EXPECT_TRUE(area->GetText().find("return x") != std::string::npos);

    // The wheel over an area whose text overflows scrolls it.
    std::string lines;
    for (int i = 0; i < 60; ++i)
        lines += "line " + std::to_string(i) + "\n";
    area->SetText(lines);
    Frame(3);
    ASSERT_EQ(area->scrollOffset.y, 0.0f);
    // The display reads the pointer position through the test's window calls.
    MoveTo(150.0f, 80.0f);
    ASSERT_TRUE(XDoTool({"mousemove", "--window", window, "150", "80", "click", "5", "click", "5"}));
    Frame(2);
    EXPECT_LT(area->scrollOffset.y, 0.0f);
}

// A fast typist's keys and characters land in one poll: each view applies them in the order typed.
TEST_F(GUITextAreaWindow, KeysAndTextOfOneFrameEditInTheOrderTyped)
{
    struct Case
    {
        z::GUIView* view;
        std::string expected;
    };
    // The area ends every line it holds with a line break.
    const Case cases[] = {{fields[0], "Xabcdefgy"}, {area, "Xabcdefg\ny\n"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.view->name);
        gui->SetFocus(c.view);
        Frame();
        for (const char letter : std::string("abcdefgh"))
            Type(static_cast<unsigned char>(letter));
        KeyPress(GLFW_KEY_HOME);
        Type('X');
        for (int key : {GLFW_KEY_END, GLFW_KEY_BACKSPACE, GLFW_KEY_ENTER})
            KeyPress(key);
        Type('y');
        Frame();
        EXPECT_EQ(dynamic_cast<z::GUITextResponder*>(c.view)->GetText(), c.expected);
    }
    // Return committed the field's text at its place; the focus moving on committed the rest.
    EXPECT_EQ(changes, (std::vector<std::string>{"A:Xabcdefg", "A:Xabcdefgy"}));
}
