/*
 * Tests the document image, a three-element MessagePack array of tag, version and root control
 * written by PackImage and read by UnpackImage. One test has an external Python MessagePack reader
 * print the layout. Others round-trip documents, toggle the UnpackCurrentValues global, feed
 * wrongly shaped or hostile bytes, and probe the kMaxControlDepth nesting limit. Unpacking
 * replaces the document's children, a failure leaves the root with none, and local message targets
 * stay as IDs until RebuildRoutes runs.
 */
#include "BVPackControl.h"
#include "BVPackImage.h"
#include "BVStorageLimits.h"
#include "DocumentTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace quorbel::test;

// includeCurrent decides whether current values are written. The buffer starts at 8192 bytes and
// grows as the image needs.
std::string Image(const BVControl& root, bool includeCurrent = false)
{
    msgpack::sbuffer buffer(8192);
    PackImage(buffer, root, true, includeCurrent);
    return std::string(buffer.data(), buffer.size());
}

// A Python script using the msgpack package prints chosen fields of the image, so the layout is
// checked by a reader other than this library. It indexes the root, the fader's properties,
// values, four message lists and children purely by position.
const std::string kCheckImage = R"(
import sys, msgpack
tag, version, root = msgpack.unpackb(open(sys.argv[1], 'rb').read(), raw=False)
print(tag, version, len(root), root[1], len(root[5]))
fader = root[5][0]
props = {p[1]: p for p in fader[2]}
print(props['custom.color'], props['custom.rect'][2][2], props['custom.int'], props['name'][2])
print([v[0] for v in fader[3]], fader[3][0][1:])
midi, osc, local, pad = fader[4]
print(len(midi[0]), midi[0][4], midi[0][5], midi[0][6], midi[0][7], midi[0][8][2])
print(midi[1][6], midi[1][7])
print(len(osc[0]), osc[0][6][0], osc[0][7][1])
print(len(local[0]), local[0][1:4], local[0][8], local[0][9])
print(len(pad[0]), pad[0])
print(fader[5])
)";

}

TEST(BVPackImageTest, ImageLayoutAsAnotherMessagePackReaderSeesIt)
{
    Poco::AutoPtr<BVDocument> document = MakeRichDocument();
    const std::string image = Image(*document->root);
    ASSERT_GT(image.size(), 5u);
    // The image opens with a three-element array, the text bv and version 3.
    EXPECT_EQ(image.substr(0, 5), std::string("\x93\xA2" "bv\x03", 5));

    // The first line gives tag, version, the root's six elements, its type field and its 13
    // children. The lines after it follow the fader's properties, values, each message list and
    // its empty children list.
    const std::string expected =
        "bv 3 6 100 13\n"
        "['c', 'custom.color', [1.0, 0.5, 0.25, 0.125]] 1000000.0 ['i', 'custom.int', -42] fader ünï 日本\n"
        "['x', 'touch'] [True, True, '0.75', '0', 40]\n"
        "9 10001 [['touch', 2], ['x', 1]] 144 [3, 60, 100] [1, 'x', 0, 4294967295]\n"
        "240 [b'\\xf0~\\x01\\xf7']\n"
        "8 [0, 3, '/fäder/', 0.0, 1.0] [2, 1, '', 0.0, 127.0]\n"
        "10 [1, 'x', 2] aaaaaaaa-0000-0000-0000-000000000001 [['x', 2]]\n"
        "8 [True, '0110', 3, 1, -5.0, 5.0, 3, 'frame.x']\n"
        "[]\n";
    // Error output is merged into the result, so a failing script shows up as a mismatch against
    // the expected text.
    EXPECT_EQ(RunPython(kCheckImage, image, {.isolated = true, .mergeErrors = true}), expected);
}

TEST(BVPackImageTest, UnpackedImageRebuildsTheDocument)
{
    Poco::AutoPtr<BVDocument> source = MakeRichDocument();
    const std::string image = Image(*source->root);

    // The copy starts with a fader of its own, which the image must replace.
    Poco::AutoPtr<BVDocument> copy(new BVDocument);
    copy->root->AddChild(NewControl(BVControlType::FADER));
    UnpackImage(*copy, image.data(), image.size());
    EXPECT_EQ(copy->root->GetID(), source->root->GetID());
    const BVLocalMessageDesc& local = *copy->root->GetChildren()[0]->GetLocalMessages()[0];
    // Right after unpacking, the local message holds only dstID and has no target.
    EXPECT_FALSE(local.GetTarget());
    EXPECT_EQ(local.dstID, "aaaaaaaa-0000-0000-0000-000000000001");
    // Once the targets are resolved, the image is the same.
    copy->RebuildRoutes();
    EXPECT_TRUE(Image(*copy->root) == image);
}

