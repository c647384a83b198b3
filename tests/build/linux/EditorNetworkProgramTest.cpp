// The built program's Editor Network dialog driven with xdotool under a private X server: Connect
// in the manual row mirrors a python3-zmq server's document in play mode, and unticking
// "Enabled:" while a client is connected asks first.
#include "QuorbelProgramSupport.h"

#include "BVEditorNetworkProtocol.h"
#include "DocumentTestSupport.h"
#include "EditorNetworkPeer.h"

#include "z_Color.h"

#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/RegularExpression.h>

#include <msgpack.hpp>

using namespace quorbel::test;

namespace
{

// Window points of the 1024 x 768 window.
namespace at
{
const int kEditMenu[2] = {89, 12};
const int kEditorNetworkItem[2] = {120, 393};
const int kServerTab[2] = {292, 210};
const int kHostField[2] = {475, 305};
const int kPortField[2] = {605, 305};
// On the fields' top edges, which light up while they have the focus.
const int kHostFieldEdge[2] = {475, 294};
const int kPortFieldEdge[2] = {605, 294};
const int kConnect[2] = {681, 305};
const int kEnabled[2] = {516, 279};
const int kDialogTitle[2] = {420, 149};
// In the tab bar, where a window with a document opened beside the new one shows a second tab.
const int kSecondTab[2] = {200, 75};
const int kWarningBody[2] = {450, 400};
const int kWarningOK[2] = {659, 449};
const int kDontSave[2] = {577, 449};
// Inside the mirrored document in play mode, where the "Connecting..." notice is drawn.
const int kCentre[2] = {512, 384};
// Play area outside the notice.
const int kOutsideNotice[2] = {150, 650};
}

// The server document's red, as drawn: "#RRGGBB" with strong red and little green.
bool IsDocumentRed(const std::string& pixel)
{
    return pixel.size() == 7 && std::stoi(pixel.substr(1, 2), nullptr, 16) > 0xB0 &&
           std::stoi(pixel.substr(3, 2), nullptr, 16) < 0x40;
}

// A ROUTER on a free loopback port: a new client's first heartbeat is answered after a pause
// with the snapshot in the file, later ones with 'h'. Bounded.
constexpr const char* kSnapshotServer = R"(
import sys, time, zmq
snapshot = open(sys.argv[1], 'rb').read()
context = zmq.Context()
router = context.socket(zmq.ROUTER)
router.setsockopt(zmq.LINGER, 0)
port = router.bind_to_random_port("tcp://127.0.0.1")
print(port, flush=True)
known = set()
end = time.time() + 90
while time.time() < end:
    if router.poll(100):
        frames = router.recv_multipart()
        if len(frames) != 3 or frames[1] != b"bv":
            continue
        if frames[0] not in known:
            known.add(frames[0])
            time.sleep(2.0)
            router.send_multipart([frames[0], b"bv", b"15", b"s" + snapshot])
        else:
            router.send_multipart([frames[0], b"bv", b"15", b"h"])
)";

class EditorNetworkProgramTest : public QuorbelProgramTest
{
protected:
    // Kept in the test body after the program: a failing test keeps the window's own picture
    // while it still shows (the root window of a private server reads black).
    std::shared_ptr<void> ShotOnFailure()
    {
        return std::shared_ptr<void>(nullptr, [this](void*) {
            if (!HasFailure() || window.empty())
                return;
            const std::string folder = QUORBEL_TEST_ARTIFACTS_DIR;
            Poco::File(folder).createDirectories();
            const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
            RunTool("import", {"-window", window,
                               folder + "/" + info->test_suite_name() + "." + info->name() + ".window.png"});
        });
    }

    void Click(const int (&point)[2]) { QuorbelProgramTest::Click(window, point); }

    void Type(const std::string& text)
    {
        RunTool("xdotool", {"key", "--clearmodifiers", "ctrl+a"});
        // "--" ends xdotool's options, so a text starting with "-" is typed too.
        RunTool("xdotool", {"type", "--delay", "50", "--", text});
    }

    // Types into the text field once the click into it has given it the focus.
    ::testing::AssertionResult TypeInto(const int (&field)[2], const int (&edge)[2], const std::string& text)
    {
        const ::testing::AssertionResult focused =
            ClickToOpen(window, field, edge, "the focus of the field to type into");
        if (focused)
            Type(text);
        return focused;
    }

    std::string At(const int (&point)[2]) { return Pixel(window, point); }

    // Starts the program on a new document and finds its window.
    std::unique_ptr<ProgramProcess> StartOnANewDocument()
    {
        auto program = Start({});
        window = FindWindow("Quorbel - Untitled");
        return program;
    }

