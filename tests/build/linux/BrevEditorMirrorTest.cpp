// Two application objects in two processes, each with its own private X server and HOME, joined
// by the editor network on loopback: the server's edits, undos, redos and document switches
// leave the client's packed image equal to the server's, byte for byte.
#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorNetwork.h"
#include "BVEditorNetworkClient.h"
#include "BVEditorNetworkClientView.h"
#include "BVEditorNetworkDialogNotification.h"
#include "BVEditorNetworkServer.h"
#include "BVEditorNetworkView.h"
#include "BVEditorView.h"
#include "BVOSCMessageDesc.h"
#include "BVRoutingMatrix.h"
#include "BVSelection.h"
#include "Brev.h"
#include "BrevTestInstance.h"
#include "DocumentTestSupport.h"
#include "NotificationHelperImpl.h"
#include "PrivateXServer.h"
#include "RenderBackEnds.h"
#include "TemporaryDirectory.h"

#include "z_GUI.h"
#include "z_GUITextField.h"
#include "z_Text.h"
#include "z_NotificationQueue.h"
#include "z_PdrDisplay.h"

#include <Poco/File.h>
#include <Poco/Thread.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorbel::test;

namespace
{

using Clock = std::chrono::steady_clock;

// Whole reads and writes on the socket to the other process; false on its end or a time-out.
bool WriteAll(int fd, const void* data, std::size_t length)
{
    const char* bytes = static_cast<const char*>(data);
    while (length > 0)
    {
        const ssize_t n = write(fd, bytes, length);
        if (n <= 0)
            return false;
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, void* data, std::size_t length, int timeoutMs)
{
    char* bytes = static_cast<char*>(data);
    while (length > 0)
    {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0)
            return false;
        const ssize_t n = read(fd, bytes, length);
        if (n <= 0)
            return false;
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// The packed image with current values, as a snapshot carries it.
std::string Image(const BVDocument& document)
{
    msgpack::sbuffer buffer(8192);
    document.PackImage(buffer, true, true);
    return std::string(buffer.data(), buffer.size());
}

// The image with every pager's shown page (the current text of its "page" value) emptied.
void ForgetShownPages(msgpack::object& control)
{
    // [ID, type, properties, values, messages, children]; a value is [key, locked,
    // lockedDefaultCurrent, default, current, pull].
    if (control.type != msgpack::type::ARRAY || control.via.array.size != 6)
        return;
    msgpack::object* fields = control.via.array.ptr;
    if (fields[1].as<int>() == static_cast<int>(BVControlType::PAGER) && fields[3].type == msgpack::type::ARRAY)
    {
        for (std::uint32_t i = 0; i < fields[3].via.array.size; ++i)
        {
            msgpack::object& value = fields[3].via.array.ptr[i];
            if (value.type == msgpack::type::ARRAY && value.via.array.size > 4 &&
                value.via.array.ptr[0].as<std::string>() == "page")
                value.via.array.ptr[4] = msgpack::object();
        }
    }
    if (fields[5].type == msgpack::type::ARRAY)
        for (std::uint32_t i = 0; i < fields[5].via.array.size; ++i)
            ForgetShownPages(fields[5].via.array.ptr[i]);
}

std::string WithoutShownPages(const std::string& image)
{
    msgpack::object_handle handle = msgpack::unpack(image.data(), image.size());
    auto& document = const_cast<msgpack::object&>(handle.get());
    if (document.type == msgpack::type::ARRAY && document.via.array.size == 3)
        ForgetShownPages(document.via.array.ptr[2]);
    msgpack::sbuffer buffer;
    msgpack::pack(buffer, document);
    return std::string(buffer.data(), buffer.size());
}

std::string HexAround(const std::string& bytes, std::size_t at)
{
    const std::size_t from = at < 24 ? 0 : at - 24;
    return z::HexEncode(bytes.substr(from, 64));
}

// One application object in this process, driven frame by frame as the program's loop does.
class Instance : public BrevTestInstance
{
public:
    explicit Instance(const std::string& home)
    {
        PrepareHome(home);
        Start();
        Frame(2);
    }


    // Connect in the dialog's manual row, as a user does.
    void ConnectManually(int port)
    {
        app->GetNotificationQueue().Enqueue(new BVEditorNetworkDialogNotification());
        Frame();
        auto* dialog = dynamic_cast<BVEditorNetworkView*>(Brev::GetMainDisplay()->GetGUI()->GetModal());
        if (dialog == nullptr)
            return;
        BrevTestInstance::ConnectManually(dialog, "127.0.0.1", port);
    }
};

// The client process: connects to the port the test sends, then answers each 'd' with its
// current document's packed image until 'q', the test's end or two minutes.
[[noreturn]] void RunClient(int fd, const std::string& home)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int port = 0;
    if (!ReadAll(fd, &port, sizeof port, 60000))
        _exit(2);
    Instance client(home);
    client.ConnectManually(port);
    if (Brev::GetEditorNetwork().GetMode() != BVEditorNetworkState::CLIENT)
        _exit(3);
    const auto end = Clock::now() + std::chrono::minutes(4);
    while (Clock::now() < end)
    {
        client.Frame();
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 5) <= 0)
            continue;
        char command = 0;
        if (read(fd, &command, 1) != 1 || command == 'q')
            _exit(0);
        const Poco::AutoPtr<BVDocument>& document = Brev::GetDocument();
        const std::string image = document && document->root ? Image(*document) : std::string();
        const std::uint32_t length = static_cast<std::uint32_t>(image.size());
        if (!WriteAll(fd, &length, sizeof length) || !WriteAll(fd, image.data(), image.size()))
            _exit(4);
    }
    _exit(5);
}

