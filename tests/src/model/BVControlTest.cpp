/*
 * Checks how a BVControl is built and owned: per-type default properties and values, ID
 * generation, the order of value keys, deep copies, tree lifetime under weak links, the debug log
 * on destruction, type predicates and the clearing of messages. Make builds every control with the
 * same frame and color, and Text reads one property as text. The fixture switches the editor off
 * for each test and back on afterwards.
 */
#include "BVControl.h"

#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "BVScript.h"
#include "FakeAppServices.h"

#include "LogCapture.h"
#include "z_Log.h"

#include <gtest/gtest.h>

#include <Poco/Exception.h>

#include <set>

namespace
{

using Color = z::ColorRGBA;
using Rect = z::Rectangle<float>;

// An empty ID lets the control generate one, and a non-empty ID is kept as given (see
// Identifiers).
Poco::AutoPtr<BVControl> Make(BVControlType::Type type, const std::string& ID = std::string())
{
    return new BVControl(type, Rect(1.5f, 2, 30, 40), Color(0.1f, 0.2f, 0.3f, 1), ID);
}

std::string Text(const BVControl& c, const std::string& key)
{
    // "<missing>" tells an absent key apart from a property whose text is empty.
    std::string text = "<missing>";
    auto it = c.GetProperties().find(key);
    if (it != c.GetProperties().end())
        it->second.GetString(text);
    return text;
}

class BVControlTest : public ::testing::Test
{
protected:
    // First: the controls reach it until they are gone.
    quorbel::test::FakeAppServices services;
    // TearDown turns the editor back on, so every test here runs with the editor off.
    void SetUp() override { services.editorActive = false; }