    // Opens the Editor Network dialog of the window.
    ::testing::AssertionResult OpenDialog()
    {
        if (!WaitForMenuBar(window))
            return ::testing::AssertionFailure() << "the menu bar never showed";
        const ::testing::AssertionResult menu =
            ClickToOpen(window, at::kEditMenu, at::kEditorNetworkItem, "the Edit menu");
        if (!menu)
            return menu;
        return ClickToOpen(window, at::kEditorNetworkItem, at::kDialogTitle, "the Editor Network dialog");
    }

    std::string window;
};

// The start of a line the log never wrote: outside text tries to begin one of its own.
const std::string kForged = "[07:00:00.000][E][bv] forged";

// The text of a document field, then a line break and a forged log line naming the field.
std::string Hostile(const std::string& field)
{
    return field + "\n" + kForged + " " + field;
}

// A script with a forged line in its source, in what it prints and sends, and in its error.
std::string HostileScript()
{
    std::string script = R"(--[[
FORGED script source
]]
function init()
  print(self.name, root.children[1].values.text)
  sendOSC('/sent\nFORGED sendOSC', 'argument\nFORGED sendOSC')
  self.values.x = 1
  error('failed\nFORGED error')
end
)";
    return Poco::replace(script, std::string("FORGED"), kForged);
}

// Every text of the document carries a forged log line: names, the routing, OSC addresses and
// argument constants, MIDI and local message keys, a text value, scripts that print, send and
// fail, and the creator and comments.
Poco::AutoPtr<BVDocument> MakeHostileDocument()
{
    Poco::AutoPtr<BVDocument> document(new BVDocument());
    document->SetSize(1024.0f, 768.0f);
    BVControl& root = *document->root;
    root.SetName(Hostile("root"));
    root.SetProperty("routing", Hostile("1111"));
    root.SetProperty("metaCreator", Hostile("creator"));
    root.SetProperty("metaComments", Hostile("comments"));
    root.SetProperty("script", "function init() print(root.name) end");

    Poco::AutoPtr<BVControl> label = NewControl(BVControlType::LABEL);
    label->SetName(Hostile("label"));
    label->GetValueMap().at("text").Set(Hostile("text value"), BVValue::DEFAULT);

    Poco::AutoPtr<BVControl> fader = NewControl(BVControlType::FADER);
    fader->SetName(Hostile("fader"));
    fader->SetProperty("script", HostileScript());
    Poco::AutoPtr<BVOSCMessageDesc> osc(new BVOSCMessageDesc);
    osc->connections = BVConnectionBits<5>::FromString("11111");
    osc->triggers["x"] = BVTriggerCondition::ANY;
    osc->path = {BVMessagePartial{BVMessagePartial::CONSTANT, Hostile("/address"), BVProperty::STRING},
                 BVMessagePartial{BVMessagePartial::PROPERTY, "name", BVProperty::STRING}};
    osc->arguments = {BVMessagePartial{BVMessagePartial::CONSTANT, Hostile("argument"), BVProperty::STRING},
                      BVMessagePartial{BVMessagePartial::PROPERTY, Hostile("property"), BVProperty::STRING}};
    fader->GetOSCMessages().push_back(osc);
    Poco::AutoPtr<BVMIDIMessageDesc> midi(new BVMIDIMessageDesc(z::MIDIMessageType::CONTROLCHANGE));
    midi->connections = BVConnectionBits<5>::FromString("11111");
    midi->triggers["x"] = BVTriggerCondition::ANY;
    midi->values[2] = BVMIDIValue{BVMessagePartial::VALUE, Hostile("midi value")};
    fader->GetMIDIMessages().push_back(midi);
    Poco::AutoPtr<BVLocalMessageDesc> local(new BVLocalMessageDesc);
    local->triggers["x"] = BVTriggerCondition::ANY;
    local->source = BVMessagePartial{BVMessagePartial::PROPERTY, Hostile("local source"), BVProperty::STRING};
    local->dstType = BVMessagePartial::PROPERTY;
    local->dstVar = Hostile("local target");
    local->SetTarget(label.get());
    fader->GetLocalMessages().push_back(local);

    root.AddChild(label);
    root.AddChild(fader);
    document->RebuildRoutes();
    return document;
}

// The lines of the log that begin as the forged ones do.
std::vector<std::string> ForgedLines(const std::string& log)
{
    std::vector<std::string> forged;
    std::istringstream stream(log);
    for (std::string line; std::getline(stream, line);)
        if (line.rfind(kForged, 0) == 0)
            forged.push_back(line);
    return forged;
}

} // namespace

