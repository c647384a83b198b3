// The real application object in this process: started as the program starts it (back ends
// probed, the helper's queue installed, Init with a command line) and driven frame by frame as
// the program's loop drives it. One application object per process: every test runs alone.
#include "../../z/z_FakeHelperProgram.h"
#include "BVAboutView.h"
#include "BVConnectionsOSCView.h"
#include "BVConnectionsView.h"
#include "BVControl.h"
#include "BVControlSurfaceView.h"
#include "BVDialogComments.h"
#include "BVDialogMappingOverview.h"
#include "BVDocument.h"
#include "BVDocumentLoader.h"
#include "BVEditorControlSurfaceView.h"
#include "BVEditorDocumentView.h"
#include "BVEditorPanel.h"
#include "BVEditorPanelControl.h"
#include "BVEditorPanelScript.h"
#include "BVEditorToolbarView.h"
#include "BVEditorView.h"
#include "BVExportNotification.h"
#include "BVFileMenuNotification.h"
#include "BVGroupNotification.h"
#include "BVLogView.h"
#include "BVMappingOverviewDialogNotification.h"
#include "BVMenubar.h"
#include "BVMessageClipboardNotification.h"
#include "BVOSCConnectionView.h"
#include "BVOSCMessageDesc.h"
#include "BVOpenDocuments.h"
#include "BVOptionsGeneralView.h"
#include "BVOptionsLogView.h"
#include "BVScriptLogView.h"
#include "BVSelectNoneNotification.h"
#include "BVSelection.h"
#include "BVStockBrowserView.h"
#include "BVStockLayouts.h"
#include "BVUpdater.h"
#include "Brev.h"
#include "BrevTestInstance.h"
#include "LogCapture.h"
#include "LogViewLines.h"
#include "NotificationHelperImpl.h"
#include "Picture.h"
#include "PrivateXServer.h"
#include "RenderBackEnds.h"
#include "TemporaryDirectory.h"
#include "ToolRun.h"

#include "z_Config.h"
#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUIDialog.h"
#include "z_GUIDialogAlert.h"
#include "z_GUIDialogPreferences.h"
#include "z_GUIHyperlink.h"
#include "z_GUILabel.h"
#include "z_GUILogView.h"
#include "z_GUIMenu.h"
#include "z_GUIOSCLogView.h"
#include "z_GUIStepper.h"
#include "z_GUITabBar.h"
#include "z_GUITabPanel.h"
#include "z_GUITextArea.h"
#include "z_GUITextField.h"
#include "z_Key.h"
#include "z_KeyName.h"
#include "z_MIDI.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"
#include "z_PdrDisplay.h"
#include "z_Platform.h"
#include "z_RenderContext.h"

#include <Poco/Environment.h>
#include <Poco/File.h>
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>
#include <Poco/Thread.h>
#include <Poco/URI.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <tuple>

#include <sys/wait.h>

using namespace quorbel::test;

namespace
{

class BrevApp : public ::testing::Test, protected BrevTestInstance
{
protected:
    void SetUp() override { PrepareHome(home.Path()); }

    // Starts the application object with the command line after the program path.
    void Start(const std::vector<std::string>& arguments)
    {
        NotificationHelperImpl::Services services = NotificationHelperImpl::PlatformServices();
        if (answerSaveDialogs)
            services.saveFileDialog = [this](const z::FileDialogOptions&) {
                ++saveDialogs;
                if (saveAnswers.empty())
                    return std::string();
                const std::string answer = saveAnswers.front();
                saveAnswers.pop_front();
                return answer;
            };
        BrevTestInstance::Start(arguments, services);
    }

    static void Press(z::GUIDialogAlert* alert, z::GUIButton* button)
    {
        ASSERT_NE(alert, nullptr);
        alert->OnButtonClicked(button, false);
    }

    std::string WriteAutosave(int count)
    {
        std::vector<Poco::AutoPtr<BVDocument>> list;
        for (int i = 0; i < count; ++i)
            list.push_back(new BVDocument());
        const std::string path = home.File(".Quorbel/autosave.qrbl");
        EXPECT_TRUE(BVDocumentLoader::Instance()->SaveToXML(list, path, true));
        return path;
    }

    TemporaryDirectory home;
    std::deque<std::string> saveAnswers;
    int saveDialogs = 0;
    // False leaves the save dialog to the desktop's helper program, as in the program.
    bool answerSaveDialogs = true;
};

}

TEST_F(BrevApp, QuitOverThreeAutosavedDocumentsWalksDontSaveCancelAndACancelledSave)
{
    const std::string autosave = WriteAutosave(3);
    Start({autosave});
    Frame(2);
    // The start-up's new document, then the three autosaved ones, all modified.
    ASSERT_EQ(app->GetDocuments().size(), 4u);
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_TRUE(app->GetDocuments()[i]->IsModified());

    app->GetNotificationQueue().Enqueue(new z::QuitNotification(1));
    Frame();
    EXPECT_EQ(app->GetCurrentIndex(), 1u);
    ASSERT_NE(app->GetSaveChangesAlert(), nullptr);
    EXPECT_TRUE(app->GetSaveChangesAlert()->IsCurrentModal());

    // Don't Save moves on to the next modified document.
    Press(app->GetSaveChangesAlert(), app->GetSaveChangesAlert()->otherButton);
    Frame();
    EXPECT_FALSE(app->GetDocuments()[1]->IsModified());
    EXPECT_EQ(app->GetCurrentIndex(), 2u);
    EXPECT_EQ(app->GetOpenDocuments().GetPendingCloseMode(), BVOpenDocuments::CloseMode::QUIT);

    // Cancel ends the quit.
    Press(app->GetSaveChangesAlert(), app->GetSaveChangesAlert()->cancelButton);
    Frame();
    EXPECT_EQ(app->GetOpenDocuments().GetPendingCloseMode(), BVOpenDocuments::CloseMode::NONE);
    EXPECT_FALSE(helper->IsQuitting());

    // Save of a document without a file asks for one; cancelling that ends the quit too.
    app->GetNotificationQueue().Enqueue(new z::QuitNotification(1));
    Frame();
    EXPECT_EQ(app->GetCurrentIndex(), 2u);
    Press(app->GetSaveChangesAlert(), app->GetSaveChangesAlert()->okButton);
    Frame(3);
    EXPECT_EQ(saveDialogs, 1);
    EXPECT_EQ(app->GetOpenDocuments().GetPendingCloseMode(), BVOpenDocuments::CloseMode::NONE);
    EXPECT_FALSE(helper->IsQuitting());
    EXPECT_TRUE(app->GetDocuments()[2]->IsModified());

    // A later save goes through and must not finish the abandoned quit.
    const std::string saved = home.File("Documents/kept.qrbl");
    saveAnswers.push_back(saved);
    app->GetNotificationQueue().Enqueue(new BVFileMenuNotification(2));
    Frame(3);
    EXPECT_EQ(saveDialogs, 2);
    EXPECT_TRUE(Poco::File(saved).exists());
    EXPECT_FALSE(app->GetDocuments()[2]->IsModified());
    EXPECT_FALSE(helper->IsQuitting());
    // Autosaved documents never take the autosave file as their own.
    for (const auto& document : app->GetDocuments())
        EXPECT_NE(document->path, autosave);
}

// Text typed into the script editor or an inspector field, neither entered nor left: Save
// stores it and Close and Quit ask about it, as after the field lost the focus. A focused field
// that holds nothing new changes nothing.
TEST_F(BrevApp, TextStillBeingTypedIsSavedAndMakesCloseAndQuitAsk)
{
    Start({"--general.ui.editor=true", "--general.ui.scale=1", "--editor.panel.expand.script=true"});
    Frame(3);
    z::PdrDisplay* display = Brev::GetMainDisplay();
    ASSERT_NE(display, nullptr);
    z::GUI* gui = display->GetGUI();
    BVEditorPanel* panel = Brev::GetEditorView().GetEditorPanel();
    auto* script = dynamic_cast<BVEditorPanelScript*>(panel->GetSection(BVEditorPanel::SCRIPT));
    auto* inspector = dynamic_cast<BVEditorPanelControl*>(panel->GetSection(BVEditorPanel::CONTROL));
    ASSERT_TRUE(script != nullptr && inspector != nullptr);

    // As the window delivers them: one event per character, Return as a key.
    const auto type = [&](const std::string& text) {
        for (const char c : text)
        {
            if (c == '\n')
            {
                display->OnKeyDown(z::Key::ENTER, 0);
                display->OnKeyUp(z::Key::ENTER);
            }
            else
                display->textEvent.Notify(display, std::string(1, c));
            Frame();
        }
    };
    const auto press = [&](const char* name, int fallback) {
        const int key = z::GetKeyFromName(name, fallback);
        display->OnKeyDown(key, z::Modifier::CONTROL);
        display->OnKeyUp(key);
    };
    const auto asked = [this] {
        return app->GetSaveChangesAlert() != nullptr && app->GetSaveChangesAlert()->IsCurrentModal();
    };
    const auto savedProperty = [](const std::string& file, const std::string& key) {
        const auto documents = BVDocumentLoader::Instance()->LoadFromXMLFile(file);
        if (documents.size() != 1 || documents[0]->root->GetChildren().size() != 1)
            return std::string("?");
        return documents[0]->root->GetChildren()[0]->GetPropertyString(key, "");
    };

    struct Field
    {
        const char* name;
        z::GUITextResponder* view;
        const char* property;
        std::string typed;
        std::string stored;
    };
    const Field fields[] = {
        {"script", script->GetEditor(), "script", "k = 1\nq = 2", "k = 1\nq = 2"},
        {"name", inspector->nameField, "name", "lead", "lead"},
    };
    enum class Answer
    {
        NONE,
        SAVE,
        DONT_SAVE,
        CANCEL
    };
    struct Command
    {
        const char* name;
        const char* key;
        int fallback;
        bool typing;
        Answer answer;
        // What should come of it: a written file, a closed tab.
        bool writes;
        bool closes;
    };
    const Command commands[] = {
        {"save", "s", z::Key::S, true, Answer::NONE, true, false},
        {"close, don't save", "w", z::Key::W, true, Answer::DONT_SAVE, false, true},
        {"close, save", "w", z::Key::W, true, Answer::SAVE, true, true},
        {"quit, cancel", "q", z::Key::Q, true, Answer::CANCEL, false, false},
        {"close untouched", "w", z::Key::W, false, Answer::NONE, false, true},
    };

    int files = 0;
    for (const Field& f : fields)
        for (const Command& c : commands)
        {
            SCOPED_TRACE(std::string(f.name) + ", " + c.name);
            app->NewDocument();
            Poco::AutoPtr<BVDocument> document = Brev::GetDocument();
            Poco::AutoPtr<BVControl> fader =
                new BVControl(BVControlType::FADER, z::Rectangle<float>(60, 60, 80, 200), z::ColorRGBA(1, 0, 0, 1));
            document->root->AddChild(fader);
            document->StoreSavedState(false);
            document->selection.Add(fader);
            Frame(2);
            ASSERT_EQ(script->GetControl(), fader);
            ASSERT_TRUE(FramesUntil([&] { return f.view->IsShown(); }));
            gui->SetFocus(f.view);
            if (c.typing)
                type(f.typed);
            // Nothing has reached the document yet.
            const std::size_t steps = document->undoManager.GetStack().GetCount();
            ASSERT_FALSE(document->IsModified());
            const std::size_t caret = f.view->GetCaretIndex();
            const std::string shown = f.view->GetText();
            const std::size_t open = app->GetDocuments().size();
            const std::string file = home.File("Documents/typed" + std::to_string(++files) + ".qrbl");
            if (c.writes)
                saveAnswers.push_back(file);

            press(c.key, c.fallback);
            if (c.answer != Answer::NONE)
            {
                ASSERT_TRUE(FramesUntil(asked));
                EXPECT_EQ(fader->GetPropertyString(f.property, ""), f.stored);
                EXPECT_EQ(document->undoManager.GetStack().GetCount(), steps + 1);
                EXPECT_TRUE(document->IsModified());
                z::GUIDialogAlert* alert = app->GetSaveChangesAlert();
                Press(alert, c.answer == Answer::SAVE        ? alert->okButton
                             : c.answer == Answer::DONT_SAVE ? alert->otherButton
                                                             : alert->cancelButton);
            }
            ASSERT_TRUE(FramesUntil([&] {
                return app->GetDocuments().size() == (c.closes ? open - 1 : open) &&
                       Poco::File(file).exists() == c.writes;
            }));
            Frame(2);
            EXPECT_FALSE(asked());
            if (c.writes)
                EXPECT_EQ(savedProperty(file, f.property), f.stored);
            if (!c.closes && c.answer == Answer::NONE)
            {
                EXPECT_EQ(document->undoManager.GetStack().GetCount(), steps + 1);
                EXPECT_FALSE(document->IsModified());
                // The user goes on typing where they were.
                EXPECT_EQ(gui->GetFocus(), f.view);
                EXPECT_EQ(f.view->GetCaretIndex(), caret);
                EXPECT_EQ(f.view->GetText(), shown);
            }
            if (c.answer == Answer::CANCEL)
            {
                EXPECT_FALSE(helper->IsQuitting());
                EXPECT_EQ(app->GetOpenDocuments().GetPendingCloseMode(), BVOpenDocuments::CloseMode::NONE);
                // Out of the way of the next quit.
                document->StoreSavedState(false);
            }
        }
}

