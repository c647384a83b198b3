/*
 * Tests BVEditorPayloadReader, which reads the bodies of value, update, delete and snapshot
 * payloads and applies them to a BVDocument. Most cases build a small document with
 * MakePayloadDocument, pack a body with Pack, PackedControl or FullImage, apply it, and check the
 * result by value or by comparing whole packed images. A refused body must throw
 * Poco::DataFormatException and leave the document's image byte-for-byte unchanged. The
 * process-wide UnpackCurrentValues flag decides whether updates take current values, so each test
 * that changes it holds a PayloadCarryGuard. The last test applies one payload of each kind to a
 * client rebuilt from the server's snapshot, and can save them as fuzz seeds.
 */
#include "BVEditorPayloadReader.h"

#include "BVPackControl.h"
#include "DocumentTestSupport.h"

#include <Poco/Exception.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace quorbel::test;

// Fixed IDs let a body name the same control in each freshly built document.
const std::string kPayloadFaderID = "f0000000-0000-0000-0000-000000000001";
const std::string kPayloadGroupID = "90000000-0000-0000-0000-000000000002";
const std::string kPayloadButtonID = "b0000000-0000-0000-0000-000000000003";

// Restores the process-wide carry flag a test changes.
struct PayloadCarryGuard
{
    // Saves the flag's value when the guard is made; the destructor restores it even when a failed
    // assertion leaves the test early.
    bool saved = UnpackCurrentValues;
    ~PayloadCarryGuard() { UnpackCurrentValues = saved; }
};

// root: fader, group { button }
Poco::AutoPtr<BVDocument> MakePayloadDocument()
{
    Poco::AutoPtr<BVDocument> document(new BVDocument);
    Poco::AutoPtr<BVControl> fader = NewControl(BVControlType::FADER, kPayloadFaderID);
    fader->SetName("fader");
    document->root->AddChild(fader);
    Poco::AutoPtr<BVControl> group = NewControl(BVControlType::GROUP, kPayloadGroupID);
    document->root->AddChild(group);
    group->AddChild(NewControl(BVControlType::BUTTON, kPayloadButtonID));
    return document;
}

// An array of strings, for example {"a", "b"} becomes a two-element array of fixstrs; with binary
// set, each string is packed as bin, so the reader's handling of both forms can be tested.
std::string Pack(const std::vector<std::string>& texts, bool binary = false)
{
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> pk(buffer);
    pk.pack_array(static_cast<std::uint32_t>(texts.size()));
    for (const std::string& text : texts)
    {
        if (binary)
        {
            // A bin value is its header followed by its raw bytes, with no str marker.
            pk.pack_bin(static_cast<std::uint32_t>(text.size()));
            pk.pack_bin_body(text.data(), static_cast<std::uint32_t>(text.size()));
        }
        else
        {
            pk.pack(text);
        }
    }
    return std::string(buffer.data(), buffer.size());
}

std::string PackedControl(const BVControl& control)
{
    msgpack::sbuffer buffer;
    BVPacker pk(buffer);
    // The body an update payload carries after its kind byte, as the last test shows.
    PackControl(pk, control, false, true);
    return std::string(buffer.data(), buffer.size());
}

std::string FullImage(const BVDocument& document)
{
    msgpack::sbuffer buffer;
    // Packed with the same flags as the snapshot body in the protocol test, so it stands for what
    // a snapshot carries.
    document.PackImage(buffer, true, true);
    return std::string(buffer.data(), buffer.size());
}

// Where two images part, with some context, instead of both whole.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    // On exit, i is the length of the common prefix.
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    // Shows up to 40 bytes before the split and 80 in all, for example i = 100 gives the bytes
    // from 60 to 139 of each image.
    const std::size_t from = i < 40 ? 0 : i - 40;
    return "at " + std::to_string(i) + ": ..." + a.substr(from, 80) + " vs ..." + b.substr(from, 80);
}

float FaderX(BVDocument& document)
{
    return document.root->FindByID(kPayloadFaderID, true)->GetValueFloat("x");
}