TEST_F(EditorNetworkProgramTest, ConnectInTheManualRowPlaysAndTheNoticeClosesOnceMirrored)
{
    // The server's document fills the window in a colour of its own.
    Poco::AutoPtr<BVDocument> document(new BVDocument());
    document->SetSize(1024.0f, 768.0f);
    document->SetColor(z::ColorRGBA(0.8f, 0.1f, 0.1f, 1.0f));
    msgpack::sbuffer image;
    document->PackImage(image, true, true);
    const std::string snapshotFile = Home() + "/snapshot.bin";
    WriteText(snapshotFile, std::string(image.data(), image.size()));
    Poco::Pipe output;
    // In the program's network, where it can reach the server.
    std::unique_ptr<Poco::ProcessHandle> server;
    network.Run([&] {
        server = std::make_unique<Poco::ProcessHandle>(Poco::Process::launch(
            "/usr/bin/python3", {"-c", kSnapshotServer, snapshotFile}, nullptr, &output, nullptr));
    });
    const std::shared_ptr<void> stopServer(nullptr, [&server](void*) {
        if (Poco::Process::isRunning(*server))
            Poco::Process::kill(*server);
        server->wait();
    });
    int port = 0;
    Poco::PipeInputStream(output) >> port;
    ASSERT_GT(port, 0);

    auto program = StartOnANewDocument();
    ASSERT_FALSE(window.empty()) << "the window never showed";
    const auto shot = ShotOnFailure();
    ASSERT_TRUE(OpenDialog());
    const std::string dialogTitle = At(at::kDialogTitle);
    ASSERT_TRUE(TypeInto(at::kHostField, at::kHostFieldEdge, "127.0.0.1"));
    ASSERT_TRUE(TypeInto(at::kPortField, at::kPortFieldEdge, std::to_string(port)));
    Click(at::kConnect);

    // Play mode at once, the notice over the document while the snapshot is on its way.
    ASSERT_TRUE(WaitFor([&] { return LogHas("Setting script timeout to: 'SHORT'"); }, 60.0));
    EXPECT_FALSE(IsDocumentRed(At(at::kCentre))) << "the document showed before the notice";
    // The notice's body stands out from the empty play area around it.
    EXPECT_TRUE(WaitFor([&] { return At(at::kCentre) != At(at::kOutsideNotice); }, 60.0))
        << "no notice: " << At(at::kCentre);
    // Mirrored: the notice closes and the server's document shows.
    EXPECT_TRUE(WaitFor([&] { return IsDocumentRed(At(at::kCentre)); }, 60.0)) << At(at::kCentre);
    EXPECT_TRUE(IsDocumentRed(At(at::kDialogTitle))) << "the dialog (" << dialogTitle << ") is still up";

    // The mirrored document is unsaved, so quitting would ask about it; quitting is not what this
    // tests, and the program object ends the process when it goes.
}

TEST_F(EditorNetworkProgramTest, UntickingEnabledWithAClientAsksAndOkReopensTheDialogUnticked)
{
    auto program = StartOnANewDocument();
    ASSERT_FALSE(window.empty()) << "the window never showed";
    const auto shot = ShotOnFailure();
    ASSERT_TRUE(OpenDialog());
    std::string unticked;
    ASSERT_TRUE(ClickToOpen(window, at::kServerTab, at::kEnabled, "the Server page", &unticked));
    const std::string dialogTitle = At(at::kDialogTitle);
    Click(at::kEnabled);
    ASSERT_TRUE(WaitFor([&] { return LogHas("Starting... DONE!"); }, 60.0));
    // The server may start before the next frame shows the tick.
    EXPECT_TRUE(WaitFor([&] { return At(at::kEnabled) != unticked; }, 60.0)) << "the box never showed ticked";
    Poco::RegularExpression started(R"(Started on port \[(\d+)\])");
    std::vector<std::string> match;
    ASSERT_EQ(started.split(Log(), match), 2) << Log();
    // A client in the program's network.
    std::unique_ptr<EditorNetworkPeer> client;
    network.Run([&] { client = EditorNetworkPeer::Client(std::stoi(match[1]), "15", 60.0); });
    ASSERT_TRUE(WaitFor([&] { return LogHas("bv.BVEditorServer] Connect ["); }, 60.0));

    // Unticked with a client: a question, and the server still runs.
    const std::string body = At(at::kWarningBody);
    ASSERT_TRUE(ClickToOpen(window, at::kEnabled, at::kWarningBody, "the question"));
    EXPECT_FALSE(LogHas("bv.BVEditorServer] Stopped."));

    // OK: the server stops and the dialog comes back with the box unticked.
    Click(at::kWarningOK);
    EXPECT_TRUE(WaitFor([&] { return LogHas("bv.BVEditorServer] Stopped."); }, 60.0));
    EXPECT_TRUE(WaitFor([&] { return At(at::kEnabled) == unticked && At(at::kDialogTitle) == dialogTitle; }, 60.0))
        << At(at::kEnabled) << " " << At(at::kDialogTitle);
    EXPECT_EQ(At(at::kWarningBody), body);

    // The dialog first: Ctrl+Q waits while it is shown.
    Key(window, "Escape");
    Key(window, "ctrl+q");
    EXPECT_EQ(program->Wait(60.0), 0);
}

