/*
 * Checks the compressed layouts built into the program: lookup by exact file name, the menu list,
 * the zlib stream format and document contents, and what each layout does when played. Inflate
 * fetches an entry and decompresses it, or gives an empty string for an unknown name.
 * ForEachControl walks a control tree depth first, parent before children. PlayedLayout loads one
 * layout with fake app services in play mode and sends everything it emits to RecordingSender,
 * which turns each OSC or MIDI message into one text line. Sent drains those lines, so callers
 * call it once to discard earlier output before the action they check.
 */
#include "BVStockLayouts.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVDocumentLoader.h"
#include "BVEnumTexts.h"
#include "BVMIDIMessageDesc.h"
#include "BVMessageSender.h"
#include "BVOSCMessageDesc.h"
#include "BVScript.h"
#include "BVScriptTimeout.h"
#include "DocumentTestSupport.h"
#include "FakeAppServices.h"
#include "ScriptOutput.h"

#include "z_Codec.h"
#include "z_MIDIMessage.h"
#include "z_OSCOutboundPacket.h"

#include <osc/OscReceivedElements.h>

#include <Poco/DOM/DOMParser.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

namespace
{

// Reads the script timeout in its member initialiser and puts it back on destruction, so a layout
// that shortens the timeout leaves later layouts the value they started with.
struct StockTimeoutGuard
{
    int saved = BVScriptTimeout::Get();
    ~StockTimeoutGuard() { BVScriptTimeout::Set(saved); }
};

// An unknown name, or a non-positive size, gives an empty string instead of a decompression, so
// the loader then receives empty text and yields no document.
std::string Inflate(const std::string& fileName)
{
    const BVStockLayouts::Entry entry = BVStockLayouts::Find(fileName);
    if (entry.data == nullptr || entry.size <= 0)
        return std::string();
    return z::DecompressData(reinterpret_cast<const char*>(entry.data), static_cast<std::size_t>(entry.size));
}

// The parent is visited first; its child list is read afterwards and copied into a local vector
// before the recursion walks it.
void ForEachControl(Poco::AutoPtr<BVControl> control, const std::function<void(BVControl&)>& visit)
{
    visit(*control);
    const std::vector<Poco::AutoPtr<BVControl>> children = control->GetChildren();
    for (const Poco::AutoPtr<BVControl>& child : children)
        ForEachControl(child, visit);
}

// What the router sends, one line a message: "/address f0.50 i1" and "NOTE_ON 1 48 127" (channel
// from 1).
class RecordingSender : public BVMessageSender
{
public:
    // The outbound bytes are parsed back as a received OSC message so the address and arguments
    // can be printed. Each argument prints its type tag and then its value, floats fixed with two
    // decimals, so 0.5 prints as "f0.50" and an int 1 as "i1"; an argument of any other type
    // prints its tag alone, and a message without arguments prints only its address, as "/go".
    void SendOSC(const z::OSCOutboundPacket& packet, const BVConnectionBits<5>&) override
    {
        const osc::ReceivedMessage message(osc::ReceivedPacket(packet.stream.Data(), packet.stream.Size()));
        std::ostringstream line;
        line << message.AddressPattern();
        line.setf(std::ios::fixed);
        line.precision(2);
        for (auto it = message.ArgumentsBegin(); it != message.ArgumentsEnd(); ++it)
        {
            line << ' ' << it->TypeTag();
            if (it->IsFloat())
                line << it->AsFloat();
            else if (it->IsInt32())
                line << it->AsInt32();
        }
        lines.push_back(line.str());
    }
    // Channel messages, the types below SYSTEMEXCLUSIVE, print their channel counted from 1. Pitch
    // bend prints data1 alone, as in "PITCHBEND 1 16383". Other messages print data bytes for
    // positions 1 to length minus one, data1 first and data2 after, so a two-byte program change
    // prints one number and a one-byte message prints its type alone, as "START" does.
    void SendMIDI(const z::MIDIMessage& message, const BVConnectionBits<5>&) override
    {
        std::string line = MIDIMessageTypeToString(message.type);
        const std::size_t length = message.GetLength();
        if (message.type < z::MIDIMessageType::SYSTEMEXCLUSIVE)
            line += " " + std::to_string(message.channel + 1);
        if (message.type == z::MIDIMessageType::PITCHBEND)
            line += " " + std::to_string(message.data1);
        else
            for (std::size_t k = 1; k < length; ++k)
                line += " " + std::to_string(k == 1 ? message.data1 : message.data2);
        lines.push_back(line);
    }
    // Each message in a batch becomes its own line, in the order given.
    void SendMIDIMessages(const std::vector<z::MIDIMessage>& messages, const BVConnectionBits<5>& mask) override
    {
        for (const z::MIDIMessage& message : messages)
            SendMIDI(message, mask);
    }