TEST(BVEditorPayloadReader, ValueSetsCurrentOfAnExistingValueOnly)
{
    struct Case
    {
        const char* name;
        std::string ID;
        std::string key;
        bool binary;
        bool lock;
        bool changed;
        float x;
    };
    // A changed value reads 0.5 afterwards; a refused one stays at the fader's 0.
    const std::vector<Case> cases = {
        {"str forms", kPayloadFaderID, "x", false, false, true, 0.5f},
        {"bin forms", kPayloadFaderID, "x", true, false, true, 0.5f},
        {"unknown control", "nobody", "x", false, false, false, 0.0f},
        {"missing key is not created", kPayloadFaderID, "nokey", false, false, false, 0.0f},
        {"locked value refuses", kPayloadFaderID, "x", false, true, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Poco::AutoPtr<BVDocument> document = MakePayloadDocument();
        BVControl& fader = *document->root->FindByID(kPayloadFaderID, true);
        // The lock is set or cleared on every pass, because each pass builds a new document.
        fader.GetValueMap().at("x").locked = c.lock;
        // The key count before the apply shows that an unknown key is never added to the map.
        const std::size_t keys = fader.GetOwnValueMap().size();
        const std::string body = Pack({c.ID, c.key, "0.5"}, c.binary);
        EXPECT_EQ(BVEditorPayloadReader::ApplyValue(*document, body.data(), body.size()), c.changed);
        EXPECT_FLOAT_EQ(FaderX(*document), c.x);
        EXPECT_EQ(fader.GetOwnValueMap().size(), keys);
    }
}

TEST(BVEditorPayloadReader, RefusedBodiesChangeNothing)
{
    Poco::AutoPtr<BVDocument> source = MakePayloadDocument();
    BVControl& fader = *source->root->FindByID(kPayloadFaderID, true);
    // A good property first, then a values section that is not: nothing of it may stick.
    fader.SetName("renamed");
    // Starts as the packed renamed fader and is then replaced by the hand-packed body below.
    std::string halfBad = PackedControl(fader);
    const std::string good = Pack({"x", "notbool"});
    {
        msgpack::sbuffer buffer;
        BVPacker pk(buffer);
        // Six elements: the ID, a number, a property list with one [kind, key, text] triple, a
        // value list with one six-element entry whose second element is a text, four empty arrays,
        // and an empty child list.
        pk.pack_array(6);
        pk.pack(kPayloadFaderID);
        pk.pack(4);
        pk.pack_array(1);
        pk.pack_array(3);
        pk.pack(std::string("s"));
        pk.pack(std::string("name"));
        pk.pack(std::string("renamed"));
        pk.pack_array(1);
        pk.pack_array(6);
        pk.pack(std::string("x"));
        pk.pack(std::string("not a bool"));
        pk.pack(false);
        pk.pack(std::string("0"));
        pk.pack(std::string("0"));
        pk.pack(0);
        pk.pack_array(4);
        for (int i = 0; i < 4; ++i)
            pk.pack_array(0);
        pk.pack_array(0);
        halfBad.assign(buffer.data(), buffer.size());
    }
    struct Case
    {
        char kind;
        std::string body;
    };
    // Malformed or mistyped bodies for each kind; the trace shows the kind and the case's index,
    // since cases have no names.
    const std::vector<Case> cases = {
        {'v', ""},
        {'v', "\xc1"},
        {'v', "\x92\x01\x02"},
        {'v', Pack({kPayloadFaderID, "x"})},
        {'v', "\x93\x01\xa1x\xa1"
              "1"},
        {'v', "\x93\xa1"},
        {'u', "\x91\xa1x"},
        {'u', "\x96\xa1x\x04\xa1x\x90\x90\x94\x90\x90\x90\x90\x90"},
        {'u', "\x96\x01\x04\x90\x90\x94\x90\x90\x90\x90\x90"},
        {'u', halfBad},
        {'u', "\x96\xd9\x24" + kPayloadFaderID + "\x04\x90\x90\x90\x90"},
        {'d', "\x92\x01\x02"},
        {'d', Pack({kPayloadGroupID})},
    };
    for (const Case& c : cases)
    {
        // The index comes from the entry's distance from the start of the vector.
        SCOPED_TRACE(std::string(1, c.kind) + " " + std::to_string(&c - cases.data()));
        Poco::AutoPtr<BVDocument> document = MakePayloadDocument();
        const std::string before = FullImage(*document);
        if (c.kind == 'v')
            EXPECT_THROW(BVEditorPayloadReader::ApplyValue(*document, c.body.data(), c.body.size()),
                         Poco::DataFormatException);
        else if (c.kind == 'u')
            EXPECT_THROW(BVEditorPayloadReader::ApplyUpdate(*document, c.body.data(), c.body.size()),
                         Poco::DataFormatException);
        else
            EXPECT_THROW(BVEditorPayloadReader::ApplyDelete(*document, c.body.data(), c.body.size()),
                         Poco::DataFormatException);
        // EXPECT_TRUE on == keeps gtest from printing both whole images when they differ.
        EXPECT_TRUE(FullImage(*document) == before);
    }
}

TEST(BVEditorPayloadReader, HostileSnapshotsAreRefused)
{
    const std::string image = FullImage(*MakePayloadDocument());
    std::string otherVersion = image;
    // The image starts with 0x93, 0xA2, 'b', 'v', so index 4 is the byte after the two-letter tag
    // and index 2 is the tag's first letter.
    otherVersion[4] = '\x04';
    std::string otherTag = image;
    otherTag[2] = 'x';
    // These are empty input, a byte MessagePack never uses, an array32 header claiming 4294967295
    // elements with no data, 100000 nested one-element array headers, an empty array, a
    // three-element array with only two elements present, the two edited images, and half of a
    // valid image.
    const std::vector<std::string> bodies = {
        "",
        "\xc1",
        std::string("\xdd\xff\xff\xff\xff"),
        std::string(100000, '\x91'),
        "\x90",
        "\x93\xa2" "bv\x03\x90",
        otherVersion,
        otherTag,
        image.substr(0, image.size() / 2),
    };
    for (const std::string& body : bodies)
    {
        SCOPED_TRACE(&body - bodies.data());
        // Reading a snapshot has no document to change, so only the throw is checked.
        EXPECT_THROW(BVEditorPayloadReader::ReadSnapshot(body.data(), body.size()), Poco::DataFormatException);
    }
}

TEST(BVEditorPayloadReader, SnapshotCarriesTheServersCurrentValues)
{
    PayloadCarryGuard guard;
    // Carrying is off, yet the snapshot must still bring the server's values, and the flag must be
    // off again afterwards.
    UnpackCurrentValues = false;
    Poco::AutoPtr<BVDocument> server = MakeRichDocument();
    // A control of the rich document, looked up by its fixed ID, gets a current value that differs
    // from its default.
    server->root->FindByID("11111111-2222-3333-4444-555555555555", true)->GetValueMap().at("x").current.Set(0.25f);
    const std::string image = FullImage(*server);
    Poco::AutoPtr<BVDocument> copy = BVEditorPayloadReader::ReadSnapshot(image.data(), image.size());
    // Local targets resolve by ID once the tree stands, as the client does before installing.
    copy->RebuildRoutes();
    const std::string again = FullImage(*copy);
    // The copy packs back to the same bytes, current value included.
    EXPECT_TRUE(again == image) << FirstDifference(again, image);
    EXPECT_FALSE(UnpackCurrentValues);
}

TEST(BVEditorPayloadReader, UpdateTakesCurrentValuesOnlyWhileCarrying)
{
    PayloadCarryGuard guard;
    // Both settings of the flag, each with fresh documents.
    for (bool carry : {false, true})
    {
        SCOPED_TRACE(carry);
        UnpackCurrentValues = carry;
        Poco::AutoPtr<BVDocument> server = MakePayloadDocument();
        BVControl& serverFader = *server->root->FindByID(kPayloadFaderID, true);
        serverFader.SetName("moved");
        serverFader.GetValueMap().at("x").current.Set(0.75f);
        // Each side has one OSC message; the count of 1 afterwards shows the update replaces the
        // list rather than adding to it.
        serverFader.GetOSCMessages().push_back(Poco::AutoPtr<BVOSCMessageDesc>(new BVOSCMessageDesc));
        const std::string body = PackedControl(serverFader);

        Poco::AutoPtr<BVDocument> client = MakePayloadDocument();
        client->root->FindByID(kPayloadFaderID, true)
            ->GetOSCMessages()
            .push_back(Poco::AutoPtr<BVOSCMessageDesc>(new BVOSCMessageDesc));
        ASSERT_TRUE(BVEditorPayloadReader::ApplyUpdate(*client, body.data(), body.size()));
        BVControl& fader = *client->root->FindByID(kPayloadFaderID, true);
        EXPECT_EQ(fader.GetName(), "moved");
        EXPECT_EQ(fader.GetOSCMessages().size(), 1u);
        // With carrying off, x keeps the client's 0 even though the name and OSC list were taken.
        EXPECT_FLOAT_EQ(fader.GetValueFloat("x"), carry ? 0.75f : 0.0f);
    }
}

TEST(BVEditorPayloadReader, UpdateNamingTheRootUpdatesTheRoot)
{
    Poco::AutoPtr<BVDocument> client = MakePayloadDocument();
    // A group with no children, given the client root's ID.
    Poco::AutoPtr<BVControl> root = NewControl(BVControlType::GROUP, client->root->GetID());
    root->SetName("server root");
    const std::string body = PackedControl(*root);
    EXPECT_TRUE(BVEditorPayloadReader::ApplyUpdate(*client, body.data(), body.size()));
    EXPECT_EQ(client->root->GetName(), "server root");
    // The root keeps its fader and group, so an update changes the control it names and not that
    // control's children.
    EXPECT_EQ(client->root->GetChildren().size(), 2u);
}

TEST(BVEditorPayloadReader, DeleteRemovesOnlyAChildOfThatParent)
{
    struct Case
    {
        const char* name;
        std::string parent;
        std::string child;
        bool removed;
    };
    Poco::AutoPtr<BVDocument> probe = MakePayloadDocument();
    const std::vector<Case> cases = {
        {"child of its parent", kPayloadGroupID, kPayloadButtonID, true},
        {"swapped ids", kPayloadButtonID, kPayloadGroupID, false},
        {"not that parent's child", kPayloadGroupID, kPayloadFaderID, false},
        {"the root is no parent here", probe->root->GetID(), kPayloadFaderID, false},
        {"unknown child", kPayloadGroupID, "nobody", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Poco::AutoPtr<BVDocument> document = MakePayloadDocument();
        const std::string body = Pack({c.parent, c.child});
        EXPECT_EQ(BVEditorPayloadReader::ApplyDelete(*document, body.data(), body.size()), c.removed);
        // The child is missing afterwards if it was removed, or if it was "nobody", which never
        // existed.
        EXPECT_EQ(!document->root->FindByID(c.child, true), c.removed || c.child == "nobody");
    }
}

TEST(BVEditorPayloadReader, KeptCurrentValuesReachOnlyTopLevelKeysTheNewControlHas)
{
    Poco::AutoPtr<BVDocument> old = MakePayloadDocument();
    BVControl& oldFader = *old->root->FindByID(kPayloadFaderID, true);
    oldFader.GetValueMap().at("x").current.Set(0.5f);
    // Only the old fader has this key, so it must not appear in the new one.
    oldFader.GetValueMap().emplace("extra", BVValue(BVProperty::FLOAT));
    old->root->FindByID(kPayloadButtonID, true)->GetValueMap().at("x").current.Set(1.0f);

    Poco::AutoPtr<BVDocument> fresh = MakePayloadDocument();
    BVValue& x = fresh->root->FindByID(kPayloadFaderID, true)->GetValueMap().at("x");
    // Locked in the new document: the kept value still goes in, and the lock stays.
    x.locked = true;
    BVEditorPayloadReader::KeepCurrentValues(*old->root, *fresh->root);
    BVControl& fader = *fresh->root->FindByID(kPayloadFaderID, true);
    EXPECT_FLOAT_EQ(fader.GetValueFloat("x"), 0.5f);
    EXPECT_TRUE(fader.GetValueMap().at("x").locked);
    EXPECT_EQ(fader.GetOwnValueMap().count("extra"), 0u);
    // The button inside the group does not get old's 1.0.
    EXPECT_FLOAT_EQ(fresh->root->FindByID(kPayloadButtonID, true)->GetValueFloat("x"), 0.0f);
}

}

namespace
{

// Payloads of every kind as the server's encoders write them; each applies cleanly. With
// QUORBEL_WRITE_PAYLOAD_SEEDS set to a folder they are written there as the fuzz target's seeds.
TEST(BVEditorPayloadReader, PayloadsOfEveryKindApply)
{
    PayloadCarryGuard guard;
    Poco::AutoPtr<BVDocument> server = MakeRichDocument();
    Poco::AutoPtr<BVDocument> plain = MakePayloadDocument();
    // Iterates over a copy of the child list, because RemoveChild changes the list being walked.
    for (const Poco::AutoPtr<BVControl>& child : std::vector<Poco::AutoPtr<BVControl>>(plain->root->GetChildren()))
    {
        plain->root->RemoveChild(child);
        // The fader, group and button with fixed IDs now sit beside the rich document's own
        // controls.
        server->root->AddChild(child);
    }
    BVControl& fader = *server->root->FindByID(kPayloadFaderID, true);
    // Gives the update payload a script property as well.
    fader.SetProperty("script", std::string("function init() end"));
    const std::vector<std::pair<std::string, std::string>> payloads = {
        {"value", "v" + Pack({kPayloadFaderID, "x", "0.5"})},
        {"value-bin", "v" + Pack({kPayloadFaderID, "x", "1"}, true)},
        {"update", "u" + PackedControl(fader)},
        {"update-root", "u" + PackedControl(*server->root)},
        {"delete", "d" + Pack({kPayloadGroupID, kPayloadButtonID})},
        {"snapshot", "s" + FullImage(*server)},
        {"reset", "r"},
        {"heartbeat", "h"},
    };
    // Null when the variable is unset; then nothing is written.
    const char* folder = std::getenv("QUORBEL_WRITE_PAYLOAD_SEEDS");
    for (const auto& [name, payload] : payloads)
    {
        SCOPED_TRACE(name);
        // The client mirrors the server, root ID included.
        const std::string image = FullImage(*server);
        // A fresh client for each payload, so that no payload depends on one applied before it.
        Poco::AutoPtr<BVDocument> client = BVEditorPayloadReader::ReadSnapshot(image.data(), image.size());
        const char* body = payload.data() + 1;
        // The body excludes the kind byte; reset and heartbeat have empty bodies and fall to
        // default, so they are only written out as seeds.
        const std::size_t length = payload.size() - 1;
        switch (payload[0])
        {
        case 'v':
            EXPECT_TRUE(BVEditorPayloadReader::ApplyValue(*client, body, length));
            break;
        case 'u':
            EXPECT_TRUE(BVEditorPayloadReader::ApplyUpdate(*client, body, length));
            break;
        case 'd':
            EXPECT_TRUE(BVEditorPayloadReader::ApplyDelete(*client, body, length));
            break;
        case 's':
        {
            Poco::AutoPtr<BVDocument> copy = BVEditorPayloadReader::ReadSnapshot(body, length);
            // Rebuilt as the client does before installing, so that local targets resolve and the
            // image matches.
            copy->RebuildRoutes();
            const std::string again = FullImage(*copy);
            EXPECT_TRUE(again == payload.substr(1)) << FirstDifference(again, payload.substr(1));
        }
            break;
        default:
            break;
        }
        if (folder)
            std::ofstream(std::string(folder) + "/" + name, std::ios::binary) << payload;
    }
}

}