TEST_F(BrevApp, MidiInputCreateMakesAndRemovesTheVirtualPort)
{
    Start({"--midi.input.create=true"});
    Frame(2);
    z::MIDI* midi = z::MIDI::GetInstance();
    ASSERT_NE(midi, nullptr);
    EXPECT_NE(midi->FindVirtualInput("Quorbel"), nullptr);
    EXPECT_EQ(midi->FindVirtualOutput("Quorbel"), nullptr);

    app->GetConfig().Set("midi.input.create", false);
    app->GetConfig().Set("midi.output.create", true);
    Frame(2);
    EXPECT_EQ(midi->FindVirtualInput("Quorbel"), nullptr);
    EXPECT_NE(midi->FindVirtualOutput("Quorbel"), nullptr);
}

TEST_F(BrevApp, ToggleEditorSwitchesThePlayerAndStoresTheMode)
{
    Start({"--general.ui.editor=false"});
    Frame(2);
    EXPECT_FALSE(Brev::IsEditorActive());
    ASSERT_NE(Brev::GetPlayerView(), nullptr);
    EXPECT_TRUE(Brev::GetPlayerView()->GetFlag(0));
    EXPECT_FALSE(app->GetMenubar()->GetFlag(0));
    Brev::ToggleEditor();
    EXPECT_TRUE(Brev::IsEditorActive());
    EXPECT_FALSE(Brev::GetPlayerView()->GetFlag(0));
    EXPECT_TRUE(app->GetMenubar()->GetFlag(0));
    EXPECT_TRUE(app->GetConfig().Get<bool>("general.ui.editor", false));
}

// Loggers made before the switch (the connections' and discovery's children of "bv" and "z")
// follow it both ways.
TEST_F(BrevApp, DebugLoggingSwitchedAtRunTimeReachesEveryDescendantLogger)
{
    Start({"--general.debug=false"});
    Frame(2);
    LogCapture framework("z.DebugSwitchProbe.Child");
    LogCapture application("bv.DebugSwitchProbe");
    const auto debugAndCount = [&](const std::string& text) {
        Poco::Logger::get("z.DebugSwitchProbe.Child").debug(text);
        Poco::Logger::get("bv.DebugSwitchProbe").debug(text);
        return std::make_pair(framework.Lines().size(), application.Lines().size());
    };
    ASSERT_EQ(debugAndCount("before"), std::make_pair(std::size_t(0), std::size_t(0)));

    app->GetConfig().Set<bool>("general.debug", true);
    Frame(2);
    EXPECT_EQ(debugAndCount("on"), std::make_pair(std::size_t(1), std::size_t(1)));

    app->GetConfig().Set<bool>("general.debug", false);
    Frame(2);
    EXPECT_EQ(debugAndCount("off"), std::make_pair(std::size_t(1), std::size_t(1)));
    EXPECT_EQ(Poco::Logger::get("z.DebugSwitchProbe.Child").getLevel(), Poco::Message::PRIO_INFORMATION);
}

TEST_F(BrevApp, EditingRequestsActOnTheCurrentTabOnlyInEditorMode)
{
    Start({"--general.ui.editor=false"});
    Frame();
    Poco::AutoPtr<BVDocument> document = Brev::GetDocument();
    ASSERT_FALSE(document.isNull());
    Poco::AutoPtr<BVControl> left =
        new BVControl(BVControlType::FADER, z::Rectangle<float>(10, 10, 50, 50), z::ColorRGBA(1, 0, 0, 1));
    Poco::AutoPtr<BVControl> right =
        new BVControl(BVControlType::FADER, z::Rectangle<float>(100, 10, 50, 50), z::ColorRGBA(1, 0, 0, 1));
    left->GetOSCMessages().push_back(new BVOSCMessageDesc());
    document->root->AddChild(left);
    document->root->AddChild(right);
    document->selection.Add(left);
    document->selection.Add(right);
    z::NotificationQueue& queue = app->GetNotificationQueue();

    // Play mode: the requests change nothing.
    queue.Enqueue(new BVGroupNotification());
    queue.Enqueue(new BVMessageClipboardNotification(0, 0));
    queue.Enqueue(new BVSelectNoneNotification());
    queue.Enqueue(new z::DeleteNotification());
    Frame();
    EXPECT_EQ(document->root->GetChildren().size(), 2u);
    EXPECT_EQ(document->selection.GetControls().size(), 2u);

    Brev::ToggleEditor();
    ASSERT_TRUE(Brev::IsEditorActive());
    ASSERT_NE(Brev::GetEditorView().GetDocumentView(), nullptr);
    ASSERT_EQ(Brev::GetEditorView().GetDocumentView()->GetDocument(), document.get());
    // Copy the first control's messages, paste them onto the second.
    document->selection.Clear();
    document->selection.Add(left);
    queue.Enqueue(new BVMessageClipboardNotification(0, 0));
    Frame();
    document->selection.Clear();
    document->selection.Add(right);
    queue.Enqueue(new BVMessageClipboardNotification(1, 0));
    Frame();
    EXPECT_EQ(right->GetOSCMessages().size(), 1u);

    document->selection.Add(left);
    queue.Enqueue(new BVGroupNotification());
    Frame();
    ASSERT_EQ(document->root->GetChildren().size(), 1u);
    EXPECT_EQ(document->root->GetChildren()[0]->GetType(), BVControlType::GROUP);
    EXPECT_EQ(document->root->GetChildren()[0]->GetChildren().size(), 2u);

    queue.Enqueue(new BVSelectNoneNotification());
    Frame();
    EXPECT_TRUE(document->selection.GetControls().empty());

    // With no text view focused, select all, delete, undo and redo are the editor's.
    queue.Enqueue(new z::SelectAllNotification());
    Frame();
    EXPECT_EQ(document->selection.GetControls().size(), 1u);
    queue.Enqueue(new z::DeleteNotification());
    Frame();
    EXPECT_TRUE(document->root->GetChildren().empty());
    queue.Enqueue(new z::UndoNotification());
    Frame();
    EXPECT_EQ(document->root->GetChildren().size(), 1u);
    queue.Enqueue(new z::RedoNotification());
    Frame();
    EXPECT_TRUE(document->root->GetChildren().empty());
}

TEST_F(BrevApp, StockBrowserRowsOpenTheirLayoutAsNewDocuments)
{
    Start({});
    Frame();
    auto* browser = new BVStockBrowserView();
    const std::string fileName = BVStockLayouts::GetList().front().second;
    z::GUIView* row = browser->GetContentView()->children.front();
    const std::size_t before = app->GetDocuments().size();
    for (int i = 0; i < 2; ++i)
    {
        browser->SetVisible(true);
        browser->OnButton(row, false);
        EXPECT_FALSE(browser->GetFlag(z::GUIViewFlag::VISIBLE));
    }
    Frame();
    // Twice the same layout: two documents, neither with a file of its own yet.
    ASSERT_EQ(app->GetDocuments().size(), before + 2);
    EXPECT_EQ(app->GetDocuments().back()->path, app->GetDocPath() + "/" + fileName);
    EXPECT_TRUE(app->GetDocuments().back()->savedPath.empty());
    EXPECT_EQ(app->GetCurrentIndex(), before + 1);

    // Names are exact: another case or no extension opens nothing.
    std::string upper = fileName;
    upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])) == upper[0]
                                     ? std::tolower(static_cast<unsigned char>(upper[0]))
                                     : std::toupper(static_cast<unsigned char>(upper[0])));
    app->LoadStock(upper);
    app->LoadStock(fileName.substr(0, fileName.size() - 5));
    EXPECT_EQ(app->GetDocuments().size(), before + 2);
    browser->release();
}

TEST_F(BrevApp, ADocumentOnTheCommandLineOpensInTheFirstFrameBesideTheNewOne)
{
    Poco::AutoPtr<BVDocument> document(new BVDocument());
    const std::string path = home.File("Documents/given.qrbl");
    ASSERT_TRUE(BVDocumentLoader::Instance()->SaveToXML(document, path, true));
    Start({"--general.ui.editor=false", path});
    // Play mode from the start; the document waits for the first frame.
    EXPECT_FALSE(Brev::IsEditorActive());
    ASSERT_EQ(app->GetDocuments().size(), 1u);
    EXPECT_EQ(app->GetDocuments()[0]->GetTitle(), "Untitled");
    Frame();
    ASSERT_EQ(app->GetDocuments().size(), 2u);
    EXPECT_EQ(app->GetCurrentIndex(), 1u);
    EXPECT_EQ(Brev::GetDocument()->path, path);
    EXPECT_EQ(app->GetMainDisplay()->title, "Quorbel - given");
}

TEST_F(BrevApp, AWindowOffEveryMonitorComesBackAtTheDefaultPlace)
{
    std::ofstream(home.File(".Quorbel/app.cfg")) << "general.ui.window.position.x: 20000\n"
                                                    "general.ui.window.position.y: 20000\n"
                                                    "general.ui.window.size.width: 300\n"
                                                    "general.ui.window.size.height: 9000\n";
    Start({});
    Frame();
    EXPECT_EQ(app->GetMainDisplay()->size.width, 1024);
    EXPECT_EQ(app->GetMainDisplay()->size.height, 768);
}

class BrevUIScale : public BrevApp, public ::testing::WithParamInterface<std::tuple<std::string, float, double>>
{
};