    // Grows with every send until PlayedLayout::Sent exchanges it for an empty vector.
    std::vector<std::string> lines;
};

// A stock layout as the program plays it: loaded, initialised and stored as unmodified, its routes
// built and its scripts started in play mode; what it sends is recorded.
class PlayedLayout
{
public:
    // The editor flag and the recording sender go into the services before anything is loaded, and
    // the timeout is shortened before any script starts. Anything but exactly one document leaves
    // document null, so Loaded reports false and no other member may be used. After Initialize the
    // state is stored as saved, and only then are routes rebuilt and scripts started, so what they
    // change comes after the saved state.
    explicit PlayedLayout(const std::string& fileName)
    {
        services.editorActive = false;
        services.messageSender = &sender;
        BVScriptTimeout::Set(BVScriptTimeout::kShort);
        const std::vector<Poco::AutoPtr<BVDocument>> documents =
            BVDocumentLoader::Instance()->LoadFromXMLText(Inflate(fileName));
        if (documents.size() != 1u)
            return;
        document = documents.front();
        services.document = document;
        document->Initialize();
        document->StoreSavedState(false);
        document->RebuildRoutes();
        document->root->InitScripts();
    }

    bool Loaded() const { return !document.isNull(); }

    // The true argument searches the whole tree from the root; it needs Loaded to be true, since
    // it reads through document.
    Poco::AutoPtr<BVControl> Find(const std::string& name) const { return document->root->FindByName(name, true); }

    // One document Update per frame, so anything a script does on frames advances once per count.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            document->Update();
    }

    // The lines sent since the last call.
    std::vector<std::string> Sent() { return std::exchange(sender.lines, {}); }

    // Declared first, so it is destroyed last and restores the timeout only after the document and
    // services are gone.
    StockTimeoutGuard timeout;
    // Collects warnings the layout raises while it plays; callers expect it to stay empty.
    quorbel::test::RecordingDialogs dialogs;
    RecordingSender sender;
    quorbel::test::FakeAppServices services;
    // Null until the loader returns exactly one document.
    Poco::AutoPtr<BVDocument> document;
};

} // namespace

// Every stored name must give data and a positive size; names that differ only by case, a missing
// or different extension, a trailing space, or that are empty must give null data and size 0.
TEST(BVStockLayouts, FindMatchesWholeNamesExactly)
{
    for (const std::string& name : BVStockLayouts::GetFileNames())
    {
        SCOPED_TRACE(name);
        const BVStockLayouts::Entry entry = BVStockLayouts::Find(name);
        EXPECT_NE(entry.data, nullptr);
        EXPECT_GT(entry.size, 0);
    }
    for (const char* name : {"mixer8.qrbl", "MIXER8.QRBL", "Mixer8", "Mixer8.qrbl ", "", "Mixer8.quorbel"})
    {
        SCOPED_TRACE(name);
        const BVStockLayouts::Entry entry = BVStockLayouts::Find(name);
        EXPECT_EQ(entry.data, nullptr);
        EXPECT_EQ(entry.size, 0);
    }
}