// A document without scripts or pulled defaults: a playing client leaves its values alone.
Poco::AutoPtr<BVDocument> MirrorDocument()
{
    Poco::AutoPtr<BVDocument> document(new BVDocument);
    // Undoing a routing edit writes the old matrix as text: the document starts with it written.
    document->root->SetProperty("routing", BVRoutingMatrix().ToString());
    document->root->AddChild(NewControl(BVControlType::FADER, "fader-1"));
    document->root->AddChild(NewControl(BVControlType::BUTTON, "button-1"));
    Poco::AutoPtr<BVControl> pager = NewControl(BVControlType::PAGER, "pager-1");
    pager->AddChild(NewControl(BVControlType::GROUP, "page-a"));
    pager->AddChild(NewControl(BVControlType::GROUP, "page-b"));
    pager->SetFrame(z::Rectangle<float>(400.0f, 20.0f, 200.0f, 200.0f));
    // Laid out as a loaded document's pager is.
    pager->UpdateGrid();
    document->root->AddChild(pager);
    return document;
}

class BrevEditorMirror : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (child > 0)
        {
            const char quit = 'q';
            WriteAll(fd, &quit, 1);
            int status = 0;
            // Bounded: the client quits on 'q' at its next frame; a hung one is killed.
            for (int i = 0; i < 500 && waitpid(child, &status, WNOHANG) == 0; ++i)
                Poco::Thread::sleep(10);
            if (waitpid(child, &status, WNOHANG) == 0)
            {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
            }
        }
        if (fd >= 0)
            close(fd);
    }

    // The client's packed image, or empty when it does not answer.
    bool ClientImage(std::string& image)
    {
        const char dump = 'd';
        std::uint32_t length = 0;
        if (!WriteAll(fd, &dump, 1) || !ReadAll(fd, &length, sizeof length, 10000))
            return false;
        image.assign(length, '\0');
        return ReadAll(fd, image.data(), length, 10000);
    }

    // Frames on the server until the client's image equals the server's, for at most 15 s.
    // A playing client keeps its own shown page of a top-level pager through the snapshot a
    // page step sends; shownPageMayDiffer compares the images without it.
    void ExpectMirrored(const std::string& step, bool shownPageMayDiffer = false)
    {
        SCOPED_TRACE(step);
        std::string server;
        std::string client;
        const auto end = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < end)
        {
            instance->Frame();
            server = Image(*Brev::GetDocument());
            ASSERT_TRUE(ClientImage(client)) << "the client process stopped answering";
            if (client == server || (shownPageMayDiffer && WithoutShownPages(client) == WithoutShownPages(server)))
                return;
            Poco::Thread::sleep(20);
        }
        std::size_t at = 0;
        while (at < client.size() && at < server.size() && client[at] == server[at])
            ++at;
        ADD_FAILURE() << step << ": the client's image of " << client.size() << " bytes differs from the server's "
                      << server.size() << " bytes from byte " << at << "\n client " << HexAround(client, at)
                      << "\n server " << HexAround(server, at);
    }

    // The step, its undo and its redo, each mirrored.
    void ExpectStepMirrored(const std::string& step, const std::function<void()>& edit,
                            bool shownPageMayDiffer = false)
    {
        const std::string before = Image(*Brev::GetDocument());
        edit();
        EXPECT_TRUE(Image(*Brev::GetDocument()) != before) << step << " changed nothing";
        ExpectMirrored(step, shownPageMayDiffer);
        Editor()->Undo();
        EXPECT_TRUE(Image(*Brev::GetDocument()) == before) << step << " was not undone";
        ExpectMirrored(step + ", undone", shownPageMayDiffer);
        Editor()->Redo();
        ExpectMirrored(step + ", redone", shownPageMayDiffer);
    }

    BVEditorDocumentView* Editor() { return Brev::GetEditorView().GetDocumentView(); }

    Poco::AutoPtr<BVControl> Find(const std::string& ID)
    {
        return Brev::GetDocument()->root->FindByID(ID, true);
    }

    TemporaryDirectory serverHome;
    TemporaryDirectory clientHome;
    pid_t child = -1;
    int fd = -1;
    std::unique_ptr<Instance> instance;
};

} // namespace