    void TearDown() override { services.editorActive = true; }
};

TEST_F(BVControlTest, CommonPropertiesAndTouch)
{
    Poco::AutoPtr<BVControl> fader = Make(BVControlType::FADER);
    // With no name given, the name defaults to the type's name.
    EXPECT_EQ(Text(*fader, "name"), "fader");
    EXPECT_EQ(Text(*fader, "tag"), "");
    EXPECT_EQ(fader->GetFrame(), Rect(1.5f, 2, 30, 40)) << "stored as given";
    // The color property is stored as the hex string of the color passed to the constructor.
    EXPECT_EQ(Text(*fader, "color"), Color(0.1f, 0.2f, 0.3f, 1).ToHexString());
    EXPECT_EQ(Text(*fader, "interactive"), "true");
    EXPECT_EQ(Text(*fader, "outlineStyle"), "1");
    EXPECT_EQ(Text(*fader, "cornerRadius"), "1");
    EXPECT_EQ(fader->GetProperties().at("cornerRadius").floatMax, 10.0f);
    EXPECT_EQ(fader->GetProperties().at("shape").intMin, 1);
    EXPECT_EQ(fader->GetProperties().at("shape").intMax, 6);
    EXPECT_EQ(fader->GetProperties().at("gridSteps").intMax, 100);
    EXPECT_EQ(Text(*fader, "gridColor"), "00000040");
    // The fader's values are x, then touch.
    EXPECT_EQ(fader->GetValueKeys(), (std::vector<std::string>{"x", "touch"}));
    EXPECT_FALSE(fader->IsSquare());
    // A control counts as changed from the moment it is built.
    EXPECT_TRUE(fader->IsChanged());
    EXPECT_EQ(fader->GetMinimumWidth(), 10.0f);
    // A pointer ID of -1 means no pointer is touching the control.
    EXPECT_EQ(fader->GetTouchState().pointerID, -1);
}

TEST_F(BVControlTest, PerTypeTable)
{
    const struct
    {
        BVControlType::Type type;
        const char* name;
        const char* interactive;
        const char* shape;
        const char* outlineStyle;
        const char* outline;
        bool square;
        std::vector<std::string> values;
    } cases[] = {
        {BVControlType::BOX, "box", "false", "1", "1", "false", false, {"touch"}},
        {BVControlType::BUTTON, "button", "true", "1", "1", "true", false, {"x", "touch"}},
        {BVControlType::LABEL, "label", "false", "1", "1", "true", false, {"text", "touch"}},
        {BVControlType::TEXT, "text", "false", "1", "1", "true", false, {"text", "touch"}},
        {BVControlType::XY, "xy", "true", "1", "1", "true", false, {"x", "y", "touch"}},
        {BVControlType::RADIAL, "radial", "true", "2", "0", "true", true, {"x", "touch"}},
        {BVControlType::ENCODER, "encoder", "true", "2", "0", "true", true, {"x", "y", "touch"}},
        {BVControlType::RADAR, "radar", "true", "2", "0", "true", true, {"x", "y", "touch"}},
        {BVControlType::RADIO, "radio", "true", "1", "1", "true", false, {"x", "touch"}},
        {BVControlType::GROUP, "group", "false", "1", "0", "true", false, {"touch"}},
        {BVControlType::PAGER, "pager", "true", "1", "0", "true", false, {"page", "touch"}},
        {static_cast<BVControlType::Type>(50), "box", "true", "1", "1", "true", false, {"touch"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Poco::AutoPtr<BVControl> control = Make(c.type);
        EXPECT_EQ(Text(*control, "name"), c.name);
        EXPECT_EQ(Text(*control, "interactive"), c.interactive);
        EXPECT_EQ(Text(*control, "shape"), c.shape);
        EXPECT_EQ(Text(*control, "outlineStyle"), c.outlineStyle);
        EXPECT_EQ(Text(*control, "outline"), c.outline);
        EXPECT_EQ(control->IsSquare(), c.square);
        EXPECT_EQ(control->GetValueKeys(), c.values);
    }
    // The unknown type receives only the 16 common properties and none of a real type's own.
    EXPECT_EQ(Make(static_cast<BVControlType::Type>(50))->GetProperties().size(), 16u) << "only the common ones";
    EXPECT_EQ(Text(*Make(BVControlType::RADIO), "orientation"), "1");
    EXPECT_EQ(Text(*Make(BVControlType::LABEL), "textAlignH"), "2");
    EXPECT_EQ(Text(*Make(BVControlType::TEXT), "textAlignH"), "1");
    EXPECT_EQ(Text(*Make(BVControlType::PAGER), "tabbarSize"), "40");
}

TEST_F(BVControlTest, LabelAndTextValues)
{
    for (auto [type, text] : {std::pair{BVControlType::LABEL, "Label"}, std::pair{BVControlType::TEXT, "Text"}})
    {
        Poco::AutoPtr<BVControl> control = Make(type);
        // "text" must exist for both types, otherwise at() throws.
        const BVValue& value = control->GetValueMap().at("text");
        EXPECT_EQ(value.GetText(BVValue::DEFAULT), text);
        EXPECT_EQ(value.GetText(BVValue::CURRENT), text);
        // The default and the current text start out equal and are locked together.
        EXPECT_TRUE(value.lockedDefaultCurrent);
    }
}

TEST_F(BVControlTest, PagerAndGridSpecifics)
{
    Poco::AutoPtr<BVControl> pager = Make(BVControlType::PAGER);
    int lo = -1, hi = -1;
    // A freshly built pager, still without pages, already has a page range of 0..1.
    pager->GetValueMap().at("page").GetIntRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 1);

    Poco::AutoPtr<BVControl> grid = Make(BVControlType::GRID);
    // A grid's cells default to faders, and a grid can allow up to 20 cells across.
    EXPECT_EQ(grid->GetPropertyInt("gridType", -1), BVControlType::FADER);
    EXPECT_EQ(Text(*grid, "grabFocus"), "true");
    EXPECT_EQ(grid->GetProperties().at("gridX").intMax, 20);
    EXPECT_TRUE(grid->GetChildren().empty());
    // GetValueBool returns false here, although GetValueKeys on a grid with no cells throws (see
    // GridAnswersForItsFirstCell).
    EXPECT_EQ(grid->GetValueBool("touch"), false) << "a grid has no values of its own";
}

TEST_F(BVControlTest, Identifiers)
{
    std::set<std::string> seen;
    // Fifty controls are enough to catch repeated IDs within one run.
    for (int i = 0; i < 50; ++i)
    {
        Poco::AutoPtr<BVControl> control = Make(BVControlType::BOX);
        const std::string& id = control->GetID();
        ASSERT_EQ(id.size(), 36u);
        // Each generated ID is 36 characters of lowercase hex digits and dashes.
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef-"), std::string::npos) << id;
        // In the standard UUID layout, character 14 holds the version, and '1' marks a time-based
        // UUID.
        EXPECT_EQ(id[14], '1') << "time-based";
        EXPECT_TRUE(seen.insert(id).second);
    }
    EXPECT_EQ(Make(BVControlType::BOX, "My-ID")->GetID(), "My-ID");
}

TEST_F(BVControlTest, ValueKeysOrderTouchLast)
{
    const BVValueKeyLess less;
    // "touch" sorts after every other key, including "zzz". All other keys compare alphabetically,
    // and touch is not less than itself.
    EXPECT_TRUE(less("zzz", "touch"));
    EXPECT_FALSE(less("touch", "zzz"));
    EXPECT_FALSE(less("touch", "touch"));
    EXPECT_TRUE(less("a", "b"));

    BVValueMap map;
    for (const char* key : {"zulu", "touch", "alpha", "u"})
        map.insert_or_assign(key, BVValue(BVProperty::FLOAT));
    std::vector<std::string> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    // "u" sorts before "zulu" even though "touch" would normally sort between them, because touch
    // is moved to the end.
    EXPECT_EQ(keys, (std::vector<std::string>{"alpha", "u", "zulu", "touch"}));
}

TEST_F(BVControlTest, CopyIsDeepWithNewIdentifiers)
{
    Poco::AutoPtr<BVControl> group = Make(BVControlType::GROUP);
    Poco::AutoPtr<BVControl> fader = Make(BVControlType::FADER);
    group->AddChild(fader);
    fader->SetValue("x", 0.5f, BVValueSource::SCRIPT);
    fader->SetProperty("script", std::string("-- fader"));
    // defaultPull is set by hand so the copy can be shown to carry fields of the value that go
    // beyond the number itself.
    fader->GetValueMap().at("x").defaultPull = 20;
    auto osc = Poco::AutoPtr<BVOSCMessageDesc>(new BVOSCMessageDesc);
    osc->path.push_back(BVMessagePartial(BVMessagePartial::CONSTANT, "/a", BVProperty::STRING));
    fader->GetOSCMessages().push_back(osc);
    fader->GetMIDIMessages().push_back(new BVMIDIMessageDesc(0xB0));
    fader->GetLocalMessages().push_back(new BVLocalMessageDesc);
    fader->GetGamePadMessages().push_back(new BVGamePadMessageDesc);
    struct Counter
    {
        bool On(const void*, const BVValueEventData&)
        {
            return false;
        }
    } counter;
    // The handler only needs to be attached; the copy is expected to have none.
    fader->valueEvent.AddHandler(z::EventHandler<Counter, BVValueEventData>(&counter, &Counter::On));
    fader->RebuildMessageRegistries();
    fader->SetPointerCount(3);

    // Copying the group copies its children as well.
    Poco::AutoPtr<BVControl> copy = new BVControl(*group);
    ASSERT_EQ(copy->GetChildren().size(), 1u);
    Poco::AutoPtr<BVControl> faderCopy = copy->GetChildren()[0];
    EXPECT_NE(copy->GetID(), group->GetID());
    EXPECT_NE(faderCopy->GetID(), fader->GetID());
    // The child's copy is attached to the new group, not the old one.
    EXPECT_EQ(faderCopy->GetParent(), copy.get());
    EXPECT_EQ(faderCopy->GetProperties().size(), fader->GetProperties().size());
    for (const auto& [key, property] : fader->GetProperties())
        EXPECT_EQ(faderCopy->GetProperties().at(key), property) << key;
    EXPECT_EQ(faderCopy->GetValueFloat("x"), 0.5f);
    EXPECT_EQ(faderCopy->GetValueMap().at("x").defaultPull, 20);
    ASSERT_EQ(faderCopy->GetOSCMessages().size(), 1u);
    EXPECT_NE(faderCopy->GetOSCMessages()[0], osc) << "descriptions are copied, not shared";
    EXPECT_EQ(faderCopy->GetOSCMessages()[0]->path[0].value, "/a");
    EXPECT_EQ(faderCopy->GetMIDIMessages().size(), 1u);
    EXPECT_EQ(faderCopy->GetLocalMessages().size(), 1u);
    EXPECT_EQ(faderCopy->GetGamePadMessages().size(), 1u);
    // Event handlers and the pointer count belong to the original and are not copied.
    EXPECT_EQ(faderCopy->valueEvent.GetHandlerCount(), 0u);
    EXPECT_EQ(faderCopy->GetPointerCount(), 0);
    // The script is compiled without running its chunk.
    EXPECT_EQ(faderCopy->GetScriptObject().GetText(), "-- fader");
    EXPECT_NE(faderCopy->GetScriptObject().GetLuaState(), nullptr);
    EXPECT_TRUE(faderCopy->GetScriptObject().IsChanged());

    // A null entry in a message list makes the copy throw while it copies the descriptions.
    fader->GetOSCMessages().push_back(Poco::AutoPtr<BVOSCMessageDesc>());
    EXPECT_THROW(BVControl{*group}, Poco::NullPointerException);
}

TEST_F(BVControlTest, ParentDiesBeforeViewedChild)
{
    Poco::AutoPtr<BVControl> group = Make(BVControlType::GROUP);
    group->AddChild(Make(BVControlType::FADER));
    Poco::AutoPtr<BVControl> held = group->GetChildren()[0];
    // A z::Link is a weak view: it becomes null when its control dies and holds no reference of
    // its own.
    z::Link<BVControl> viewOfGroup(group.get());
    z::Link<BVControl> viewOfChild(held.get());
    // Dropping the last reference to the group destroys it, but the child survives because held
    // still owns it.
    group = nullptr;
    EXPECT_EQ(viewOfGroup.Get(), nullptr);
    EXPECT_EQ(viewOfChild.Get(), held.get());
    // The dead parent's pointer is cleared, and held is left as the only owner, so the count is 1.
    EXPECT_EQ(held->GetParent(), nullptr);
    EXPECT_EQ(held->GetReferenceCount(), 1);
}

TEST_F(BVControlTest, DestructionIsLoggedAtDebugLevel)
{
    // Gets the "z" logger before the capture is attached to it at debug level.
    z::GetLogger("z");
    quorbel::test::LogCapture capture("z", Poco::Message::PRIO_DEBUG);
    Poco::AutoPtr<BVControl> box = Make(BVControlType::BOX, "box-1");
    // Releasing the only reference destroys the box, which logs one debug line naming its ID.
    box = nullptr;
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].getText(), "BVControl[box-1]: DESTROY");
    EXPECT_EQ(capture.Messages()[0].getPriority(), Poco::Message::PRIO_DEBUG);
}