// The list pairs a display name with a file name. All 19 entries must be distinct files that
// exist, and exactly one of the 20 stored files is left out of the list.
TEST(BVStockLayouts, ListOffersNineteenStoredLayoutsInFixedOrder)
{
    const auto list = BVStockLayouts::GetList();
    ASSERT_EQ(list.size(), 19u);
    std::set<std::string> listed;
    for (const auto& [display, file] : list)
    {
        SCOPED_TRACE(file);
        EXPECT_FALSE(display.empty());
        EXPECT_NE(BVStockLayouts::Find(file).data, nullptr);
        listed.insert(file);
    }
    EXPECT_EQ(listed.size(), 19u);
    const std::vector<std::string> stored = BVStockLayouts::GetFileNames();
    ASSERT_EQ(stored.size(), 20u);
    int unlisted = 0;
    for (const std::string& name : stored)
        unlisted += listed.count(name) == 0 ? 1 : 0;
    EXPECT_EQ(unlisted, 1);
    // Not alphabetical, and the same on every call.
    EXPECT_FALSE(std::is_sorted(list.begin(), list.end()));
    EXPECT_EQ(BVStockLayouts::GetList(), list);
}

// Inflates all 20 stored layouts once, collects the node types, message kinds and markers found
// across them, and checks the totals after the loop.
TEST(BVStockLayouts, StreamsAreSingleZlibStreamsOfVersionTwoOrThreeDocuments)
{
    int version2 = 0, version3 = 0;
    std::size_t largest = 0;
    std::set<std::string> kinds, messageKinds;
    bool scripts = false, meta = false;
    for (const std::string& name : BVStockLayouts::GetFileNames())
    {
        SCOPED_TRACE(name);
        const BVStockLayouts::Entry entry = BVStockLayouts::Find(name);
        // RFC 1950 header: deflate, and the check bits make the first two bytes a multiple of 31.
        ASSERT_GE(entry.size, 6);
        // The low four bits of the first header byte give the compression method, 8 being deflate.
        EXPECT_EQ(entry.data[0] & 0x0F, 8);
        EXPECT_EQ(((entry.data[0] << 8) | entry.data[1]) % 31, 0);
        // Inflating succeeds only when the stream ends exactly at the stored count (trailer included).
        const std::string text = Inflate(name);
        ASSERT_FALSE(text.empty());
        largest = std::max(largest, text.size());

        Poco::XML::DOMParser parser;
        Poco::AutoPtr<Poco::XML::Document> dom = parser.parseString(text);
        Poco::XML::Element* root = dom->documentElement();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->tagName(), "brevml");
        const std::string version = root->getAttribute("version");
        // A bool adds as 0 or 1, so each counter counts documents of that version; 17 and 3
        // together account for all 20 files.
        version2 += version == "2";
        version3 += version == "3";
        // A scan, not the DOM's element lists: those are quadratic on the largest layout.
        for (std::size_t at = text.find("<node "); at != std::string::npos; at = text.find("<node ", at + 1))
        {
            // The offset 7 skips the seven characters of " type='"; when no type attribute
            // follows, end stays npos and nothing is added.
            const std::size_t type = text.find(" type='", at);
            const std::size_t end = type == std::string::npos ? type : text.find('\'', type + 7);
            if (end != std::string::npos)
                kinds.insert(text.substr(type + 7, end - type - 7));
        }
        // A message kind counts when any layout holds its opening tag.
        for (const char* kind : {"midi", "osc", "local", "gamepad"})
            if (text.find(std::string("<") + kind + ">") != std::string::npos)
                messageKinds.insert(kind);
        // Both flags are sticky across files: scripts turns true once any layout holds the marker,
        // meta once one layout holds both metadata names.
        scripts = scripts || text.find("<![CDATA[script]]>") != std::string::npos;
        meta = meta || (text.find("metaCreator") != std::string::npos && text.find("metaComments") != std::string::npos);
    }
    EXPECT_EQ(version2, 17);
    EXPECT_EQ(version3, 3);
    // The largest inflated layout must lie between 8 and 10 MiB.
    EXPECT_GT(largest, 8u * 1024 * 1024);
    EXPECT_LT(largest, 10u * 1024 * 1024);
    EXPECT_EQ(kinds, (std::set<std::string>{"BOX", "BUTTON", "LABEL", "TEXT", "FADER", "XY", "RADIAL", "ENCODER", "RADAR",
                                            "RADIO", "GROUP", "PAGER", "GRID"}));
    EXPECT_EQ(messageKinds, (std::set<std::string>{"midi", "osc", "local", "gamepad"}));
    EXPECT_TRUE(scripts);
    EXPECT_TRUE(meta);
}