// With includeCurrent false, a new current value for x leaves the image unchanged; with it true,
// the image differs. On reading, the current value is applied only while the UnpackCurrentValues
// global is set, so the loop tries both settings.
TEST(BVPackImageTest, CurrentValuesTravelOnlyWhenAsked)
{
    Poco::AutoPtr<BVDocument> document = MakeRichDocument();
    Poco::AutoPtr<BVControl> fader = document->root->GetChildren()[1];
    const std::string before = Image(*document->root);
    const std::string beforeWithCurrent = Image(*document->root, true);
    fader->GetValueMap().at("x").Set(1.0f);
    EXPECT_TRUE(Image(*document->root) == before);
    const std::string withCurrent = Image(*document->root, true);
    EXPECT_FALSE(withCurrent == beforeWithCurrent);

    for (bool apply : {false, true})
    {
        UnpackCurrentValues = apply;
        Poco::AutoPtr<BVDocument> copy(new BVDocument);
        UnpackImage(*copy, withCurrent.data(), withCurrent.size());
        EXPECT_FLOAT_EQ(copy->root->GetChildren()[1]->GetValueFloat("x"), apply ? 1.0f : 0.0f);
    }
    // Reset because the global outlives this test.
    UnpackCurrentValues = false;
}

TEST(BVPackImageTest, ImagesOfOtherShapesLeaveAnEmptyDocument)
{
    // Builds an image from a given tag, version and outer length around a group holding a fader
    // and one OSC message of its own.
    const auto image = [](const std::string& tag, int version, int outer) {
        msgpack::sbuffer buffer;
        BVPacker pk(buffer);
        pk.pack_array(static_cast<std::uint32_t>(outer));
        pk.pack(tag);
        pk.pack(version);
        Poco::AutoPtr<BVControl> root = NewControl(BVControlType::GROUP, "image-root");
        root->AddChild(NewControl(BVControlType::FADER));
        root->GetOSCMessages().push_back(Poco::AutoPtr<BVOSCMessageDesc>(new BVOSCMessageDesc));
        PackControl(pk, *root, true, false);
        // A fourth outer element makes the array length 4.
        if (outer == 4)
            pk.pack_nil();
        return std::string(buffer.data(), buffer.size());
    };
    // Each case gives tag, version, outer length and the root's expected child count. Only tag bv
    // in a three-element array is taken, version 7 as well as 3, and anything else leaves the
    // document empty.
    const struct
    {
        std::string tag;
        int version;
        int outer;
        std::size_t children;
    } cases[] = {{"bv", 3, 3, 1}, {"bv", 7, 3, 1}, {"bvx", 3, 3, 0}, {"BV", 3, 3, 0}, {"bv", 3, 4, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tag + " " + std::to_string(c.version) + " " + std::to_string(c.outer));
        Poco::AutoPtr<BVDocument> document(new BVDocument);
        document->root->AddChild(NewControl(BVControlType::BUTTON));
        const std::string bytes = image(c.tag, c.version, c.outer);
        UnpackImage(*document, bytes.data(), bytes.size());
        EXPECT_EQ(document->root->GetChildren().size(), c.children);
        // The root's own messages are not taken from the image.
        EXPECT_TRUE(document->root->GetOSCMessages().empty());
        EXPECT_EQ(document->root->GetID() == "image-root", c.children == 1);
    }
}

// Each malformed input must throw with exactly the text given and leave the root without children.
// huge claims an array far longer than the input, deep nests past the allowed depth, and a tag
// that is not text fails a conversion.
TEST(BVPackImageTest, HostileBytesRaiseErrorsAndNothingWorse)
{
    std::string huge("\x93\xA2" "bv\x03\xDD\xFF\xFF\xFF\xFF", 10);
    std::string deep("\x93\xA2" "bv\x03", 5);
    // Deeper than the arrays of kMaxControlDepth nested controls.
    deep.append(2 * kMaxControlDepth + 100, '\x91');
    const struct
    {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"empty", "", "insufficient bytes"},
        {"cut", std::string("\x93\xA2" "bv", 4), "insufficient bytes"},
        {"marker", std::string("\xC1", 1), "parse error"},
        {"huge array", huge, "array size overflow"},
        {"huge text", std::string("\xDB\xFF\xFF\xFF\xF0xyz", 8), "insufficient bytes"},
        {"deep", deep, "depth size overflow"},
        {"tag not text", std::string("\x93\x01\x02\x03", 4), "std::bad_cast"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Poco::AutoPtr<BVDocument> document(new BVDocument);
        try
        {
            UnpackImage(*document, c.bytes.data(), c.bytes.size());
            ADD_FAILURE() << "no error";
        }
        catch (const std::exception& e)
        {
            // The messages are compared as text, so changing any of them breaks this test.
            EXPECT_STREQ(e.what(), c.error);
        }
        EXPECT_TRUE(document->root->GetChildren().empty());
    }
}