TEST_F(BrevEditorMirror, ClientImageEqualsTheServersAfterEveryEditUndoRedoAndSwitch)
{
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    // Forked before this process starts any thread or X server of its own.
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(ends[0]);
        RunClient(ends[1], clientHome.Path());
    }
    close(ends[1]);
    fd = ends[0];

    instance = std::make_unique<Instance>(serverHome.Path());
    instance->app->ReplaceCurrentDocument(MirrorDocument());
    instance->Frame();
    BVEditorNetwork& network = Brev::GetEditorNetwork();
    network.SetMode(BVEditorNetworkState::SERVER);
    ASSERT_EQ(network.GetMode(), BVEditorNetworkState::SERVER) << network.GetStartError();
    const int port = network.GetServer().GetPort();
    ASSERT_TRUE(WriteAll(fd, &port, sizeof port));
    ASSERT_TRUE(instance->FramesUntil([&] { return network.HasClients(); }, 60)) << "no client came";
    ExpectMirrored("first snapshot");
    ASSERT_FALSE(HasFailure());

    BVEditorDocumentView* editor = Editor();
    ASSERT_NE(editor, nullptr);
    struct Step
    {
        std::string name;
        std::function<void()> edit;
        bool shownPageMayDiffer = false;
    };
    const std::vector<Step> steps = {
        {"current value", [&] { editor->SetValueCurrent(Find("fader-1"), "x", "0.25"); }},
        {"default value", [&] { editor->SetValueDefault(Find("button-1"), "x", "1"); }},
        {"property",
         [&] {
             BVSelection selection;
             selection.Add(Find("fader-1"));
             selection.Add(Find("button-1"));
             editor->SetPropertyString(selection, "name", "mirrored ünï");
         }},
        {"frame",
         [&] {
             editor->SelectControlByID("fader-1");
             editor->MoveSelection(15.0f, 25.0f);
         }},
        {"message",
         [&] {
             editor->SelectControlByID("button-1");
             Poco::AutoPtr<BVOSCMessageDesc> osc(new BVOSCMessageDesc);
             osc->path = {BVMessagePartial{BVMessagePartial::CONSTANT, "/mirror", BVProperty::STRING, 0.0f, 1.0f}};
             editor->AddOSCMessage(osc);
         }},
        {"insert",
         [&] {
             editor->SelectControlByID(Brev::GetDocument()->root->GetID());
             editor->InsertNewControl(BVControlType::ENCODER, 300.0f, 200.0f);
         }},
        {"delete",
         [&] {
             editor->SelectControlByID("button-1");
             editor->DeleteSelection();
         }},
        {"page add", [&] { editor->AddPage(Find("pager-1")); }},
        {"page swap", [&] { editor->SwapPage(Find("pager-1"), 0, 1); }, true},
        {"page delete", [&] { editor->DeletePage(Find("pager-1"), 0); }, true},
        {"size", [&] { editor->SetDocumentSize(900.0f, 700.0f); }},
        {"colour", [&] { editor->SetDocumentColor(z::ColorRGBA(0.5f, 0.25f, 0.125f, 1.0f)); }},
        {"routing",
         [&] {
             BVRoutingMatrix routing;
             routing.SetRow(0, 3);
             editor->SetDocumentRouting(routing);
         }},
        {"group",
         [&] {
             editor->SelectAll();
             editor->GroupSelection();
         }},
    };
    // A step that does not arrive leaves the rest meaningless: the first one is reported.
    for (const Step& step : steps)
    {
        ExpectStepMirrored(step.name, step.edit, step.shownPageMayDiffer);
        ASSERT_FALSE(HasFailure()) << "stopped after " << step.name;
    }

    // A document switch: a new document, then back to the edited one, then an edit there.
    instance->app->NewDocument();
    instance->Frame();
    ExpectMirrored("new document");
    instance->app->SelectDocument(0);
    instance->Frame();
    ExpectMirrored("back to the first document");
    ExpectStepMirrored("value after the switch", [&] { Editor()->SetValueCurrent(Find("fader-1"), "x", "0.75"); });
}
