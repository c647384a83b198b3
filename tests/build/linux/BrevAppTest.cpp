// The real application object in this process: started as the program starts it (back ends
// probed, the helper's queue installed, Init with a command line) and driven frame by frame as
// the program's loop drives it. One application object per process: every test runs alone.
#include "BVControl.h"
#include "BVControlSurfaceView.h"
#include "BVDocument.h"
#include "BVDocumentLoader.h"
#include "BVEditorDocumentView.h"
#include "BVEditorView.h"
#include "BVFileMenuNotification.h"
#include "BVGroupNotification.h"
#include "BVMessageClipboardNotification.h"
#include "BVOSCMessageDesc.h"
#include "BVSelectNoneNotification.h"
#include "BVMenubar.h"
#include "BVUpdater.h"
#include "BVAboutView.h"
#include "BVOpenDocuments.h"
#include "BVStockBrowserView.h"
#include "BVStockLayouts.h"
#include "Brev.h"
#include "NotificationHelperImpl.h"
#include "Picture.h"
#include "PrivateXServer.h"
#include "RenderBackEnds.h"
#include "TemporaryDirectory.h"
#include "ToolRun.h"

#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_PdrDisplay.h"
#include "z_GUIDialogAlert.h"
#include "z_MIDI.h"
#include "z_NotificationQueue.h"
#include "z_Platform.h"

#include <Poco/File.h>
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>
#include <Poco/Thread.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <tuple>

using namespace quorbel::test;

namespace
{

class BrevApp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RequirePrivateXServer();
        setenv("HOME", home.Path().c_str(), 1);
        setenv("QUORBEL_MIDI_BACKEND", "loopback", 1);
        setenv("LP_NUM_THREADS", "2", 1);
        Poco::File(home.File("Documents")).createDirectories();
        Poco::File(home.File(".Quorbel")).createDirectories();
    }

    // Starts the application object with the command line after the program path.
    void Start(const std::vector<std::string>& arguments)
    {
        app = new Brev();
        quorbel::ProbeRenderBackEnds();
        NotificationHelperImpl::Services services = NotificationHelperImpl::PlatformServices();
        services.saveFileDialog = [this](const z::FileDialogOptions&) {
            ++saveDialogs;
            if (saveAnswers.empty())
                return std::string();
            const std::string answer = saveAnswers.front();
            saveAnswers.pop_front();
            return answer;
        };
        helper = new NotificationHelperImpl(services);
        app->SetNotificationQueue(helper->GetQueue());
        std::vector<std::string> args = {"quorbel", "--general.update=false"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        app->Init(args);
    }

    // One iteration of the program's loop.
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            helper->GetQueue()->Dispatch();
            app->Update();
            app->Render();
        }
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
    // Never destroyed, as in the program: the process ends with them.
    Brev* app = nullptr;
    NotificationHelperImpl* helper = nullptr;
    std::deque<std::string> saveAnswers;
    int saveDialogs = 0;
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

TEST_F(BrevApp, EditingRequestsActOnTheCurrentTabOnlyInEditorMode)
{
    Start({"--general.ui.editor=false"});
    Frame();
    Poco::AutoPtr<BVDocument> document = Brev::GetDocument();
    ASSERT_FALSE(document.isNull());
    Poco::AutoPtr<BVControl> left = new BVControl(BVControlType::FADER, z::Rectangle<float>(10, 10, 50, 50),
                                                  z::ColorRGBA(1, 0, 0, 1));
    Poco::AutoPtr<BVControl> right = new BVControl(BVControlType::FADER, z::Rectangle<float>(100, 10, 50, 50),
                                                   z::ColorRGBA(1, 0, 0, 1));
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
    setenv("QUORBEL_UPDATE_URL", ("http://127.0.0.1:" + std::to_string(port) + "/newer/").c_str(), 1);
    app = new Brev();
    quorbel::ProbeRenderBackEnds();
    helper = new NotificationHelperImpl();
    app->SetNotificationQueue(helper->GetQueue());
    app->Init({"quorbel", "--general.update=true", "--general.update.interval=0"});
    unsetenv("QUORBEL_UPDATE_URL");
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