TEST_F(BVControlTest, TypePredicates)
{
    Poco::AutoPtr<BVControl> pager = Make(BVControlType::PAGER);
    Poco::AutoPtr<BVControl> page = Make(BVControlType::GROUP);
    Poco::AutoPtr<BVControl> group = Make(BVControlType::GROUP);
    // A group is a page only while its parent is a pager.
    EXPECT_FALSE(page->IsPage());
    pager->AddChild(page);
    EXPECT_TRUE(page->IsPage());
    EXPECT_FALSE(group->IsPage());
    EXPECT_TRUE(pager->IsContainer());
    EXPECT_TRUE(pager->IsGroupOrPager());
    // A grid is a container but neither a group nor a pager.
    EXPECT_TRUE(Make(BVControlType::GRID)->IsContainer());
    EXPECT_FALSE(Make(BVControlType::GRID)->IsGroupOrPager());
    EXPECT_FALSE(Make(BVControlType::FADER)->IsContainer());
}

TEST_F(BVControlTest, ClearMessagesEmptiesListsAndRegistries)
{
    Poco::AutoPtr<BVControl> fader = Make(BVControlType::FADER);
    Poco::AutoPtr<BVOSCMessageDesc> osc = new BVOSCMessageDesc;
    // A VALUE partial named "x" is what makes the registry gain an "x" entry when it is rebuilt.
    osc->path.push_back(BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::STRING));
    fader->GetOSCMessages().push_back(osc);
    fader->GetLocalMessages().push_back(new BVLocalMessageDesc);
    fader->RebuildMessageRegistries();
    ASSERT_EQ(fader->GetOSCValueRegistry().count("x"), 1u);
    fader->ClearMessages();
    EXPECT_TRUE(fader->GetOSCMessages().empty());
    EXPECT_TRUE(fader->GetLocalMessages().empty());
    EXPECT_TRUE(fader->GetOSCValueRegistry().empty());
    // Clearing also drops the control's reference, so the local osc pointer is left as the only
    // one.
    EXPECT_EQ(osc->GetReferenceCount(), 1);
}

}