// Playing changes current values only: a layout played with every value moved is not modified,
// so closing or quitting asks nothing.
TEST(BVStockLayouts, EveryLayoutRunsItsScriptsCleanlyAndPlayingLeavesItUnmodified)
{
    for (const std::string& name : BVStockLayouts::GetFileNames())
    {
        SCOPED_TRACE(name);
        ScriptOutput output;
        // Each layout is played in its own loop scope, so its timeout guard and services end
        // before the next layout loads.
        PlayedLayout layout(name);
        ASSERT_TRUE(layout.Loaded());
        Poco::AutoPtr<BVControl> root = layout.document->root;
        layout.Frames(120);
        // Moving every value runs the value handlers, local messages and scripts too: pressed, then
        // let go.
        for (const float value : {1.0f, 0.0f})
        {
            ForEachControl(root, [value](BVControl& control) {
                // Keys are gathered first and set afterwards, so the loop over the value map ends
                // before any value changes; the text value is left out.
                std::vector<std::string> keys;
                for (const auto& entry : control.GetValueMap())
                    if (entry.first != "text")
                        keys.push_back(entry.first);
                for (const std::string& key : keys)
                    control.SetValue(key, value, BVValueSource::TOUCH);
            });
            // Two frames after each pass let the updates the new values cause run before the next
            // pass.
            layout.Frames(2);
        }
        int checked = 0;
        ForEachControl(root, [&](BVControl& control) {
            ++checked;
            // -1: no error since the last compile; Lua's error codes are positive.
            EXPECT_LE(control.GetScriptObject().GetErrorStatus(), 0)
                << control.GetPropertyString("name", "") << ": " << control.GetScriptObject().GetErrorMessage();
        });
        EXPECT_GT(checked, 0);
        EXPECT_TRUE(layout.dialogs.warnings.empty());
        for (std::string line : output.lines)
        {
            // Lines are lowered first, so "Error" and "ERROR" are caught as well.
            std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::tolower(c); });
            EXPECT_EQ(line.find("error"), std::string::npos) << line;
        }
        EXPECT_FALSE(layout.document->IsModified());
    }
}