TEST_P(BrevUIScale, ScalesTheGUIWithinOneToFive)
{
    const auto& [given, scale, stored] = GetParam();
    Start({"--general.ui.scale=" + given});
    Frame();
    EXPECT_FLOAT_EQ(app->GetMainDisplay()->GetGUI()->children.front()->scale, scale);
    EXPECT_DOUBLE_EQ(app->GetConfig().Get<double>("general.ui.scale", 0.0), stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrevUIScale,
                         ::testing::Values(std::make_tuple("0.5", 1.0f, 0.5), std::make_tuple("7", 5.0f, 5.0),
                                           std::make_tuple("1", 1.0f, 1.0), std::make_tuple("2.5", 2.5f, 2.5)));

TEST_F(BrevApp, TheStartUpCheckShowsTheUpdateButtonWhenAVersionIsNewer)
{
    Poco::Pipe out;
    Poco::ProcessHandle server = Poco::Process::launch(
        "/usr/bin/python3", {std::string(QUORBEL_TEST_DATA_DIR) + "/bvupdater/serve_feeds.py", "60"}, nullptr, &out,
        nullptr);
    int port = 0;
    Poco::PipeInputStream(out) >> port;
    app = new Brev();
    quorbel::ProbeRenderBackEnds();
    helper = new NotificationHelperImpl();
    app->SetNotificationQueue(helper->GetQueue());
    app->Init({"quorbel", "--general.update=true", "--general.update.interval=0",
               "--general.update.url=http://127.0.0.1:" + std::to_string(port) + "/newer/"});
    BVMenubar* bar = app->GetMenubarView();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->GetUpdateButton()->GetFlag(z::GUIViewFlag::VISIBLE));
    for (int i = 0; i < 400 && !bar->GetUpdateButton()->GetFlag(z::GUIViewFlag::VISIBLE); ++i)
    {
        Frame();
        Poco::Thread::sleep(25);
    }
    EXPECT_TRUE(bar->GetUpdateButton()->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_TRUE(app->GetUpdater()->IsUpdateAvailable());
    Poco::Process::kill(server);
    server.wait();
}

TEST_F(BrevApp, TheScriptSectionsLogButtonShowsTheScriptTabAndNeverHidesTheLog)
{
    Start({"--general.ui.editor=true", "--log.window=false"});
    Frame(2);
    ASSERT_TRUE(Brev::IsEditorActive());
    auto* script =
        dynamic_cast<BVEditorPanelScript*>(Brev::GetEditorView().GetEditorPanel()->GetSection(BVEditorPanel::SCRIPT));
    ASSERT_NE(script, nullptr);
    z::GUIButton* button = script->GetLogButton();
    auto release = [&] {
        button->pressedEvent.Notify(button, true);
        button->pressedEvent.Notify(button, false);
        Frame();
    };

    ASSERT_EQ(app->GetLogView(), nullptr);
    release();
    auto* log = dynamic_cast<BVLogView*>(app->GetLogView());
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetTabPanel()->GetSelectedTab(), 4);

    // Shown on another tab: the same log stays and brings its script tab to the front.
    log->GetTabPanel()->SelectTab(1);
    release();
    EXPECT_EQ(app->GetLogView(), log);
    EXPECT_EQ(log->GetTabPanel()->GetSelectedTab(), 4);
    // Only the press: nothing happens before the release.
    log->GetTabPanel()->SelectTab(0);
    button->pressedEvent.Notify(button, true);
    Frame();
    EXPECT_EQ(log->GetTabPanel()->GetSelectedTab(), 0);
}

// The General page's links: the log folder reaches the launcher as one argument however its
// path is spelled; the privacy policy opens the about dialog and launches nothing.
TEST_F(BrevApp, GeneralPageLinksOpenTheLogFolderAndThePrivacyTab)
{
    TemporaryDirectory bin;
    quorbel::test::FakeHelperProgram xdgOpen(bin.Path(), "xdg-open");
    quorbel::test::ScopedEnvironment environment;
    environment.Set("PATH", bin.Path() + ":" + Poco::Environment::get("PATH", ""));
    const std::string hostileHome = home.File("it's a \"home\"; touch pwned $(id)");
    Poco::File(hostileHome + "/Documents").createDirectories();
    environment.Set("HOME", hostileHome);
    Start({});
    Frame(2);
    ASSERT_EQ(app->GetLogPath().rfind(hostileHome, 0), 0u);

    app->GetNotificationQueue().Enqueue(new z::PreferencesNotification(""));
    Frame(2);
    z::GUI* gui = Brev::GetMainDisplay()->GetGUI();
    ASSERT_EQ(gui->GetModal(), app->GetOptionsView());
    BVOptionsGeneralView* page = nullptr;
    std::function<void(z::GUIView*)> find = [&](z::GUIView* view) {
        if (auto* general = dynamic_cast<BVOptionsGeneralView*>(view))
            page = general;
        for (z::GUIView* child : view->children)
            find(child);
    };
    find(app->GetOptionsView());
    ASSERT_NE(page, nullptr);
    const auto click = [&](z::GUIHyperlink* link) {
        const glm::vec2 centre =
            link->ConvertToRoot({link->frame.x + link->frame.w / 2.0f, link->frame.y + link->frame.h / 2.0f});
        link->OnPointerUp(0, centre.x, centre.y, 0);
        Frame();
    };

    click(page->logLink);
    ASSERT_TRUE(xdgOpen.WaitUntilRun());
    const std::vector<std::string> args = xdgOpen.Args();
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0].rfind("file://", 0), 0u) << args[0];
    EXPECT_EQ(Poco::URI(args[0]).getPath(), app->GetLogPath());
    EXPECT_EQ(gui->GetModal(), app->GetOptionsView()) << "the dialog stays open";
    EXPECT_FALSE(Poco::File(home.File("pwned")).exists());
    EXPECT_FALSE(Poco::File(hostileHome + "/pwned").exists());

    Poco::File(xdgOpen.Path() + ".args").remove();
    click(page->privacyLink);
    ASSERT_NE(app->GetAboutView(), nullptr);
    EXPECT_EQ(gui->GetModal(), app->GetAboutView());
    auto* about = dynamic_cast<BVAboutView*>(app->GetAboutView());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->GetTabPanel()->GetSelectedTab(), 2);
    Frame(3);
    EXPECT_FALSE(xdgOpen.WasRun());
}

namespace
{

// xdotool on the application's own window while its loop runs, so the window system's events are
// what reaches the GUI. Bounded: a hung xdotool is killed after 20 seconds.
class BrevWindowFlow : public BrevApp
{
protected:
    ::testing::AssertionResult XDo(std::vector<std::string> arguments)
    {
        Poco::ProcessHandle process = Poco::Process::launch("xdotool", arguments);
        int status = -1;
        for (int i = 0; i < 2000; ++i)
        {
            int raw = 0;
            if (waitpid(process.id(), &raw, WNOHANG) == process.id())
            {
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
                break;
            }
            Frame();
            Poco::Thread::sleep(10);
        }
        if (status < 0)
        {
            Poco::Process::kill(process);
            process.wait();
        }
        Frame(5);
        if (status != 0)
            return ::testing::AssertionFailure() << "xdotool ended with " << status;
        return ::testing::AssertionSuccess();
    }

    std::string Window()
    {
        const ToolResult found = RunTool("xdotool", {"search", "--name", "^Quorbel"});
        return found.output.substr(0, found.output.find('\n'));
    }

    // Clicks the middle of the view, in window pixels from its root position, once a frame has
    // laid it out on screen (a tab's page, a dialog's button).
    ::testing::AssertionResult ClickView(const z::GUIView* view)
    {
        if (!FramesUntil([view] { return view->IsShown() && view->frame.w > 0.0f && view->frame.h > 0.0f; }))
            return ::testing::AssertionFailure() << "'" << view->name << "' never showed";
        const glm::vec2 p =
            view->ConvertToRoot({view->frame.x + view->frame.w / 2.0f, view->frame.y + view->frame.h / 2.0f});
        return ClickAt(p);
    }

    // On the screen: without a window manager the window stays where the application put it.
    ::testing::AssertionResult ClickAt(const glm::vec2& p, int button = 1)
    {
        const z::PdrDisplay* display = Brev::GetMainDisplay();
        return XDo({"mousemove", "--sync", std::to_string(int(float(display->position.x) + p.x)),
                    std::to_string(int(float(display->position.y) + p.y)), "click", std::to_string(button)});
    }

    // Clicks the middle of the fader that StartWithASelectedFader puts on the editor's canvas.
    ::testing::AssertionResult ClickTheFader(int button = 1)
    {
        BVEditorControlSurfaceView* canvas = Brev::GetEditorView().GetDocumentView()->GetCanvas();
        const glm::vec2 onFader = canvas->ToView({100.0f, 160.0f});
        return ClickAt(canvas->ConvertToRoot({canvas->frame.x + onFader.x, canvas->frame.y + onFader.y}), button);
    }

