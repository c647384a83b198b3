/*
 * Tests the control-surface options page against its config keys: each test scopes the keys,
 * stores values, builds the page and checks what its widgets show, then drives the widgets through
 * the option test helpers and checks which keys a ConfigRecorder saw written. SetFromOutside
 * writes a key the way another part of the program would, and the page must follow without writing
 * back. The cases cover orientation with its auto flag, clamping and fallback of stored numbers,
 * the back-button position picker, and which texts are translated.
 */
#include "BVOptionsControlSurfaceView.h"

#include "BVOptionsTestSupport.h"
#include "BVTranslationTable.h"

#include "z_GUIAlignmentPicker.h"
#include "z_GUILabel.h"
#include "z_GUISection.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

using namespace quorbel::test;

namespace
{

// The keys OptionKeysScope saves before each test and restores after it.
#define SURFACE_KEYS                                                                                                   \
    "controlsurface.orientation", "controlsurface.orientation.auto", "controlsurface.filter",                          \
        "controlsurface.padding.top", "controlsurface.padding.bottom", "controlsurface.padding.left",                  \
        "controlsurface.padding.right", "controlsurface.button.tap", "controlsurface.button.position.h",               \
        "controlsurface.button.position.v"

const char* const kAuto = "controlsurface.orientation.auto";
const char* const kOrientation = "controlsurface.orientation";

// Gives the alignment of the first checked cell, or {0, 0} when none is checked, which is how the
// tests read "no cell checked".
z::GUIAlignment Checked(const z::GUIAlignmentPicker& picker)
{
    for (const z::GUICheckbox* cell : picker.cells)
        if (cell->checked)
            return cell->alignment;
    return z::GUIAlignment{0, 0};
}

}

TEST(BVOptionsControlSurfaceView, OrientationShowsAutoAndPicksWriteOnlyWhatChanges)
{
    OptionKeysScope scope{SURFACE_KEYS};
    Brev::GetConfig().Set<bool>(kAuto, true);
    Brev::GetConfig().Set<std::string>(kOrientation, "WEST");
    Poco::AutoPtr<BVOptionsControlSurfaceView> page(new BVOptionsControlSurfaceView());
    ConfigRecorder recorder;
    // With auto on, the selector shows AUTO whatever direction is stored.
    EXPECT_EQ(page->orientation->GetSelectedText(), "AUTO");

    // Same direction as stored: only the auto key changes.
    Pick(page->orientation, 3);
    // Picking the stored direction only turns auto off; the orientation key is not rewritten.
    EXPECT_FALSE(Brev::GetConfig().Get<bool>(kAuto, true));
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{kAuto});
    // A different direction writes the orientation key and leaves auto as it is.
    Pick(page->orientation, 1);
    EXPECT_EQ(Brev::GetConfig().Get<std::string>(kOrientation, ""), "EAST");
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{kOrientation});
    // "AUTO" keeps the last direction.
    Pick(page->orientation, 4);
    // Choosing AUTO writes only the auto key, so the direction chosen before stays stored.
    EXPECT_TRUE(Brev::GetConfig().Get<bool>(kAuto, false));
    EXPECT_EQ(Brev::GetConfig().Get<std::string>(kOrientation, ""), "EAST");
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{kAuto});

    // From elsewhere: off again shows the stored direction; an unknown text keeps the selection.
    SetFromOutside<bool>(kAuto, false);
    // Turning auto off from elsewhere makes the selector show the stored direction.
    EXPECT_EQ(page->orientation->GetSelectedText(), "EAST");
    SetFromOutside<std::string>(kOrientation, "north");
    EXPECT_EQ(page->orientation->GetSelectedText(), "EAST");
    // Both outside writes are recorded and the page added no writes of its own.
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{kAuto, kOrientation}));
}