// Each scripted layout does what its comments promise when it is played.
TEST(BVStockLayouts, ScriptingBasicsDoesWhatItsCommentsSay)
{
    // Finds every stored layout holding the script marker; the expected set has one name, so any
    // other scripted layout fails here until it gets its own checks.
    std::set<std::string> scripted;
    for (const std::string& name : BVStockLayouts::GetFileNames())
        if (Inflate(name).find("<![CDATA[script]]>") != std::string::npos)
            scripted.insert(name);
    // A new scripted layout gets its own checks here.
    EXPECT_EQ(scripted, std::set<std::string>{"ScriptingBasics.qrbl"});

    ScriptOutput output;
    PlayedLayout layout("ScriptingBasics.qrbl");
    ASSERT_TRUE(layout.Loaded());
    EXPECT_NE(layout.document->root->GetPropertyString("metaComments", "").find("Reset"), std::string::npos);
    Poco::AutoPtr<BVControl> fader = layout.Find("level");
    Poco::AutoPtr<BVControl> readout = layout.Find("readout");
    Poco::AutoPtr<BVControl> counter = layout.Find("counter");
    Poco::AutoPtr<BVControl> reset = layout.Find("reset");
    ASSERT_TRUE(fader && readout && counter && reset);

    // The readout shows the fader's position from the start and follows it.
    EXPECT_EQ(readout->GetValueText("text"), "0 %");
    // The readout shows the fader value times 100, so 0.42 appears as "42 %".
    fader->SetValue("x", 0.42f, BVValueSource::TOUCH);
    EXPECT_EQ(readout->GetValueText("text"), "42 %");

    // The counter shows the frames played, every 60 of them.
    layout.Frames(59);
    EXPECT_EQ(counter->GetValueText("text"), "frames: 0");
    layout.Frames(1);
    EXPECT_EQ(counter->GetValueText("text"), "frames: 60");
    layout.Frames(60);
    EXPECT_EQ(counter->GetValueText("text"), "frames: 120");

    // Reset: the press sets the fader back to 0, which the readout and the fader's peers see; the
    // release does nothing more.
    layout.Sent();
    reset->SetValue("x", 1.0f, BVValueSource::TOUCH);
    EXPECT_EQ(fader->GetValueFloat("x"), 0.0f);
    EXPECT_EQ(readout->GetValueText("text"), "0 %");
    // The fader's value 0 leaves both as MIDI control change 1 on channel 1 and on the OSC address
    // /script/level.
    EXPECT_EQ(layout.Sent(), (std::vector<std::string>{"CONTROLCHANGE 1 1 0", "/script/level f0.00"}));
    EXPECT_EQ(output.lines, std::vector<std::string>{"reset "});
    fader->SetValue("x", 0.7f, BVValueSource::TOUCH);
    // Releasing reset keeps the fader's 0.7 and adds no output line, so only the press acts.
    reset->SetValue("x", 0.0f, BVValueSource::TOUCH);
    EXPECT_FLOAT_EQ(fader->GetValueFloat("x"), 0.7f);
    EXPECT_EQ(output.lines.size(), 1u);

    ForEachControl(layout.document->root, [](BVControl& control) {
        // Every control must now report a negative status, meaning no error since its last
        // compile, which is stricter than the at-most-zero check in the test that plays every
        // layout.
        EXPECT_LT(control.GetScriptObject().GetErrorStatus(), 0) << control.GetScriptObject().GetErrorMessage();
    });
}

// A layout is playable as it opens: what a user plays sends its values out, a pager's tabs can be
// seen and read, and a round control's frame is square, so it is drawn inside its frame.
TEST(BVStockLayouts, PlayedControlsSendTheirValuesAndPagersShowLabelledTabs)
{
    quorbel::test::RecordingDialogs dialogs;
    for (const std::string& name : BVStockLayouts::GetFileNames())
    {
        SCOPED_TRACE(name);
        // Loaded directly rather than played: this test only reads properties and routes and runs
        // no scripts.
        const std::vector<Poco::AutoPtr<BVDocument>> documents =
            BVDocumentLoader::Instance()->LoadFromXMLText(Inflate(name));
        ASSERT_EQ(documents.size(), 1u);
        ForEachControl(documents.front()->root, [](BVControl& control) {
            const BVControlType::Type type = control.GetType();
            SCOPED_TRACE(control.GetName());
            if (control.IsSquare())
                EXPECT_EQ(control.GetFrame().w, control.GetFrame().h);
            // A pager needs its tab bar on, two pages or more, a label on each page and four tab
            // colours whose alpha is above zero; the fallback is transparent black, so a missing
            // colour fails.
            if (type == BVControlType::PAGER)
            {
                EXPECT_TRUE(control.GetPropertyBool("tabbar", false));
                EXPECT_GE(control.GetChildren().size(), 2u);
                for (const Poco::AutoPtr<BVControl>& page : control.GetChildren())
                {
                    EXPECT_FALSE(page->GetPropertyString("tabLabel", "").empty());
                    for (const char* key : {"tabColorOff", "tabColorOn", "textColorOff", "textColorOn"})
                        EXPECT_GT(page->GetPropertyColor(key, z::ColorRGBA(0, 0, 0, 0)).a, 0.0f) << key;
                }
            }
            // Only kinds a user moves are checked, and a control with a script is skipped.
            const bool played = type == BVControlType::BUTTON || type == BVControlType::FADER ||
                                type == BVControlType::XY || type == BVControlType::RADIAL ||
                                type == BVControlType::ENCODER || type == BVControlType::RADAR ||
                                type == BVControlType::RADIO || type == BVControlType::GRID;
            if (!played || !control.GetPropertyString("script", "").empty())
                return;
            // Every played kind moves x; XY and RADAR move two axes, so y is checked as well.
            std::vector<std::string> keys = {"x"};
            if (type == BVControlType::XY || type == BVControlType::RADAR)
                keys.push_back("y");
            for (const std::string& key : keys)
            {
                bool sent = false;
                // A key counts as sent when any OSC or MIDI route with send switched on lists it
                // among its triggers.
                for (const auto& osc : control.GetOSCMessages())
                    sent = sent || (osc->send && osc->triggers.count(key) != 0);
                for (const auto& midi : control.GetMIDIMessages())
                    sent = sent || (midi->send && midi->triggers.count(key) != 0);
                EXPECT_TRUE(sent) << "nothing is sent when " << key << " changes";
            }
        });
    }
}