    // The editor with one fader on its canvas, selected by a real click; null, with the failure
    // recorded, when that does not come about.
    Poco::AutoPtr<BVControl> StartWithASelectedFader(const std::string& name = std::string(),
                                                     const std::vector<std::string>& more = {})
    {
        std::vector<std::string> arguments = {"--general.ui.editor=true", "--general.ui.scale=1"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        Start(arguments);
        Frame(3);
        if (Window().empty())
        {
            ADD_FAILURE() << "no window";
            return nullptr;
        }
        Poco::AutoPtr<BVDocument> document = Brev::GetDocument();
        Poco::AutoPtr<BVControl> fader =
            new BVControl(BVControlType::FADER, z::Rectangle<float>(60, 60, 80, 200), z::ColorRGBA(1, 0, 0, 1));
        if (!name.empty())
            fader->SetProperty("name", name);
        document->root->AddChild(fader);
        Frame(3);
        const ::testing::AssertionResult clicked = ClickTheFader();
        if (!clicked || document->selection.GetControls().size() != 1u || document->selection.GetControls()[0] != fader)
        {
            ADD_FAILURE() << "the fader is not selected " << clicked.message();
            return nullptr;
        }
        return fader;
    }

    // The inspector's control section, where a selected control's properties are edited.
    static BVEditorPanelControl* ControlPanel()
    {
        return dynamic_cast<BVEditorPanelControl*>(
            Brev::GetEditorView().GetEditorPanel()->GetSection(BVEditorPanel::CONTROL));
    }

    // Opens the menu bar's menu by a click on its title, as a user does.
    ::testing::AssertionResult OpenMenu(BVMenubar::Menu which)
    {
        BVMenubar* bar = app->GetMenubarView();
        z::GUIMenu* menu = bar != nullptr ? bar->GetMenu(which) : nullptr;
        if (menu == nullptr)
            return ::testing::AssertionFailure() << "no such menu";
        const z::GUIMenubar& titles = *bar;
        std::size_t title = 0;
        while (title < titles.GetMenuCount() && titles.GetMenu(title) != menu)
            ++title;
        if (title == titles.GetMenuCount())
            return ::testing::AssertionFailure() << "the menu has no title";
        const ::testing::AssertionResult opened = ClickView(titles.GetTitle(title));
        if (!opened || menu->parent == nullptr)
            return ::testing::AssertionFailure() << "the menu did not open " << opened.message();
        return ::testing::AssertionSuccess();
    }

    // Clicks the open menu's item: an item with a submenu opens it, any other is chosen.
    ::testing::AssertionResult ClickItem(z::GUIMenu* menu, int item)
    {
        if (menu == nullptr || menu->parent == nullptr)
            return ::testing::AssertionFailure() << "the menu is not open for item " << item;
        float y = 0.0f;
        while (y < menu->frame.h && menu->ItemIndexAt(y) != item)
            y += 1.0f;
        if (item < 0 || y >= menu->frame.h)
            return ::testing::AssertionFailure() << "no row for item " << item;
        return ClickAt(menu->ConvertToRoot({menu->frame.x + menu->frame.w / 2.0f, menu->frame.y + y + 5.0f}));
    }

    // Opens the menu and clicks the named item.
    ::testing::AssertionResult ChooseMenuItem(BVMenubar::Menu which, const std::string& name)
    {
        ::testing::AssertionResult done = OpenMenu(which);
        z::GUIMenu* menu = app->GetMenubarView()->GetMenu(which);
        if (done && menu->IndexOfItem(name) < 0)
            return ::testing::AssertionFailure() << "no item " << name;
        return done ? ClickItem(menu, menu->IndexOfItem(name)) : done;
    }

    ::testing::AssertionResult Keys(const std::string& keys) { return XDo({"key", "--clearmodifiers", keys}); }
    // Key names (and chords such as ctrl+a) pressed in one go 4 ms apart, as a fast typist's
    // keys arrive: several of them within one frame.
    ::testing::AssertionResult FastKeys(const std::vector<std::string>& keys)
    {
        std::vector<std::string> arguments = {"key", "--delay", "4"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        return XDo(arguments);
    }

    // The key names that type the text on a US keyboard: "\n" is Return, "\t" Tab and "\b"
    // BackSpace.
    static std::vector<std::string> KeyNames(const std::string& text)
    {
        static const std::map<char, std::string> named = {{' ', "space"},      {'\n', "Return"},   {'\t', "Tab"},
                                                          {'\b', "BackSpace"}, {'(', "parenleft"}, {')', "parenright"},
                                                          {'=', "equal"},      {'.', "period"}};
        std::vector<std::string> keys;
        for (const char c : text)
        {
            const auto it = named.find(c);
            keys.push_back(it != named.end() ? it->second : std::string(1, c));
        }
        return keys;
    }

    // The script editor of a selected fader, clicked into, with the sections above it folded so
    // that it shows in the window; null, with the failure recorded, when that does not come about.
    z::GUITextArea* ClickIntoTheScriptEditorOfASelectedFader()
    {
        const Poco::AutoPtr<BVControl> fader = StartWithASelectedFader(
            "fader1", {"--editor.panel.expand.script=true", "--editor.panel.expand.navigator=false",
                       "--editor.panel.expand.document=false", "--editor.panel.tree=false",
                       "--editor.panel.expand.properties=false", "--editor.panel.expand.properties.control=false",
                       "--editor.panel.expand.values=false", "--editor.panel.expand.messages=false"});
        auto* script = dynamic_cast<BVEditorPanelScript*>(
            Brev::GetEditorView().GetEditorPanel()->GetSection(BVEditorPanel::SCRIPT));
        if (fader.isNull() || script == nullptr || script->GetControl() != fader)
        {
            ADD_FAILURE() << "no script editor for the selected fader";
            return nullptr;
        }
        z::GUITextArea* editor = script->GetEditor();
        if (!ClickView(editor) || Brev::GetMainDisplay()->GetGUI()->GetFocus() != editor)
        {
            ADD_FAILURE() << "the script editor did not take the focus";
            return nullptr;
        }
        return editor;
    }

    // The script of the one control of the document file once it is written ("<none>" when it
    // is not, or holds something else).
    std::string SavedScript(const std::string& path)
    {
        if (!FramesUntil([&] { return Poco::File(path).exists(); }))
            return "<none>";
        const auto documents = BVDocumentLoader::Instance()->LoadFromXMLFile(path);
        if (documents.size() != 1u || documents[0]->root->GetChildren().size() != 1u)
            return "<none>";
        return documents[0]->root->GetChildren()[0]->GetPropertyString("script", "");
    }

    // The host field of the first OSC connection in the Connections dialog, clicked into.
    z::GUITextField* ClickConnectionsHostField()
    {
        if (!ChooseMenuItem(BVMenubar::EDIT, "connections"))
            return nullptr;
        auto* connections = dynamic_cast<BVConnectionsView*>(Brev::GetMainDisplay()->GetGUI()->GetModal());
        if (connections == nullptr)
            return nullptr;
        int tab = 0;
        while (tab < int(connections->tabPanel->GetTabCount()) &&
               connections->GetPage(tab) != connections->GetOSCPage())
            ++tab;
        z::GUITextField* host = connections->GetOSCPage()->GetRow(0)->GetHostField();
        if (!ClickView(connections->tabPanel->GetTabBar()->GetTabButton(std::size_t(tab))) || !ClickView(host))
            return nullptr;
        return host;
    }
    // "--" ends xdotool's options: a text such as "-5" is typed, not read as one.
    ::testing::AssertionResult Text(const std::string& text) { return XDo({"type", "--delay", "30", "--", text}); }

    void TearDown() override
    {
        if (HasFailure())
        {
            std::filesystem::create_directories(QUORBEL_TEST_ARTIFACTS_DIR);
            const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
            RunTool("import",
                    {"-window", "root", std::string(QUORBEL_TEST_ARTIFACTS_DIR) + "/" + info->name() + ".png"});
        }
    }
};

}

TEST_F(BrevWindowFlow, RenamingAControlInTheInspectorIsOneStepThatUndoTakesBack)
{
    const Poco::AutoPtr<BVControl> fader = StartWithASelectedFader("fader1");
    ASSERT_FALSE(fader.isNull());
    Poco::AutoPtr<BVDocument> document = Brev::GetDocument();

    BVEditorPanelControl* control = ControlPanel();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->nameField->IsShown());
    const std::size_t steps = document->undoManager.GetStack().GetCount();
    ASSERT_TRUE(ClickView(control->nameField));
    ASSERT_TRUE(Keys("ctrl+a"));
    ASSERT_TRUE(Text("lead"));
    ASSERT_TRUE(Keys("Return"));
    EXPECT_EQ(fader->GetPropertyString("name", ""), "lead");
    EXPECT_EQ(document->undoManager.GetStack().GetCount(), steps + 1);