TEST(BVOptionsControlSurfaceView, StoredValuesShowClampedOrConvertedAndWidgetsWriteTheTable)
{
    OptionKeysScope scope{SURFACE_KEYS};
    Brev::GetConfig().Set<int>("controlsurface.filter", 7);
    Brev::GetConfig().Set<int>("controlsurface.padding.left", 20000);
    Brev::GetConfig().Set<int>("controlsurface.button.tap", 3);
    Brev::GetConfig().Set<std::string>("controlsurface.button.position.h", "left");
    Brev::GetConfig().Set<std::string>("controlsurface.button.position.v", "BOTTOM");
    Poco::AutoPtr<BVOptionsControlSurfaceView> page(new BVOptionsControlSurfaceView());
    ConfigRecorder recorder;
    // The selector shows an entry for the stored 7, but the key keeps 7: showing a value does not
    // rewrite it.
    EXPECT_EQ(page->filter->GetSelectedText(), "HIGH CONTRAST");
    EXPECT_EQ(Brev::GetConfig().Get<int>("controlsurface.filter", 0), 7);
    // The stored 20000 shows as 10000, the upper bound, while an unset padding shows 0.
    EXPECT_EQ(page->padding[2]->value, 10000);
    EXPECT_EQ(page->padding[0]->value, 0);
    // A stored 3 shows as checked; the toggles below write 1 when unchecking and 2 when checking.
    EXPECT_TRUE(page->doubleTap->checked);
    // The lower-case "left" is still read, together with BOTTOM.
    EXPECT_EQ(Checked(*page->position), (z::GUIAlignment{1, 3}));

    Toggle(page->doubleTap);
    EXPECT_EQ(Brev::GetConfig().Get<int>("controlsurface.button.tap", 0), 1);
    Toggle(page->doubleTap);
    EXPECT_EQ(Brev::GetConfig().Get<int>("controlsurface.button.tap", 0), 2);
    Pick(page->filter, 1);
    EXPECT_EQ(Brev::GetConfig().Get<int>("controlsurface.filter", 0), 1);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"controlsurface.button.tap", "controlsurface.button.tap",
                                                         "controlsurface.filter"}));

    // A typed padding above the range is kept at the bound, and the bound is stored.
    TypeAndCommit(page->padding[0]->textField, "20000");
    // The typed 20000 is clamped to 10000 before it is stored.
    EXPECT_EQ(page->padding[0]->value, 10000);
    EXPECT_EQ(Brev::GetConfig().Get<int>("controlsurface.padding.top", 0), 10000);
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"controlsurface.padding.top"});

    // A click on the picker's centre cell writes both parts.
    z::GUICheckbox* centre = page->position->cells[4];
    Toggle(centre);
    EXPECT_EQ(Brev::GetConfig().Get<std::string>("controlsurface.button.position.h", ""), "CENTER");
    EXPECT_EQ(Brev::GetConfig().Get<std::string>("controlsurface.button.position.v", ""), "MIDDLE");
    // Both keys are written, horizontal first.
    EXPECT_EQ(recorder.Take(),
              (std::vector<std::string>{"controlsurface.button.position.h", "controlsurface.button.position.v"}));
    // An unknown text checks no cell.
    SetFromOutside<std::string>("controlsurface.button.position.v", "SIDE");
    // One unreadable part is enough to leave every cell unchecked.
    EXPECT_EQ(Checked(*page->position), (z::GUIAlignment{0, 0}));
    SetFromOutside<int>("controlsurface.padding.bottom", 12);
    EXPECT_EQ(page->padding[1]->value, 12);
    // Only the two outside writes are recorded; the page wrote nothing back.
    EXPECT_EQ(recorder.Take().size(), 2u);
}

TEST(BVOptionsControlSurfaceView, NumberKeysThatDoNotReadShowTheirFallback)
{
    OptionKeysScope scope{SURFACE_KEYS};
    // Texts stored where numbers are expected.
    Brev::GetConfig().Set<std::string>("controlsurface.filter", "bright");
    Brev::GetConfig().Set<std::string>("controlsurface.padding.top", "");
    Brev::GetConfig().Set<std::string>("controlsurface.button.tap", "twice");
    Poco::AutoPtr<BVOptionsControlSurfaceView> page;
    // Building the page must not throw on values that do not read as numbers.
    ASSERT_NO_THROW(page = new BVOptionsControlSurfaceView());
    ConfigRecorder recorder;
    // Each unreadable key shows its fallback, and building the page writes none of them.
    EXPECT_EQ(page->filter->GetSelectedText(), "NONE");
    EXPECT_EQ(page->padding[0]->value, 0);
    EXPECT_FALSE(page->doubleTap->checked);
    EXPECT_TRUE(recorder.Take().empty());

    ASSERT_NO_THROW(Toggle(page->doubleTap));
    // From the unchecked fallback, a toggle checks the box and writes 2.
    EXPECT_EQ(Brev::GetConfig().Get<int>("controlsurface.button.tap", 0), 2);
    ASSERT_NO_THROW(PressAndRelease(page->padding[0]->upButton));
    // From the fallback 0, one step up writes 1.
    EXPECT_EQ(Brev::GetConfig().Get<int>("controlsurface.padding.top", 0), 1);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"controlsurface.button.tap", "controlsurface.padding.top"}));
}

TEST(BVOptionsControlSurfaceView, OnlyThePaddingTextsAreTranslated)
{
    OptionKeysScope scope{SURFACE_KEYS};
    // BVLanguage is global and the texts are taken when the page is built, so it is 1 only during
    // construction.
    const std::int32_t language = BVLanguage;
    BVLanguage = 1;
    Poco::AutoPtr<BVOptionsControlSurfaceView> page(new BVOptionsControlSurfaceView());
    BVLanguage = language;
    auto sectionTitle = [&](std::size_t index) {
        return static_cast<z::GUISection*>(page->children[index])->title->GetText();
    };
    EXPECT_EQ(sectionTitle(0), "Display");
    // Only the middle section title comes from the translation table; the other two stay English.
    EXPECT_EQ(sectionTitle(1), BVTranslationTable[2 * 124 + 1]);
    EXPECT_EQ(sectionTitle(2), "Back Button");
    // A row's label is the first child of the widget's parent, shown with a trailing colon.
    auto rowLabel = [](z::GUIView* widget) {
        return static_cast<z::GUILabel*>(widget->parent->children[0])->GetText();
    };
    EXPECT_EQ(rowLabel(page->padding[3]), std::string(BVTranslationTable[2 * 128 + 1]) + ":");
    EXPECT_EQ(rowLabel(page->orientation), "Orientation:");
}