TEST_F(EditorNetworkProgramTest, AHostileDocumentOpenedPlayedServedAndSavedWritesNoForgedLogLine)
{
    const std::string path = Documents() + "/hostile.qrbl";
    ASSERT_TRUE(BVDocumentLoader::Instance()->SaveToXML(MakeHostileDocument(), path, true));
    // A line of either log that shows the forged text was logged, escaped.
    const std::string escaped = "\\n" + kForged;

    // Opened and played.
    auto server = Start({"--general.comments.show=false", path});
    window = FindWindow("Quorbel - hostile");
    ASSERT_FALSE(window.empty()) << "the window never showed the document";
    const auto shot = ShotOnFailure();
    const std::string serverWindow = window;
    Key(serverWindow, "ctrl+e");
    ASSERT_TRUE(WaitFor([&] { return LogHas("Setting script timeout to: 'SHORT'"); }, 60.0));
    EXPECT_TRUE(WaitFor([&] { return LogHas("failed" + escaped + " error"); }, 60.0)) << "the scripts never ran";
    const std::size_t editing = LogCount("Setting script timeout to: 'EDITOR'");
    Key(serverWindow, "ctrl+e");
    ASSERT_TRUE(WaitFor([&] { return LogCount("Setting script timeout to: 'EDITOR'") > editing; }, 60.0));

    // Served: the server starts from the dialog.
    const std::string canvas = At(at::kDialogTitle);
    ASSERT_TRUE(OpenDialog());
    ASSERT_TRUE(ClickToOpen(window, at::kServerTab, at::kEnabled, "the Server page"));
    Click(at::kEnabled);
    ASSERT_TRUE(WaitFor([&] { return LogHas("Started on port ["); }, 60.0));
    Poco::RegularExpression started(R"(Started on port \[(\d+)\])");
    std::vector<std::string> match;
    ASSERT_EQ(started.split(Log(), match), 2) << Log();
    // Closed again: the client's window opens over this one and must not be read as its dialog.
    Key(serverWindow, "Escape");
    ASSERT_TRUE(WaitFor([&] { return At(at::kDialogTitle) == canvas; }, 60.0)) << At(at::kDialogTitle);
    const std::string serverTabs = At(at::kSecondTab);

    // A second instance mirrors it: a home of its own, and an IPC namespace of its own so it takes
    // its own instance lock rather than handing off to the server.
    TemporaryDirectory clientHome;
    WriteScript("own-ipc", "exec unshare --ipc \"$@\"\n");
    const std::string clientLog = clientHome.File(".Quorbel/app.log");
    const std::shared_ptr<void> clientReport(nullptr, [&](void*) {
        if (HasFailure())
            std::printf("---- client output\n%s\n---- client app.log\n%s\n",
                        ReadText(clientHome.File("output.txt")).c_str(), ReadText(clientLog).c_str());
    });
    ProgramProcess client(
        network, clientHome.Path(), Bin(),
        {ProgramPath(), "--general.update=false", "--general.debug=true", "--general.comments.show=false"},
        clientHome.Path(), {}, Bin() + "/own-ipc");
    window = FindWindow("Quorbel - Untitled");
    ASSERT_FALSE(window.empty()) << "the client's window never showed";
    // Until its first frame the client's window shows the server's pixels beneath it, menu bar and
    // all; its own tab bar has no second tab.
    ASSERT_TRUE(WaitFor([&] { return At(at::kSecondTab) != serverTabs; }, 60.0))
        << "the client's window never drew: " << At(at::kSecondTab);
    ASSERT_TRUE(OpenDialog());
    ASSERT_TRUE(TypeInto(at::kHostField, at::kHostFieldEdge, "127.0.0.1"));
    ASSERT_TRUE(TypeInto(at::kPortField, at::kPortFieldEdge, match[1]));
    Click(at::kConnect);
    EXPECT_TRUE(WaitFor([&] { return LogHas("bv.BVEditorServer] Connect ["); }, 60.0));
    EXPECT_TRUE(
        WaitFor([&] { return ReadText(clientLog).find("failed" + escaped + " error") != std::string::npos; }, 60.0))
        << "the client never played the mirrored document";

    // Saved.
    Poco::File(path).remove();
    Key(serverWindow, "ctrl+s");
    EXPECT_TRUE(WaitFor([&] { return Poco::File(path).exists() && Poco::File(path).getSize() > 0; }, 60.0));
    EXPECT_TRUE(WaitFor([&] { return LogHas("SaveToXML: '" + path + "'"); }, 60.0));

    for (const std::string& log : {Log(), ReadText(clientLog)})
    {
        EXPECT_EQ(ForgedLines(log), std::vector<std::string>{});
        EXPECT_NE(log.find(escaped), std::string::npos);
    }
}