    // Back on the canvas, the editor's undo takes the name back.
    ASSERT_TRUE(ClickTheFader());
    ASSERT_TRUE(Keys("ctrl+z"));
    EXPECT_EQ(fader->GetPropertyString("name", ""), "fader1");
    EXPECT_EQ(control->nameField->GetText(), "fader1");
}

// The user never leaves the script editor: Ctrl+S still saves the line just typed, and the
// editor keeps the focus and the caret for the next one.
TEST_F(BrevWindowFlow, ALineTypedIntoTheScriptEditorIsInTheFileThatCtrlSSaves)
{
    z::GUITextArea* editor = ClickIntoTheScriptEditorOfASelectedFader();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(Text("k = 1"));
    const std::string saved = home.File("Documents/typed.qrbl");
    saveAnswers.push_back(saved);
    ASSERT_TRUE(Keys("ctrl+s"));
    EXPECT_EQ(SavedScript(saved), "k = 1");
    EXPECT_FALSE(Brev::GetDocument()->IsModified());
    EXPECT_EQ(Brev::GetMainDisplay()->GetGUI()->GetFocus(), editor);
    EXPECT_EQ(editor->GetCaretIndex(), 5u);
}

// Code typed at a fast typist's pace, Return, Tab and BackSpace among the characters and Ctrl+S
// right behind: the file holds the script exactly as typed.
TEST_F(BrevWindowFlow, CodeTypedFastIntoTheScriptEditorIsSavedAsTyped)
{
    ASSERT_NE(ClickIntoTheScriptEditorOfASelectedFader(), nullptr);
    const std::string saved = home.File("Documents/fast.qrbl");
    saveAnswers.push_back(saved);
    // A new line takes the indent of the one before; one BackSpace takes it back.
    std::vector<std::string> keys = KeyNames("function init()\n\tx = 10\b2\nprint(x)\n\bend");
    keys.push_back("ctrl+s");
    ASSERT_TRUE(FastKeys(keys));
    EXPECT_EQ(SavedScript(saved), "function init()\n  x = 12\n  print(x)\nend");
}

TEST_F(BrevWindowFlow, NegativeNumbersTypedIntoXAndYMoveTheControlLeftAndAboveTheOrigin)
{
    const Poco::AutoPtr<BVControl> fader = StartWithASelectedFader();
    ASSERT_FALSE(fader.isNull());
    Poco::AutoPtr<BVDocument> document = Brev::GetDocument();
    BVEditorPanelControl* control = ControlPanel();
    ASSERT_NE(control, nullptr);

    const struct
    {
        z::GUIStepper<int>* stepper;
        const char* typed;
        z::Rectangle<float> frame;
    } cases[] = {
        {control->xStepper, "-5", {-5, 60, 80, 200}},
        {control->yStepper, "-12", {-5, -12, 80, 200}},
        {control->xStepper, "77", {77, -12, 80, 200}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(ClickView(c.stepper->textField));
        ASSERT_TRUE(Keys("ctrl+a"));
        ASSERT_TRUE(Text(c.typed));
        EXPECT_EQ(c.stepper->textField->GetText(), c.typed);
        ASSERT_TRUE(Keys("Return"));
        EXPECT_EQ(fader->GetFrame(), c.frame);
        EXPECT_EQ(c.stepper->textField->GetText(), c.typed);
    }
}

// A field that has just committed its text keeps the focus, yet Ctrl+Z and Ctrl+Y take the
// committed edit back and forth; while it holds typing of its own, they undo that typing.
TEST_F(BrevWindowFlow, UndoAndRedoReachTheEditorFromAFocusedFieldWithNothingOfItsOwnToUndo)
{
    const Poco::AutoPtr<BVControl> fader = StartWithASelectedFader();
    ASSERT_FALSE(fader.isNull());
    Poco::AutoPtr<BVDocument> document = Brev::GetDocument();
    BVEditorPanelControl* control = ControlPanel();
    ASSERT_NE(control, nullptr);
    z::GUITextField* x = control->xStepper->textField;
    const z::GUI* gui = Brev::GetMainDisplay()->GetGUI();

    ASSERT_TRUE(ClickView(x));
    ASSERT_TRUE(Keys("ctrl+a"));
    ASSERT_TRUE(Text("300"));
    ASSERT_TRUE(Keys("Return"));
    ASSERT_EQ(fader->GetFrame().x, 300.0f);
    const std::size_t steps = document->undoManager.GetStack().GetCount();
    ASSERT_EQ(gui->GetFocus(), x);

    ASSERT_TRUE(Keys("ctrl+z"));
    EXPECT_EQ(fader->GetFrame().x, 60.0f);
    EXPECT_NE(x->GetText().find("60"), std::string::npos) << x->GetText();
    ASSERT_TRUE(Keys("ctrl+y"));
    EXPECT_EQ(fader->GetFrame().x, 300.0f);
    EXPECT_EQ(gui->GetFocus(), x);

    // Typing not yet committed is the field's to undo and redo; the document stays.
    ASSERT_TRUE(Keys("ctrl+a"));
    ASSERT_TRUE(Text("45"));
    ASSERT_TRUE(Keys("ctrl+z"));
    EXPECT_EQ(x->GetText(), "4");
    ASSERT_TRUE(Keys("ctrl+y"));
    EXPECT_EQ(x->GetText(), "45");
    EXPECT_EQ(fader->GetFrame().x, 300.0f);
    EXPECT_EQ(document->undoManager.GetStack().GetCount(), steps);
    EXPECT_EQ(document->undoManager.GetStack().GetIndex(), int(steps) - 1);
    ASSERT_TRUE(Keys("Return"));
    EXPECT_EQ(fader->GetFrame().x, 45.0f);
}

TEST_F(BrevWindowFlow, PreferencesOpenedByTheirShortcutWriteWhatTheUserChangesToTheConfigFile)
{
    Start({"--general.ui.editor=true", "--general.ui.scale=1", "--log.timestamps=false", "--log.lines=100"});
    Frame(3);
    ASSERT_FALSE(Window().empty());
    ASSERT_TRUE(Keys("ctrl+comma"));
    z::GUI* gui = Brev::GetMainDisplay()->GetGUI();
    ASSERT_EQ(gui->GetModal(), app->GetOptionsView());
    auto* dialog = dynamic_cast<z::GUIDialogPreferences*>(app->GetOptionsView());
    ASSERT_NE(dialog, nullptr);
    int tab = -1;
    BVOptionsLogView* page = nullptr;
    for (int i = 0; i < int(dialog->tabPanel->GetTabCount()) && page == nullptr; ++i)
        if ((page = dynamic_cast<BVOptionsLogView*>(dialog->GetPage(i))) != nullptr)
            tab = i;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ClickView(dialog->tabPanel->GetTabBar()->GetTabButton(std::size_t(tab))));
    ASSERT_EQ(dialog->tabPanel->GetSelectedTab(), tab);

    ASSERT_TRUE(ClickView(page->lines->textField));
    ASSERT_TRUE(Keys("ctrl+a"));
    ASSERT_TRUE(Text("5"));
    ASSERT_TRUE(Keys("Return"));
    ASSERT_TRUE(ClickView(page->timestamps));
    EXPECT_EQ(app->GetConfig().Get<int>("log.lines", 0), 5);
    EXPECT_TRUE(app->GetConfig().Get<bool>("log.timestamps", false));

    app->SaveConfig();
    std::ifstream file(home.File(".Quorbel/app.cfg"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "log.lines: 5"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "log.timestamps: true"), lines.end());
}

// Menus open and choose with the pointer; no key moves through a menu.
TEST_F(BrevWindowFlow, AClickedMenuTitleOpensItsMenuAndAClickedItemActs)
{
    Start({"--general.ui.editor=true", "--general.ui.scale=1", "--log.window=false"});
    Frame(3);
    ASSERT_EQ(app->GetLogView(), nullptr);
    ASSERT_TRUE(ChooseMenuItem(BVMenubar::VIEW, "log"));
    EXPECT_NE(app->GetLogView(), nullptr);
    EXPECT_EQ(app->GetMenubarView()->GetMenu(BVMenubar::VIEW)->parent, nullptr) << "the menu stayed open";
}

// Help, Check for Updates... on a first start, with no update server set: an alert says so and
// app.log has one line of it; nothing is fetched and no check is recorded.
TEST_F(BrevWindowFlow, CheckForUpdatesWithoutAServerSaysThatNoneIsConfigured)
{
    Start({"--general.ui.editor=true", "--general.ui.scale=1"});
    Frame(3);
    ASSERT_EQ(app->GetConfig().Get<std::string>("general.update.url", "?"), "");
    ASSERT_TRUE(ChooseMenuItem(BVMenubar::HELP, "update"));
    z::GUIDialogAlert* alert = app->GetErrorAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(Brev::GetMainDisplay()->GetGUI()->GetModal(), alert);
    // The text area ends its text with a line break of its own.
    EXPECT_EQ(alert->textArea->GetText(),
              "No update server is configured.\nSet \"general.update.url\" in app.cfg to check for updates.\n");
    EXPECT_EQ(app->GetUpdater()->GetDialog(), nullptr);
    EXPECT_EQ(app->GetConfig().Get<unsigned int>("general.update.last", 7u), 0u);
    std::ifstream log(home.File(".Quorbel/app.log"));
    int lines = 0;
    for (std::string line; std::getline(log, line);)
        lines += line.find("No update server is configured.") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

// Without a focused text field, the Edit shortcuts and menu items copy, cut and paste controls.
TEST_F(BrevWindowFlow, ClipboardShortcutsAndEditMenuItemsCopyCutAndPasteControls)
{
    const Poco::AutoPtr<BVControl> fader = StartWithASelectedFader();
    ASSERT_FALSE(fader.isNull());
    Poco::AutoPtr<BVDocument> document = Brev::GetDocument();
    z::GUIButton* paste = Brev::GetEditorView().GetToolbar()->GetButton("paste");
    ASSERT_NE(paste, nullptr);
    EXPECT_FALSE(paste->GetFlag(z::GUIViewFlag::ENABLED));
    const auto children = [&] { return document->root->GetChildren().size(); };

    ASSERT_TRUE(Keys("ctrl+c"));
    EXPECT_EQ(Brev::GetControlClipboard().GetControls().size(), 1u);
    EXPECT_TRUE(paste->GetFlag(z::GUIViewFlag::ENABLED)) << "the toolbar's paste button follows the clipboard";
    ASSERT_TRUE(Keys("ctrl+v"));
    EXPECT_EQ(children(), 2u);
    ASSERT_TRUE(Keys("ctrl+x"));
    EXPECT_EQ(children(), 1u);

    // The same three from the Edit menu, opened and chosen with the pointer.
    const auto choose = [&](const std::string& itemName) { return ChooseMenuItem(BVMenubar::EDIT, itemName); };
    ASSERT_TRUE(choose("paste"));
    EXPECT_EQ(children(), 2u);
    ASSERT_EQ(document->selection.GetControls().size(), 1u);
    ASSERT_TRUE(choose("cut"));
    EXPECT_EQ(children(), 1u);
    ASSERT_TRUE(choose("paste"));
    EXPECT_EQ(children(), 2u);
    ASSERT_TRUE(choose("copy"));
    ASSERT_TRUE(choose("paste"));
    EXPECT_EQ(children(), 3u);
    for (const Poco::AutoPtr<BVControl>& child : document->root->GetChildren())
        EXPECT_EQ(child->GetType(), BVControlType::FADER);
}

// Escape closes the open menus one at a time, the submenu first; while a menu is open the Edit
// shortcuts wait, so nothing changes under it.
TEST_F(BrevWindowFlow, EscapeClosesMenusSubmenuFirstAndShortcutsLeaveTheDocumentAloneMeanwhile)
{
    const Poco::AutoPtr<BVControl> fader = StartWithASelectedFader();
    ASSERT_FALSE(fader.isNull());
    ASSERT_TRUE(Keys("Right"));
    ASSERT_EQ(fader->GetFrame().x, 61.0f);

    BVMenubar* bar = app->GetMenubarView();
    ASSERT_NE(bar, nullptr);
    z::GUIMenu* edit = bar->GetMenu(BVMenubar::EDIT);
    z::GUIMenu* arrange = bar->GetMenu(BVMenubar::ARRANGE);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(arrange, nullptr);
    ASSERT_TRUE(ChooseMenuItem(BVMenubar::EDIT, "arrange"));
    ASSERT_NE(arrange->parent, nullptr) << "the Arrange submenu did not open";

    ASSERT_TRUE(Keys("ctrl+z"));
    EXPECT_EQ(fader->GetFrame().x, 61.0f);
    ASSERT_TRUE(Keys("Escape"));
    EXPECT_EQ(arrange->parent, nullptr);
    EXPECT_NE(edit->parent, nullptr);
    ASSERT_TRUE(Keys("ctrl+z"));
    EXPECT_EQ(fader->GetFrame().x, 61.0f);
    ASSERT_TRUE(Keys("Escape"));
    EXPECT_EQ(edit->parent, nullptr);
    ASSERT_TRUE(Keys("ctrl+z"));
    EXPECT_EQ(fader->GetFrame().x, 60.0f);
}

// While a question, an alert or a dialog is shown the editing keys change nothing behind it;
// a dialog's own text field takes them; once the dialog is answered they act on the document
// again.
TEST_F(BrevWindowFlow, EditingKeysUnderAModalViewLeaveTheDocumentAlone)
{
    const Poco::AutoPtr<BVControl> fader = StartWithASelectedFader();
    ASSERT_FALSE(fader.isNull());
    Poco::AutoPtr<BVDocument> document = Brev::GetDocument();
    // Something for every key to change: a step to undo and one to redo, a selected control
    // for Ctrl+X and Delete, a full clipboard for Ctrl+V, and the canvas holding the focus.
    for (const char* key : {"ctrl+c", "ctrl+v", "ctrl+v", "ctrl+z"})
        ASSERT_TRUE(Keys(key));
    ASSERT_EQ(document->root->GetChildren().size(), 2u);
    ASSERT_EQ(document->selection.GetControls().size(), 1u);
    const int index = document->undoManager.GetStack().GetIndex();
    ASSERT_EQ(document->undoManager.GetStack().GetCount(), std::size_t(index + 2));
    z::GUI* gui = Brev::GetMainDisplay()->GetGUI();
    const std::string probe = home.File("probe.qrbl");
    const auto saved = [&] {
        EXPECT_TRUE(BVDocumentLoader::Instance()->SaveToXML(document, probe, false));
        std::ifstream in(probe, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string before = saved();
    const auto answer = [&](z::GUIDialog* dialog) {
        return ClickView(dialog->cancelButton->IsShown() ? dialog->cancelButton : dialog->okButton);
    };

    const struct
    {
        const char* modal;
        std::function<::testing::AssertionResult()> open;
    } cases[] = {
        {"the save question of Ctrl+W", [&] { return Keys("ctrl+w"); }},
        {"the save question of Ctrl+Q", [&] { return Keys("ctrl+q"); }},
        {"Preferences", [&] { return Keys("ctrl+comma"); }},
        {"the alert of Check for Updates", [&] { return ChooseMenuItem(BVMenubar::HELP, "update"); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.modal);
        ASSERT_TRUE(c.open());
        auto* dialog = dynamic_cast<z::GUIDialog*>(gui->GetModal());
        ASSERT_NE(dialog, nullptr);
        for (const char* key : {"ctrl+z", "ctrl+y", "ctrl+x", "ctrl+v", "Delete"})
        {
            SCOPED_TRACE(key);
            ASSERT_TRUE(Keys(key));
            EXPECT_EQ(gui->GetModal(), dialog);
            EXPECT_EQ(saved(), before);
            EXPECT_EQ(document->undoManager.GetStack().GetIndex(), index);
        }
        ASSERT_TRUE(answer(dialog));
        ASSERT_EQ(gui->GetModal(), nullptr);
        ASSERT_EQ(Brev::GetDocument(), document);
    }

    // In Connections the host field's typing is what Ctrl+Z and Ctrl+Y take back and forth.
    z::GUITextField* host = ClickConnectionsHostField();
    ASSERT_NE(host, nullptr);
    auto* connections = dynamic_cast<BVConnectionsView*>(gui->GetModal());
    ASSERT_TRUE(Keys("ctrl+a"));
    ASSERT_TRUE(Text("studio"));
    ASSERT_EQ(host->GetText(), "studio");
    ASSERT_TRUE(Keys("ctrl+z"));
    EXPECT_NE(host->GetText(), "studio");
    ASSERT_TRUE(Keys("ctrl+y"));
    EXPECT_EQ(host->GetText(), "studio");
    EXPECT_EQ(saved(), before);
    ASSERT_TRUE(answer(connections));
    ASSERT_EQ(gui->GetModal(), nullptr);

    // Answered: Ctrl+Z undoes the document's last step again.
    ASSERT_TRUE(Keys("ctrl+z"));
    EXPECT_EQ(document->undoManager.GetStack().GetIndex(), index - 1);
    EXPECT_EQ(document->root->GetChildren().size(), 1u);
}

// A context menu holds the keyboard: nothing typed while it is open reaches the canvas behind it.
TEST_F(BrevWindowFlow, KeysUnderAnOpenContextMenuLeaveTheDocumentAlone)
{
    const Poco::AutoPtr<BVControl> fader = StartWithASelectedFader();
    ASSERT_FALSE(fader.isNull());
    Poco::AutoPtr<BVDocument> document = Brev::GetDocument();
    z::GUI* gui = Brev::GetMainDisplay()->GetGUI();
    const std::string before = BVDocumentLoader::Instance()->WriteDocumentNode(*document, true);
    const int index = document->undoManager.GetStack().GetIndex();

    ASSERT_TRUE(ClickTheFader(3));
    ASSERT_TRUE(FramesUntil([&] { return gui->HasOpenMenu(); }));
    for (const char* key : {"Delete", "BackSpace", "Right", "shift+Left", "Down", "ctrl+x", "a"})
    {
        SCOPED_TRACE(key);
        ASSERT_TRUE(Keys(key));
        EXPECT_TRUE(gui->HasOpenMenu());
    }
    ASSERT_TRUE(Keys("Escape"));
    EXPECT_TRUE(gui->GetPopups().empty());
    EXPECT_EQ(BVDocumentLoader::Instance()->WriteDocumentNode(*document, true), before);
    EXPECT_EQ(document->undoManager.GetStack().GetIndex(), index);
    ASSERT_EQ(document->selection.GetControls().size(), 1u);

    // With the menu closed the same key deletes the selected control.
    ASSERT_TRUE(Keys("Delete"));
    EXPECT_TRUE(document->root->GetChildren().empty());
}

// Keys typed 4 ms apart into a dialog's field: however they fall into frames, the field's text
// is what was typed, shortcuts and editing keys acting at their place.
TEST_F(BrevWindowFlow, FastTypingIntoADialogFieldKeepsTheOrderTyped)
{
    Start({"--general.ui.editor=true", "--general.ui.scale=1"});
    Frame(3);
    ASSERT_FALSE(Window().empty());
    z::GUITextField* host = ClickConnectionsHostField();
    ASSERT_NE(host, nullptr);
    const struct
    {
        std::vector<std::string> keys;
        const char* text;
    } cases[] = {
        {{"a", "b", "c", "d", "e", "f", "g", "h", "Home", "X"}, "Xabcdefgh"},
        {{"q", "w", "e", "r", "t", "y", "BackSpace", "BackSpace", "z"}, "qwerz"},
        {{"m", "n", "o", "p", "Left", "Left", "k"}, "mnkop"},
        {{"s", "t", "u", "v", "w", "ctrl+a", "x"}, "x"},
        {{"h", "e", "l", "l", "o", "Home", "Delete", "j", "End", "period", "n", "e", "t"}, "jello.net"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Keys("ctrl+a"));
        ASSERT_TRUE(Keys("Delete"));
        ASSERT_EQ(host->GetText(), "");
        ASSERT_TRUE(FastKeys(c.keys));
        EXPECT_EQ(host->GetText(), c.text);
    }
    ASSERT_TRUE(Keys("Escape"));
}

// Save As answered with "victim" where victim.qrbl exists: the save dialog asked about a name
// that is free, so the program asks before it replaces the file it made of it.
TEST_F(BrevWindowFlow, SaveAsToANameWithoutItsExtensionAsksBeforeReplacingTheFileWithIt)
{
    const std::string victim = home.File("Documents/victim.qrbl");
    Poco::AutoPtr<BVDocument> kept(new BVDocument());
    kept->root->SetProperty("metaComments", std::string("the big one"));
    ASSERT_TRUE(BVDocumentLoader::Instance()->SaveToXML(kept, victim, true));
    const std::string original = ReadWholeFile(victim);

    Start({"--general.ui.editor=true", "--general.ui.scale=1"});
    Frame(3);
    ASSERT_FALSE(Window().empty());
    Poco::AutoPtr<BVDocument> document = Brev::GetDocument();
    document->root->AddChild(
        new BVControl(BVControlType::FADER, z::Rectangle<float>(60, 60, 80, 200), z::ColorRGBA(1, 0, 0, 1)));
    ASSERT_TRUE(document->IsModified());
    const z::GUI* gui = Brev::GetMainDisplay()->GetGUI();
    const auto asked = [&] { return app->GetReplaceAlert() != nullptr && gui->GetModal() == app->GetReplaceAlert(); };

    saveAnswers.push_back(home.File("Documents/victim"));
    ASSERT_TRUE(ChooseMenuItem(BVMenubar::FILE, "save_as"));
    ASSERT_TRUE(FramesUntil(asked));
    z::GUIDialogAlert* question = app->GetReplaceAlert();
    // The text area ends its text with a line break of its own.
    EXPECT_EQ(question->textArea->GetText(), "'victim.qrbl' already exists. Replace it?\n");
    ASSERT_TRUE(ClickView(question->cancelButton));
    EXPECT_EQ(gui->GetModal(), nullptr);
    EXPECT_EQ(ReadWholeFile(victim), original);
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(document->path.empty());

    saveAnswers.push_back(home.File("Documents/victim"));
    ASSERT_TRUE(ChooseMenuItem(BVMenubar::FILE, "save_as"));
    ASSERT_TRUE(FramesUntil(asked));
    ASSERT_TRUE(ClickView(question->okButton));
    EXPECT_EQ(gui->GetModal(), nullptr);
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(document->path, victim);
    const std::vector<Poco::AutoPtr<BVDocument>> reread = BVDocumentLoader::Instance()->LoadFromXMLFile(victim);
    ASSERT_EQ(reread.size(), 1u);
    EXPECT_EQ(reread[0]->root->GetChildren().size(), 1u);
    EXPECT_EQ(saveDialogs, 2);
}

// The save dialog is the desktop's: a fake zenity first on PATH records its arguments one per
// line and answers a file name that a shell would take apart. Nothing here goes through a shell.
TEST_F(BrevApp, MappingExportWritesTheTableToTheFileTheSaveDialogNames)
{
    const std::string bin = home.File("bin");
    Poco::File(bin).createDirectories();
    const std::string answer = home.File("out dir/-o \"q\" 'a'; touch pwned $(touch pwned2).csv");
    Poco::File(home.File("out dir")).createDirectories();
    {
        std::ofstream script(bin + "/zenity");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >\"$HOME/zenity.args\"\n"
                  "printf '%s\\n' \"$(cat \"$HOME/zenity.answer\")\"\n";
    }
    Poco::File(bin + "/zenity").setExecutable(true);
    {
        std::ofstream(home.File("zenity.answer")) << answer;
    }
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    answerSaveDialogs = false;
    Start({});
    Frame(2);

    Poco::AutoPtr<BVDocument> document = Brev::GetDocument();
    ASSERT_FALSE(document.isNull());
    document->path = home.File("-x; rm -rf q \"t\".qrbl");
    Poco::AutoPtr<BVControl> label(
        new BVControl(BVControlType::LABEL, z::Rectangle<float>(0, 0, 50, 50), z::ColorRGBA(1, 0, 0, 1), "label-id"));
    label->SetName("a;b");
    Poco::AutoPtr<BVOSCMessageDesc> osc(new BVOSCMessageDesc());
    osc->path.push_back(BVMessagePartial(BVMessagePartial::CONSTANT, "/say \"hi\"", BVProperty::STRING));
    osc->arguments.push_back(BVMessagePartial(BVMessagePartial::VALUE, "line\r\nbreak"));
    osc->connections = BVConnectionBits<5>::FromString("00011");
    label->GetOSCMessages().push_back(osc);
    document->root->AddChild(label);

    app->GetNotificationQueue().Enqueue(new BVMappingOverviewDialogNotification());
    Frame(2);
    auto* dialog = dynamic_cast<BVDialogMappingOverview*>(Brev::GetMainDisplay()->GetGUI()->GetModal());
    ASSERT_NE(dialog, nullptr);
    dialog->tabPanel->SelectTab(1);
    dialog->OnButtonClicked(dialog->otherButton, false);
    const std::string written = home.File("out dir/-o \"q\" 'a'; touch pwned $(touch pwned2).csv");
    for (int i = 0; i < 200 && !Poco::File(written).exists(); ++i)
    {
        Frame();
        Poco::Thread::sleep(10);
    }
    ASSERT_TRUE(Poco::File(written).exists());
    std::ifstream in(written, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "Control;Trg.;Address;Arguments;Con.\n"
                     "\"/a;b\";;\"/say \"\"hi\"\"\";\"line\r\nbreak\";11000");

    // Each argument arrived whole; the proposed name carries the document's title unchanged.
    std::ifstream argsFile(home.File("zenity.args"));
    std::vector<std::string> args;
    for (std::string line; std::getline(argsFile, line);)
        args.push_back(line);
    EXPECT_NE(std::find(args.begin(), args.end(), "--save"), args.end());
    EXPECT_TRUE(std::any_of(args.begin(), args.end(), [](const std::string& arg) {
        return arg.rfind("--filename=", 0) == 0 && arg.find("-x; rm -rf q \"t\"-osc.csv") != std::string::npos;
    })) << ::testing::PrintToString(args);
    for (const char* name : {"pwned", "pwned2"})
    {
        EXPECT_FALSE(Poco::File(home.File(name)).exists());
        EXPECT_FALSE(Poco::File(home.File(std::string("out dir/") + name)).exists());
        EXPECT_FALSE(Poco::File(name).exists());
    }
    EXPECT_TRUE(dialog->IsCurrentModal());
}

namespace
{

// The main window as the X server holds it, every k by k block of the area averaged into one
// pixel: a small reference, and a blur that single glyph edges do not decide.
Picture WindowShot(const std::string& title, const std::string& path, const z::Rectangle<int>& area, int k,
                   const std::vector<z::Rectangle<int>>& masked = {})
{
    // The pointer rests outside the window, so nothing is hovered.
    RunTool("xdotool", {"mousemove", "1279", "1023"});
    const ToolResult found = RunTool("xdotool", {"search", "--name", "^" + title + "$"});
    const std::string window = found.output.substr(0, found.output.find('\n'));
    RunTool("import", {"-window", window, "png:" + path});
    Picture whole = Picture::Load(path);
    for (const z::Rectangle<int>& mask : masked)
        for (int y = std::max(0, mask.y); y < std::min(whole.height, mask.y + mask.h); ++y)
            for (int x = std::max(0, mask.x); x < std::min(whole.width, mask.x + mask.w); ++x)
                std::fill_n(&whole.pixels[(std::size_t(y) * whole.width + x) * 4], 3, std::uint8_t(0));
    Picture small;
    if (whole.width < area.x + area.w || whole.height < area.y + area.h)
        return small;
    small.width = area.w / k;
    small.height = area.h / k;
    small.pixels.resize(std::size_t(small.width) * small.height * 4);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            for (int c = 0; c < 4; ++c)
            {
                int sum = 0;
                for (int dy = 0; dy < k; ++dy)
                    for (int dx = 0; dx < k; ++dx)
                        sum +=
                            whole
                                .pixels[(std::size_t(area.y + y * k + dy) * whole.width + area.x + x * k + dx) * 4 + c];
                small.pixels[(std::size_t(y) * small.width + x) * 4 + c] = std::uint8_t(sum / (k * k));
            }
    return small;
}

z::Rectangle<int> RootFrame(const z::GUIView& view)
{
    const glm::vec2 origin = view.ConvertToRoot({view.frame.x, view.frame.y});
    return {int(std::lround(origin.x)), int(std::lround(origin.y)), int(std::lround(view.frame.w)),
            int(std::lround(view.frame.h))};
}

const z::GUILabel* FindLabel(const z::GUIView& view, const std::string& text)
{
    if (const auto* label = dynamic_cast<const z::GUILabel*>(&view); label && label->GetText() == text)
        return label;
    for (const z::GUIView* child : view.children)
        if (const z::GUILabel* found = FindLabel(*child, text))
            return found;
    return nullptr;
}

::testing::AssertionResult MatchesReference(const Picture& actual, const std::string& name)
{
    const Picture expected = Picture::Load(std::string(QUORBEL_TEST_DATA_DIR) + "/brev/" + name + ".png");
    // A few blocks may differ where text is drawn through another path of the driver.
    return PicturesMatch(actual, expected, "BrevApp." + name, QUORBEL_TEST_ARTIFACTS_DIR, 12, 40);
}

}

TEST_F(BrevApp, TheAboutBoxMatchesItsReferencePicture)
{
    Start({});
    Frame(2);
    app->OnAbout(nullptr);
    Frame(10);
    z::GUIView* about = app->GetAboutView();
    ASSERT_NE(about, nullptr);
    // The build line carries the build's date and time.
    const z::GUILabel* build = FindLabel(*about, BVAboutView::GetBuildLine());
    ASSERT_NE(build, nullptr);
    const Picture shot =
        WindowShot("Quorbel - Untitled", home.File("about.png"), RootFrame(*about), 2, {RootFrame(*build)});
    ASSERT_GT(shot.width, 0);
    EXPECT_TRUE(MatchesReference(shot, "about"));
}

TEST_F(BrevApp, ALayoutInPlayModeMatchesItsReferencePicture)
{
    Poco::AutoPtr<BVDocument> document(new BVDocument());
    document->SetSize(400.0f, 300.0f);
    document->SetColor(z::ColorRGBA(0.1f, 0.12f, 0.25f, 1.0f));
    document->root->SetName("layout");
    const auto add = [&](BVControlType::Type type, const z::Rectangle<float>& frame, const z::ColorRGBA& color,
                         float x) {
        Poco::AutoPtr<BVControl> control(new BVControl(type, frame, color));
        if (x >= 0.0f)
            control->GetValueMap().at("x").Set(x, BVValue::DEFAULT);
        document->root->AddChild(control);
        return control;
    };
    add(BVControlType::FADER, {20, 20, 60, 260}, {1.0f, 0.5f, 0.1f, 1.0f}, 0.5f);
    add(BVControlType::BUTTON, {100, 20, 120, 80}, {0.2f, 0.9f, 0.3f, 1.0f}, 1.0f);
    add(BVControlType::RADIAL, {240, 20, 140, 140}, {0.2f, 0.8f, 0.9f, 1.0f}, 0.25f);
    add(BVControlType::XY, {100, 180, 120, 100}, {0.9f, 0.2f, 0.8f, 1.0f}, 0.75f);
    add(BVControlType::LABEL, {240, 200, 140, 60}, {0.9f, 0.9f, 0.9f, 1.0f}, -1.0f)
        ->GetValueMap()
        .at("text")
        .Set(std::string("Quorbel"), BVValue::DEFAULT);
    const std::string path = home.File("Documents/layout.qrbl");
    ASSERT_TRUE(BVDocumentLoader::Instance()->SaveToXML(document, path, true));

    Start({"--general.ui.editor=false", path});
    Frame(10);
    ASSERT_FALSE(Brev::IsEditorActive());
    z::PdrDisplay* display = app->GetMainDisplay();
    const Picture shot =
        WindowShot("Quorbel - layout", home.File("play.png"), {0, 0, display->size.width, display->size.height}, 2);
    ASSERT_GT(shot.width, 0);
    EXPECT_TRUE(MatchesReference(shot, "play-layout"));
}

// A window whose frame did not change is neither drawn nor shown again, and still shows its
// picture; a changed value is drawn and shows what a whole redraw of the same state shows.
TEST_F(BrevApp, AnIdleWindowKeepsItsPictureAndAChangeShowsWhatAWholeRedrawShows)
{
    Poco::AutoPtr<BVDocument> document(new BVDocument());
    document->SetSize(300.0f, 200.0f);
    document->SetColor(z::ColorRGBA(0.1f, 0.12f, 0.25f, 1.0f));
    document->root->SetName("idle");
    Poco::AutoPtr<BVControl> fader(new BVControl(BVControlType::FADER, {20, 20, 60, 160}, {1.0f, 0.5f, 0.1f, 1.0f}));
    document->root->AddChild(fader);
    Poco::AutoPtr<BVControl> label(new BVControl(BVControlType::LABEL, {100, 20, 180, 60}, {0.9f, 0.9f, 0.9f, 1.0f}));
    document->root->AddChild(label);
    const std::string path = home.File("Documents/idle.qrbl");
    ASSERT_TRUE(BVDocumentLoader::Instance()->SaveToXML(document, path, true));

    Start({"--general.ui.editor=false", "--general.comments.show=false", path});
    Frame(10);
    ASSERT_FALSE(Brev::IsEditorActive());
    z::PdrDisplay* display = app->GetMainDisplay();
    z::RenderContext* context = display->GetRenderContext();
    const z::Rectangle<int> whole{0, 0, display->size.width, display->size.height};
    const auto shot = [&](const std::string& name) {
        return WindowShot("Quorbel - idle", home.File(name + ".png"), whole, 1);
    };
    const Picture before = shot("before");
    ASSERT_GT(before.width, 0);
    // The screenshot moved the pointer off the window: that frame is drawn, the next ones not.
    Frame(2);
    for (int i = 0; i < 5; ++i)
    {
        Frame();
        EXPECT_EQ(context->drawCount, 0u) << "idle frame " << i;
    }
    EXPECT_EQ(shot("idle").pixels, before.pixels);

    Poco::AutoPtr<BVControl> shown = Brev::GetDocument()->root->GetChildren().front();
    shown->SetValue("x", 0.8f, 1);
    Frame();
    EXPECT_GT(context->drawCount, 0u);
    const Picture changed = shot("changed");
    EXPECT_NE(changed.pixels, before.pixels);
    display->redrawNeeded = true;
    Frame();
    EXPECT_GT(context->drawCount, 0u);
    EXPECT_EQ(shot("redrawn").pixels, changed.pixels);
}

namespace
{

// A control of a layout where the player shows it: its name and its area in document units.
struct ShownControl
{
    std::string name;
    z::Rectangle<float> area;
};

// The controls the player draws, with a pager's tab bar as one more and only its current page.
void CollectShown(const BVControl& control, glm::vec2 origin, std::vector<ShownControl>& shown)
{
    const z::Rectangle<float> frame = control.GetFrame();
    const glm::vec2 at(origin.x + frame.x, origin.y + frame.y);
    const std::string name = control.GetName();
    const auto& children = control.GetChildren();
    switch (control.GetType())
    {
    case BVControlType::PAGER:
    {
        shown.push_back({name + " tab bar", {at.x, at.y, frame.w, float(control.GetPropertyInt("tabbarSize", 0))}});
        const int page = control.GetCurrentPage();
        if (page >= 0 && std::size_t(page) < children.size())
            CollectShown(*children[std::size_t(page)], at, shown);
        break;
    }
    case BVControlType::GROUP:
    case BVControlType::GRID:
        for (const Poco::AutoPtr<BVControl>& child : children)
            CollectShown(*child, at, shown);
        break;
    default:
        shown.push_back({name, {at.x, at.y, frame.w, frame.h}});
        break;
    }
}

float Luminance(const z::ColorRGBA& c)
{
    return 255.0f * (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b);
}

class BrevStockLayout : public BrevApp, public ::testing::WithParamInterface<std::string>
{
};

}

// Every stock layout opens playable: in play mode each control it shows stands out from the
// document's background. The window's picture is kept for each layout.
TEST_P(BrevStockLayout, EveryShownControlStandsOutFromTheBackgroundInPlayMode)
{
    Start({"--general.ui.editor=false", "--general.ui.scale=1", "--general.comments.show=false"});
    Frame(2);
    app->LoadStock(GetParam());
    Poco::AutoPtr<BVDocument> document = Brev::GetDocument();
    ASSERT_FALSE(document.isNull());
    ASSERT_EQ(document->path, app->GetDocPath() + "/" + GetParam());
    Frame(10);
    ASSERT_FALSE(Brev::IsEditorActive());
    BVControlSurfaceView* player = Brev::GetPlayerView();
    ASSERT_NE(player, nullptr);

    const std::string folder = std::string(QUORBEL_TEST_ARTIFACTS_DIR) + "/stock";
    std::filesystem::create_directories(folder);
    const std::string shotPath = folder + "/" + GetParam().substr(0, GetParam().size() - 5) + ".png";
    const z::PdrDisplay* display = app->GetMainDisplay();
    const Picture shot =
        WindowShot("Quorbel - " + document->GetTitle(), shotPath, {0, 0, display->size.width, display->size.height}, 1);
    ASSERT_GT(shot.width, 0);

    z::ColorRGBA background(0, 0, 0, 1);
    document->root->GetProperty("color").GetColor(background);
    std::vector<ShownControl> shown;
    for (const Poco::AutoPtr<BVControl>& child : document->root->GetChildren())
        CollectShown(*child, {0.0f, 0.0f}, shown);
    // Only the blank layout shows nothing.
    ASSERT_EQ(shown.empty(), document->root->GetChildren().empty());
    const glm::vec2 origin = player->ConvertToRoot({player->frame.x, player->frame.y});
    const float scale = player->GetScale();
    for (const ShownControl& control : shown)
    {
        SCOPED_TRACE(control.name);
        // A pixel in from each edge, where outlines blend with what is around.
        const int left = int(std::ceil(origin.x + player->GetOffsetX() + control.area.x * scale)) + 1;
        const int top = int(std::ceil(origin.y + player->GetOffsetY() + control.area.y * scale)) + 1;
        const int right =
            int(std::floor(origin.x + player->GetOffsetX() + (control.area.x + control.area.w) * scale)) - 1;
        const int bottom =
            int(std::floor(origin.y + player->GetOffsetY() + (control.area.y + control.area.h) * scale)) - 1;
        ASSERT_TRUE(left < right && top < bottom && left >= 0 && top >= 0 && right <= shot.width &&
                    bottom <= shot.height)
            << left << "," << top << " to " << right << "," << bottom;
        double sum = 0.0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                sum += Luminance(shot.At(x, y));
        const double mean = sum / double((right - left) * (bottom - top));
        // Lighter than the background by a clear step: a control drawn black on a dark
        // background fails, however it differs in colour.
        EXPECT_GE(mean - Luminance(background), 12.0) << "mean luminance " << mean << " on " << Luminance(background);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFile, BrevStockLayout, ::testing::ValuesIn(BVStockLayouts::GetFileNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.size() - 5);
                         });

namespace
{

// A stock layout opened from Help > Examples, played and left as a user does it: clicks on the
// menus and the window's keys, through the X server.
class BrevStockLayoutPlay : public BrevWindowFlow, public ::testing::WithParamInterface<std::string>
{
protected:
    // In window pixels from the root; the button stays as it is.
    ::testing::AssertionResult MoveTo(const glm::vec2& p)
    {
        const z::PdrDisplay* display = Brev::GetMainDisplay();
        return XDo({"mousemove", "--sync", std::to_string(int(float(display->position.x) + p.x)),
                    std::to_string(int(float(display->position.y) + p.y))});
    }

    // Help > Examples > the layout's entry.
    ::testing::AssertionResult OpenFromExamples(const std::string& fileName)
    {
        BVMenubar* bar = app->GetMenubarView();
        z::GUIMenu* help = bar->GetMenu(BVMenubar::HELP);
        z::GUIMenu* examples = bar->GetMenu(BVMenubar::EXAMPLES);
        int examplesRow = -1;
        for (std::size_t i = 0; i < help->GetItemCount(); ++i)
            if (help->GetItemSubmenu(i) == examples)
                examplesRow = int(i);
        ::testing::AssertionResult done = OpenMenu(BVMenubar::HELP);
        if (done)
            done = ClickItem(help, examplesRow);
        if (done)
            done = ClickItem(examples, examples->IndexOfItem(fileName));
        return done;
    }

    // In window pixels from the root: the middle of the control at the fraction of its height
    // (0 top, 1 bottom).
    glm::vec2 OnControl(const BVControl& control, float fromTop = 0.5f)
    {
        BVControlSurfaceView* player = Brev::GetPlayerView();
        const z::Rectangle<float> frame = control.GetFrame();
        const glm::vec2 origin = player->ConvertToRoot({player->frame.x, player->frame.y});
        const float scale = player->GetScale();
        return {origin.x + player->GetOffsetX() + (frame.x + frame.w / 2.0f) * scale,
                origin.y + player->GetOffsetY() + (frame.y + frame.h * fromTop) * scale};
    }

    ::testing::AssertionResult Pointer(const char* action, const glm::vec2& p)
    {
        const z::PdrDisplay* display = Brev::GetMainDisplay();
        return XDo({"mousemove", "--sync", std::to_string(int(float(display->position.x) + p.x)),
                    std::to_string(int(float(display->position.y) + p.y)), action, "1"});
    }

    // Opens the layout and closes its comments when they come up, as a user would.
    Poco::AutoPtr<BVDocument> Open(const std::string& fileName)
    {
        bool listed = false;
        for (const auto& [display, file] : BVStockLayouts::GetList())
            listed = listed || file == fileName;
        if (listed)
        {
            EXPECT_TRUE(OpenFromExamples(fileName));
        }
        else
        {
            // In no list: only its name opens it.
            app->LoadStock(fileName);
        }
        const std::string path = app->GetDocPath() + "/" + fileName;
        if (!FramesUntil([&] { return !Brev::GetDocument().isNull() && Brev::GetDocument()->path == path; }))
        {
            ADD_FAILURE() << "the layout did not open";
            return nullptr;
        }
        z::GUI* gui = Brev::GetMainDisplay()->GetGUI();
        Frame(3);
        if (gui->GetModal() != nullptr)
        {
            // The comments area does not wrap: the layout's lines must fit its width.
            auto* comments = dynamic_cast<BVDialogComments*>(gui->GetModal());
            EXPECT_NE(comments, nullptr);
            z::GUIView* bar = comments ? comments->GetCommentsArea()->FindView("scrollH") : nullptr;
            EXPECT_NE(bar, nullptr);
            EXPECT_FALSE(bar != nullptr && bar->GetFlag(z::GUIViewFlag::VISIBLE))
                << "the comments of " << fileName << " are wider than their area";
            EXPECT_TRUE(Keys("Escape"));
            EXPECT_TRUE(FramesUntil([&] { return gui->GetModal() == nullptr; }));
        }
        return Brev::GetDocument();
    }

    // Ctrl+Q, then the program ends without a question.
    void QuitWithoutAQuestion()
    {
        ASSERT_TRUE(Keys("ctrl+q"));
        z::GUI* gui = Brev::GetMainDisplay()->GetGUI();
        const bool quit = FramesUntil([&] { return helper->IsQuitting() || gui->GetModal() != nullptr; }, 30);
        auto* alert = dynamic_cast<z::GUIDialogAlert*>(gui->GetModal());
        EXPECT_TRUE(quit && helper->IsQuitting())
            << (alert && alert->textArea ? alert->textArea->GetText() : std::string("no answer"));
    }
};

}

// Every stock layout opened, played for a while and left quits without asking to save: playing
// changes nothing the layout stores.
TEST_P(BrevStockLayoutPlay, PlayedAndLeftItQuitsWithoutAQuestion)
{
    Start({"--general.ui.editor=true", "--general.ui.scale=1"});
    Frame(3);
    ASSERT_FALSE(Window().empty());
    const Poco::AutoPtr<BVDocument> document = Open(GetParam());
    ASSERT_FALSE(document.isNull());

    ASSERT_TRUE(Keys("ctrl+e"));
    ASSERT_FALSE(Brev::IsEditorActive());
    // A few seconds of play, and at least 120 updates of the layout.
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    EXPECT_TRUE(FramesUntil(
        [&] { return ++frames >= 120 && std::chrono::steady_clock::now() - start >= std::chrono::seconds(2); }, 120));
    ASSERT_TRUE(Keys("ctrl+e"));
    ASSERT_TRUE(Brev::IsEditorActive());
    EXPECT_FALSE(document->IsModified());
    QuitWithoutAQuestion();
}

INSTANTIATE_TEST_SUITE_P(EveryFile, BrevStockLayoutPlay, ::testing::ValuesIn(BVStockLayouts::GetFileNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.size() - 5);
                         });

// Scripting Basics as its comments tell it: the dragged fader shows in the readout, the frame
// counter runs, and Reset sets the fader back to 0 and says so in the script log.
TEST_F(BrevStockLayoutPlay, ScriptingBasicsResetsTheDraggedFaderAndQuitsWithoutAQuestion)
{
    Start({"--general.ui.editor=true", "--general.ui.scale=1", "--log.window=false"});
    Frame(3);
    ASSERT_FALSE(Window().empty());
    app->ToggleLogView();
    Frame(3);
    auto* log = dynamic_cast<BVLogView*>(app->GetLogView());
    ASSERT_NE(log, nullptr);
    const Poco::AutoPtr<BVDocument> document = Open("ScriptingBasics.qrbl");
    ASSERT_FALSE(document.isNull());
    Poco::AutoPtr<BVControl> fader = document->root->FindByName("level", true);
    Poco::AutoPtr<BVControl> readout = document->root->FindByName("readout", true);
    Poco::AutoPtr<BVControl> counter = document->root->FindByName("counter", true);
    Poco::AutoPtr<BVControl> reset = document->root->FindByName("reset", true);
    ASSERT_TRUE(fader && readout && counter && reset);

    ASSERT_TRUE(Keys("ctrl+e"));
    ASSERT_FALSE(Brev::IsEditorActive());
    EXPECT_TRUE(FramesUntil([&] { return counter->GetValueText("text") == "frames: 120"; }, 60));

    ASSERT_TRUE(Pointer("mousedown", OnControl(*fader, 0.95f)));
    ASSERT_TRUE(MoveTo(OnControl(*fader, 0.2f)));
    // Where the pointer already is: a synchronised move there would wait for a motion that never comes.
    ASSERT_TRUE(XDo({"mouseup", "1"}));
    EXPECT_GT(fader->GetValueFloat("x"), 0.5f);
    EXPECT_EQ(readout->GetValueText("text"),
              std::to_string(int(std::floor(fader->GetValueFloat("x") * 100.0f + 0.5f))) + " %");

    ASSERT_TRUE(Pointer("click", OnControl(*reset)));
    EXPECT_TRUE(FramesUntil([&] { return fader->GetValueFloat("x") == 0.0f; }));
    EXPECT_EQ(readout->GetValueText("text"), "0 %");
    z::GUILogView* scriptLog = log->GetScriptLogView()->GetLogView();
    EXPECT_TRUE(FramesUntil([&] { return !Lines(*scriptLog).empty(); }));
    EXPECT_EQ(Lines(*scriptLog), std::vector<std::string>{"CONTROL(ROOT) reset "});

    ASSERT_TRUE(Keys("ctrl+e"));
    QuitWithoutAQuestion();
}

// The log in a window of its own is the docked log's view: the five tabs on their bar, the four
// toolbar buttons at the bar's right end, all inside the view, which fills its window.
TEST_F(BrevApp, TheLogWindowShowsTheSameViewAsTheDockedLog)
{
    Start({"--general.ui.editor=true", "--general.ui.scale=1", "--log.window=false"});
    Frame(2);
    for (const bool separate : {false, true})
    {
        SCOPED_TRACE(separate ? "window" : "docked");
        app->GetConfig().Set("log.window", separate);
        Frame();
        ASSERT_EQ(app->GetLogView(), nullptr);
        app->ToggleLogView();
        Frame(5);
        auto* log = dynamic_cast<BVLogView*>(app->GetLogView());
        ASSERT_NE(log, nullptr);
        ASSERT_EQ(app->GetLogDisplay() != nullptr, separate);
        const z::Rectangle<int> view = RootFrame(*log);
        if (separate)
        {
            EXPECT_EQ(app->GetLogDisplay()->title, "Log");
            EXPECT_EQ(view,
                      z::Rectangle<int>(0, 0, app->GetLogDisplay()->size.width, app->GetLogDisplay()->size.height));
        }
        const auto inside = [&view](const z::Rectangle<int>& r) {
            return r.w > 0 && r.h > 0 && r.x >= view.x && r.y >= view.y && r.x + r.w <= view.x + view.w &&
                   r.y + r.h <= view.y + view.h;
        };
        z::GUITabBar* bar = log->GetTabPanel()->GetTabBar();
        ASSERT_TRUE(bar->IsShown());
        ASSERT_EQ(bar->GetTabCount(), 5u);
        const z::Rectangle<int> firstTab = RootFrame(*bar->GetTabButton(0));
        for (std::size_t i = 0; i < 5; ++i)
        {
            const z::Rectangle<int> tab = RootFrame(*bar->GetTabButton(i));
            EXPECT_TRUE(bar->GetTabButton(i)->IsShown() && inside(tab)) << "tab " << i;
            EXPECT_EQ(tab.y, firstTab.y) << "tab " << i;
        }
        const std::vector<z::GUIButton*> buttons = {log->GetPauseButton(), log->GetTimestampsButton(),
                                                    log->GetMarkButton(), log->GetClearButton()};
        for (std::size_t i = 0; i < buttons.size(); ++i)
        {
            const z::Rectangle<int> button = RootFrame(*buttons[i]);
            EXPECT_TRUE(buttons[i]->IsShown() && inside(button)) << "button " << i;
            EXPECT_EQ(button.y, firstTab.y) << "button " << i;
            EXPECT_GT(button.x, RootFrame(*bar->GetTabButton(4)).x) << "button " << i;
        }
        const z::Rectangle<int> clear = RootFrame(*log->GetClearButton());
        EXPECT_EQ(clear.x + clear.w, view.x + view.w) << "the toolbar ends at the view's right";
        if (separate)
        {
            const std::string shot = std::string(QUORBEL_TEST_ARTIFACTS_DIR) + "/BrevApp.log-window.png";
            std::filesystem::create_directories(QUORBEL_TEST_ARTIFACTS_DIR);
            ASSERT_GT(WindowShot("Log", shot, view, 1).width, 0);
        }
        app->ToggleLogView();
        Frame(2);
    }
}

// A first start has OSC connection 1 on without a destination: a fader moved in play mode sends
// nothing, shows no SEND line and says once, in the OSC log and in app.log, which connection
// has no destination. The settings are written back as they were.
TEST_F(BrevApp, AFaderOnTheFirstStartsConnectionSaysOnceThatItHasNoDestination)
{
    Start({"--general.ui.editor=false", "--log.window=false"});
    Frame(2);
    ASSERT_FALSE(Brev::IsEditorActive());
    Poco::AutoPtr<BVDocument> document = Brev::GetDocument();
    Poco::AutoPtr<BVControl> fader(
        new BVControl(BVControlType::FADER, z::Rectangle<float>(20, 20, 60, 200), z::ColorRGBA(1, 0, 0, 1)));
    Poco::AutoPtr<BVOSCMessageDesc> level(new BVOSCMessageDesc());
    level->path.push_back(BVMessagePartial(BVMessagePartial::CONSTANT, "/mixer/1/level", BVProperty::STRING));
    level->arguments.push_back(BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::FLOAT, 0.0f, 1.0f));
    level->triggers["x"] = BVTriggerCondition::ANY;
    fader->GetOSCMessages().push_back(level);
    document->root->AddChild(fader);
    document->RebuildRoutes();
    app->ToggleLogView();
    Frame(2);
    auto* log = dynamic_cast<BVLogView*>(app->GetLogView());
    ASSERT_NE(log, nullptr);

    for (int i = 1; i <= 40; ++i)
    {
        fader->SetValue("x", float(i) / 40.0f, BVValueSource::TOUCH);
        Frame();
    }
    const std::string warning = "Connection 1 has no destination (no host, no send port): its messages are not sent";
    EXPECT_EQ(Lines(*log->GetOSCLogView()->GetLogView()), std::vector<std::string>{"WARNING    | " + warning});
    std::ifstream appLog(home.File(".Quorbel/app.log"));
    int said = 0;
    for (std::string line; std::getline(appLog, line);)
        said += line.find(warning) != std::string::npos ? 1 : 0;
    EXPECT_EQ(said, 1);

    app->SaveConfig();
    std::ifstream settings(home.File(".Quorbel/default.osc.connections"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(settings, line);)
        lines.push_back(line);
    for (const char* stored : {"connection0.enabled: true", "connection0.host: ", "connection0.portIn: -1",
                               "connection0.portOut: -1", "connection0.type: UDP"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), stored), lines.end()) << stored;
}