// What a user of each kind of layout expects its controls to send: a lighting console's levels,
// flashes and a GO that fires once per press, a DJ deck's notes and pitch bend, a keyboard's
// notes, a step sequencer's toggled steps and MIDI Start and Stop.
TEST(BVStockLayouts, PlayedControlsSendWhatTheirKindOfLayoutExpects)
{
    // Each case sets x on one control and lists the exact lines expected, MIDI first and then OSC.
    struct Case
    {
        const char* layout;
        const char* control; // a name, or "grid/cell"
        float value;
        std::vector<std::string> sent;
    };
    // Values map onto 0 to 127 for MIDI: 0.5 gives 64 and 0.25 gives 32, while pitch bend at 1.0
    // gives 16383. The press of go sends OSC /go without an argument and its release only the note
    // with velocity 0. Preset 3 goes out unchanged as program 3.
    const Case cases[] = {
        {"Lighting.qrbl", "sub3", 0.5f, {"CONTROLCHANGE 1 22 64", "/sub/3 f0.50"}},
        {"Lighting.qrbl", "flash3", 1.0f, {"NOTE_ON 1 38 127", "/sub/3/flash i1"}},
        {"Lighting.qrbl", "flash3", 0.0f, {"NOTE_ON 1 38 0", "/sub/3/flash i0"}},
        {"Lighting.qrbl", "grandmaster", 0.25f, {"CONTROLCHANGE 1 14 32", "/grandmaster f0.25"}},
        {"Lighting.qrbl", "blackout", 1.0f, {"NOTE_ON 1 50 127", "/blackout i1"}},
        {"Lighting.qrbl", "go", 1.0f, {"NOTE_ON 1 48 127", "/go"}},
        {"Lighting.qrbl", "go", 0.0f, {"NOTE_ON 1 48 0"}},
        {"Lighting.qrbl", "back", 1.0f, {"NOTE_ON 1 49 127", "/back"}},
        {"Lighting.qrbl", "back", 0.0f, {"NOTE_ON 1 49 0"}},
        {"DJ.qrbl", "play2", 1.0f, {"NOTE_ON 2 11 127", "/deck/2/play f1.00"}},
        {"DJ.qrbl", "pitch1", 1.0f, {"PITCHBEND 1 16383", "/deck/1/pitch f1.00"}},
        {"DJ.qrbl", "eqlow2", 0.0f, {"CONTROLCHANGE 2 18 0", "/deck/2/eq/low f0.00"}},
        {"DJ.qrbl", "crossfader", 0.0f, {"CONTROLCHANGE 3 8 0", "/mixer/crossfader f0.00"}},
        {"Keys.qrbl", "key61", 1.0f, {"NOTE_ON 1 61 127", "/keyboard/61 f1.00"}},
        {"StepSequencer.qrbl", "snare/5", 1.0f, {"CONTROLCHANGE 2 106 127", "/steps/snare/5 i1"}},
        {"StepSequencer.qrbl", "snare/5", 0.0f, {"CONTROLCHANGE 2 106 0", "/steps/snare/5 i0"}},
        {"StepSequencer.qrbl", "play", 1.0f, {"START", "/steps/play f1.00"}},
        {"StepSequencer.qrbl", "play", 0.0f, {"STOP", "/steps/play f0.00"}},
        {"Pads4x4.qrbl", "pads/1", 1.0f, {"NOTE_ON 10 36 127", "/pads/1 f1.00"}},
        {"Presets.qrbl", "preset", 3.0f, {"PROGRAMCHANGE 1 3", "/preset i3"}},
    };
    // One PlayedLayout per file, built on first use and kept, so the cases of a layout run in
    // order on one document and see what earlier cases left, as the release of go follows its
    // press.
    std::map<std::string, std::unique_ptr<PlayedLayout>> layouts;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.layout) + " " + c.control + " " + std::to_string(c.value));
        std::unique_ptr<PlayedLayout>& layout = layouts[c.layout];
        if (!layout)
            layout = std::make_unique<PlayedLayout>(c.layout);
        ASSERT_TRUE(layout->Loaded());
        const std::string path = c.control;
        // For "snare/5" the grid snare is found anywhere in the tree and then its child 5 among
        // its children only; a name without a slash keeps substr(0, npos), the whole name.
        const std::size_t slash = path.find('/');
        Poco::AutoPtr<BVControl> control = layout->Find(path.substr(0, slash));
        if (control && slash != std::string::npos)
            control = control->FindByName(path.substr(slash + 1), false);
        ASSERT_FALSE(control.isNull());
        layout->Sent();
        control->SetValue("x", c.value, BVValueSource::TOUCH);
        EXPECT_EQ(layout->Sent(), c.sent);
    }
}