// A 1000-level document round-trips once routes are rebuilt. A chain one level past
// kMaxControlDepth throws depth_size_overflow and clears even the button added beforehand. A chain
// exactly at the limit loads and survives RebuildRoutes, Update and StoreSavedState.
TEST(BVPackImageTest, DeepImagesRoundTripWholeOrAreRefused)
{
    const Poco::AutoPtr<BVDocument> document = MakeDeepDocument(1000);
    const std::string image = PackedImage(*document);
    Poco::AutoPtr<BVDocument> copy(new BVDocument);
    copy->UnpackImage(image.data(), image.size());
    // The local message holds its target's ID until the routes are built.
    copy->RebuildRoutes();
    EXPECT_EQ(DepthOf(*copy), 1000);
    EXPECT_TRUE(PackedImage(*copy) == image);

    // The image of a chain of empty groups, the root being level 1.
    const auto chain = [](int levels) {
        std::string bytes("\x93\xA2" "bv\x03", 5);
        // Each level but the last is followed by a one-element children array holding the next
        // level, and the last by an empty one.
        const std::string group("\x96\xA0\x64\x90\x90\x94\x90\x90\x90\x90", 10);
        for (int i = 1; i < levels; ++i)
            bytes += group + "\x91";
        return bytes + group + "\x90";
    };
    const std::string tooDeep = chain(kMaxControlDepth + 1);
    copy->root->AddChild(NewControl(BVControlType::BUTTON));
    try
    {
        copy->UnpackImage(tooDeep.data(), tooDeep.size());
        ADD_FAILURE() << "no error";
    }
    catch (const msgpack::depth_size_overflow& e)
    {
        EXPECT_EQ(std::string(e.what()), "controls nested deeper than " + std::to_string(kMaxControlDepth));
    }
    EXPECT_TRUE(copy->root->GetChildren().empty());

    // At the limit the document is whole, and the model's own walks over it hold.
    const std::string deepest = chain(kMaxControlDepth);
    copy->UnpackImage(deepest.data(), deepest.size());
    EXPECT_EQ(DepthOf(*copy), kMaxControlDepth);
    copy->RebuildRoutes();
    copy->Update();
    copy->StoreSavedState(false);
    EXPECT_FALSE(copy->IsModified());
    // Releasing the deep document here runs its destruction inside the test as well.
    copy = nullptr;
}

// Two faders with the same ID carry the same 200 trigger keys, inserted in opposite orders into
// maps with different bucket counts. They must still pack to identical images. After the document
// is stored, a new current value leaves it unmodified, but a new defaultPull marks it modified.
TEST(BVPackImageTest, EqualDocumentsGiveEqualImagesWhateverTheTriggerMapOrder)
{
    Poco::AutoPtr<BVControl> first = NewControl(BVControlType::FADER, "same");
    Poco::AutoPtr<BVControl> second = NewControl(BVControlType::FADER, "same");
    Poco::AutoPtr<BVOSCMessageDesc> a(new BVOSCMessageDesc);
    Poco::AutoPtr<BVOSCMessageDesc> b(new BVOSCMessageDesc);
    for (int i = 0; i < 200; ++i)
        a->triggers["key" + std::to_string(i)] = BVTriggerCondition::RISE;
    // Grown in the other order and through a rehash, so the buckets differ.
    b->triggers.reserve(4096);
    for (int i = 199; i >= 0; --i)
        b->triggers["key" + std::to_string(i)] = BVTriggerCondition::RISE;
    first->GetOSCMessages().push_back(a);
    second->GetOSCMessages().push_back(b);
    EXPECT_TRUE(Image(*first) == Image(*second));

    // An unchanged document, once stored, never reads as modified; playing it neither.
    Poco::AutoPtr<BVDocument> document = MakeRichDocument();
    document->StoreSavedState(false);
    EXPECT_FALSE(document->IsModified());
    Poco::AutoPtr<BVControl> fader = document->root->GetChildren()[1];
    fader->GetValueMap().at("x").Set(1.0f);
    EXPECT_FALSE(document->IsModified());
    fader->GetValueMap().at("x").defaultPull = 7;
    EXPECT_TRUE(document->IsModified());
}
