/*
 * Checks that PackControl and UnpackControl carry a control tree through its MessagePack form and
 * back. Pack and Unpack wrap the two calls over a string buffer. Packed hand-writes a six-element
 * control array whose property, value and children sections come from callbacks, so tests can feed
 * layouts that PackControl would never write. Each test unpacks into a parent control, then
 * inspects what that parent accepted as children, the children's properties and values, or which
 * exception escaped.
 */
#include "BVPackControl.h"
#include "DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using namespace quorbel::test;

// Packs a single control; recurse decides whether its children are written, which
// ChildrenOnlyWhenRecursing compares byte for byte.
std::string Pack(const BVControl& control, bool recurse)
{
    msgpack::sbuffer buffer;
    BVPacker pk(buffer);
    PackControl(pk, control, recurse, false);
    return std::string(buffer.data(), buffer.size());
}

// A packed control whose sections are written by the callbacks.
std::string Packed(const std::string& ID, int type, const std::function<void(BVPacker&)>& properties,
                   const std::function<void(BVPacker&)>& values, const std::function<void(BVPacker&)>& children)
{
    msgpack::sbuffer buffer;
    BVPacker pk(buffer);
    // The six elements in order are ID, type, properties, values, the message lists and children.
    // Each callback must write exactly one element, or the count of six no longer matches what
    // follows.
    pk.pack_array(6);
    pk.pack(ID);
    pk.pack(type);
    properties(pk);
    values(pk);
    // Four empty message lists, so no test in this file exercises message unpacking.
    pk.pack_array(4);
    for (int i = 0; i < 4; ++i)
        pk.pack_array(0);
    children(pk);
    return std::string(buffer.data(), buffer.size());
}

// Writes an empty array and can stand for the properties, values or children section.
void Empty(BVPacker& pk)
{
    pk.pack_array(0);
}

// UnpackControl adds the result as a child of parent only when parent accepts it, which is what
// the tests below read back.
void Unpack(const std::string& bytes, BVControl& parent)
{
    const msgpack::object_handle handle = UnpackPackedObject(bytes.data(), bytes.size());
    UnpackControl(handle.get(), parent);
}

}

// A childless group ends with an empty children array. Once a fader is added, packing without
// recursion still gives the same bytes, while packing with recursion grows by more than 100 bytes
// for the child.
TEST(BVPackControlTest, ChildrenOnlyWhenRecursing)
{
    Poco::AutoPtr<BVControl> group = NewControl(BVControlType::GROUP);
    const std::string childless = Pack(*group, true);
    EXPECT_EQ(childless.back(), '\x90');
    group->AddChild(NewControl(BVControlType::FADER));
    EXPECT_TRUE(Pack(*group, false) == childless);
    EXPECT_GT(Pack(*group, true).size(), childless.size() + 100);
}

TEST(BVPackControlTest, ControlsRoundTripThroughTheirPackedForm)
{
    Poco::AutoPtr<BVDocument> document = MakeRichDocument();
    const std::string packed = Pack(*document->root, true);
    Poco::AutoPtr<BVControl> holder = NewControl(BVControlType::GROUP);
    Unpack(packed, *holder);
    ASSERT_EQ(holder->GetChildren().size(), 1u);
    Poco::AutoPtr<BVControl> copy = holder->GetChildren()[0];
    // The local target comes back as a pending ID only.
    Poco::AutoPtr<BVControl> fader = copy->GetChildren()[0];
    Poco::AutoPtr<BVLocalMessageDesc> local = fader->GetLocalMessages()[0];
    EXPECT_EQ(local->dstID, "aaaaaaaa-0000-0000-0000-000000000001");
    Poco::AutoPtr<BVControl> button = copy->GetChildren()[1];
    // Reattaches the local message to the copy's second child before the bytes are compared with
    // the original image.
    local->SetTarget(button.get());
    EXPECT_TRUE(Pack(*copy, true) == packed);
}

// A group takes a button with an empty ID, which gets an ID of its own. It also takes a fader
// whose only child is malformed, and that child is dropped. A pager refuses a fader, a fader
// refuses a button, and arrays of five or seven elements add nothing.
TEST(BVPackControlTest, ParentsRefuseWhatTheyCannotHold)
{
    const std::string button = Packed("", BVControlType::BUTTON, Empty, Empty, Empty);
    const std::string fader = Packed("fader-id", BVControlType::FADER, Empty, Empty, [&](BVPacker& pk) {
        pk.pack_array(1);
        pk.pack_array(1); // not a packed control
        pk.pack_nil();
    });
    Poco::AutoPtr<BVControl> group = NewControl(BVControlType::GROUP);
    Unpack(button, *group);
    Unpack(fader, *group);
    ASSERT_EQ(group->GetChildren().size(), 2u);
    // The empty packed ID is replaced by one of 36 characters.
    EXPECT_EQ(group->GetChildren()[0]->GetID().size(), 36u);
    EXPECT_EQ(group->GetChildren()[1]->GetID(), "fader-id");
    EXPECT_TRUE(group->GetChildren()[1]->GetChildren().empty());

    Poco::AutoPtr<BVControl> pager = NewControl(BVControlType::PAGER);
    Unpack(fader, *pager);
    EXPECT_TRUE(pager->GetChildren().empty());
    Poco::AutoPtr<BVControl> faderParent = NewControl(BVControlType::FADER);
    Unpack(button, *faderParent);
    EXPECT_TRUE(faderParent->GetChildren().empty());

    // Five or seven elements are no packed control.
    for (int size : {5, 7})
    {
        msgpack::sbuffer buffer;
        BVPacker pk(buffer);
        pk.pack_array(static_cast<std::uint32_t>(size));
        for (int i = 0; i < size; ++i)
            pk.pack_array(0);
        // Unpacked into the same group that already holds two children, so the unchanged count
        // below shows neither malformed array was added.
        Unpack(std::string(buffer.data(), buffer.size()), *group);
    }
    EXPECT_EQ(group->GetChildren().size(), 2u);
}