// The controls a user of the layout looks for first stand where such a user expects them.
TEST(BVStockLayouts, LayoutsStartWhereTheirUsersExpect)
{
    // A lighting desk's grand master rests at full: at zero nothing would light.
    PlayedLayout lighting("Lighting.qrbl");
    ASSERT_TRUE(lighting.Loaded());
    EXPECT_EQ(lighting.Find("grandmaster")->GetValueFloat("x"), 1.0f);

    // The number of the chosen preset is shown, counted from 1.
    PlayedLayout presets("Presets.qrbl");
    ASSERT_TRUE(presets.Loaded());
    // The program sends preset 3 counted from 0, so its number shown counted from 1 is 4.
    presets.Find("preset")->SetValue("x", 3, BVValueSource::TOUCH);
    EXPECT_EQ(presets.Find("presetnumber")->GetValueText("text"), "4");

    // A step stays set when the pointer lets go of it.
    PlayedLayout steps("StepSequencer.qrbl");
    ASSERT_TRUE(steps.Loaded());
    for (const char* row : {"kick", "snare", "hat", "openhat"})
    {
        const Poco::AutoPtr<BVControl> grid = steps.Find(row);
        ASSERT_FALSE(grid.isNull()) << row;
        // Each of the four rows must be a grid of 16 cells, every one with buttonType 1.
        ASSERT_EQ(grid->GetChildren().size(), 16u) << row;
        for (const Poco::AutoPtr<BVControl>& cell : grid->GetChildren())
            EXPECT_EQ(cell->GetPropertyInt("buttonType", 0), 1) << row << " " << cell->GetName();
    }

    // Pads count up from the bottom left, as on a pad controller.
    for (const char* name : {"Pads4x4.qrbl", "Pads8x8.qrbl"})
    {
        SCOPED_TRACE(name);
        PlayedLayout pads(name);
        ASSERT_TRUE(pads.Loaded());
        // The grid is taken as the root's first child; at() throws if the root has no children.
        const Poco::AutoPtr<BVControl> grid = pads.document->root->GetChildren().at(0);
        const int columns = grid->GetPropertyInt("gridX", 0);
        const z::Rectangle<float> first = grid->FindByName("1", false)->GetFrame();
        const z::Rectangle<float> second = grid->FindByName("2", false)->GetFrame();
        // Pad columns + 1 starts the second row, so with gridX 4 it compares pads 1 and 5. A
        // smaller y lies higher, so pad 1 must have a larger y than the pad above it.
        const z::Rectangle<float> above = grid->FindByName(std::to_string(columns + 1), false)->GetFrame();
        EXPECT_LT(first.x, second.x);
        EXPECT_GT(first.y, above.y);
    }
}