TEST(BVPackControlTest, PropertyAndValueEntries)
{
    // Four property triples of kind, name and value: kind i under cornerRadius, an unknown kind x,
    // kind s with its name sent as binary, and a color given as a mix of integer, double and float
    // numbers.
    const std::string packed = Packed("", BVControlType::FADER,
                                      [](BVPacker& pk) {
                                          pk.pack_array(4);
                                          pk.pack_array(3);
                                          pk.pack("i");
                                          pk.pack("cornerRadius");
                                          pk.pack(3);
                                          pk.pack_array(3);
                                          pk.pack("x");
                                          pk.pack("odd");
                                          pk.pack(1);
                                          pk.pack_array(3);
                                          pk.pack("s");
                                          pk.pack_bin(2);
                                          pk.pack_bin_body("nm", 2);
                                          pk.pack("bytes");
                                          pk.pack_array(3);
                                          pk.pack("c");
                                          pk.pack("tint");
                                          pk.pack_array(4);
                                          pk.pack(1);
                                          pk.pack(0.5);
                                          pk.pack_float(0.25f);
                                          pk.pack(-1);
                                      },
                                      [](BVPacker& pk) {
                                          // Four six-element value entries sharing the flags and
                                          // texts. The pull is 150 for x and -5 for the rest, so
                                          // both ends of the range are tested.
                                          pk.pack_array(4);
                                          for (const char* key : {"x", "touch", "", "missing"})
                                          {
                                              pk.pack_array(6);
                                              pk.pack(key);
                                              pk.pack(true);
                                              pk.pack(false);
                                              pk.pack("0.5");
                                              pk.pack("0.9");
                                              pk.pack(std::string(key) == "x" ? 150 : -5);
                                          }
                                      },
                                      Empty);
    Poco::AutoPtr<BVControl> group = NewControl(BVControlType::GROUP);
    Unpack(packed, *group);
    ASSERT_EQ(group->GetChildren().size(), 1u);
    const BVControl& fader = *group->GetChildren()[0];
    const auto& properties = fader.GetProperties();
    // The kind i entry ends as a FLOAT property, and the unknown kind x leaves no property at all.
    EXPECT_EQ(properties.at("cornerRadius").GetType(), BVProperty::FLOAT);
    EXPECT_EQ(properties.count("odd"), 0u);
    std::string text;
    properties.at("nm").GetString(text);
    EXPECT_EQ(text, "bytes");
    z::ColorRGBA tint;
    properties.at("tint").GetColor(tint);
    // Each color component is read as a number whatever its packed type: 0.5 comes from a double
    // and -1 from a negative integer.
    EXPECT_EQ(tint.g, 0.5f);
    EXPECT_EQ(tint.a, -1.0f);
    const BVValueMap& values = fader.GetOwnValueMap();
    // Only x and touch survive; the empty key and missing are not kept.
    EXPECT_EQ(values.size(), 2u);
    // Pull 150 comes back as 100 and -5 as 0, so pulls are held within 0 to 100. The entry's
    // second element, true, becomes locked.
    EXPECT_EQ(values.at("x").defaultPull, 100);
    EXPECT_TRUE(values.at("x").locked);
    // The default comes from the text 0.5, while the current text 0.9 is not applied and reads 0.
    EXPECT_FLOAT_EQ(values.at("x").GetFloat(BVValue::DEFAULT), 0.5f);
    EXPECT_FLOAT_EQ(values.at("x").GetFloat(BVValue::CURRENT), 0.0f);
    EXPECT_EQ(values.at("touch").defaultPull, 0);
}

// The malformed property lists are: kind b with an integer value, kind i with a value past 32
// bits, kind r with three numbers, a triple cut to two, and a kind given as a number. Each must
// throw msgpack::type_error.
TEST(BVPackControlTest, WrongKindsRaiseTypeErrors)
{
    const std::vector<std::function<void(BVPacker&)>> badProperties = {
        [](BVPacker& pk) { pk.pack_array(1); pk.pack_array(3); pk.pack("b"); pk.pack("k"); pk.pack(1); },
        [](BVPacker& pk) { pk.pack_array(1); pk.pack_array(3); pk.pack("i"); pk.pack("k"); pk.pack(1LL << 40); },
        [](BVPacker& pk) { pk.pack_array(1); pk.pack_array(3); pk.pack("r"); pk.pack("k"); pk.pack_array(3); pk.pack(1); pk.pack(2); pk.pack(3); },
        [](BVPacker& pk) { pk.pack_array(1); pk.pack_array(2); pk.pack("b"); pk.pack("k"); },
        [](BVPacker& pk) { pk.pack_array(1); pk.pack_array(3); pk.pack(1); pk.pack("k"); pk.pack(true); },
    };
    for (std::size_t i = 0; i < badProperties.size(); ++i)
    {
        SCOPED_TRACE(i);
        Poco::AutoPtr<BVControl> group = NewControl(BVControlType::GROUP);
        // The fader is attached before its properties are read, so the throw leaves it in place.
        EXPECT_THROW(Unpack(Packed("", BVControlType::FADER, badProperties[i], Empty, Empty), *group),
                     msgpack::type_error);
        // What was built before the error stays.
        EXPECT_EQ(group->GetChildren().size(), 1u);
    }
}
