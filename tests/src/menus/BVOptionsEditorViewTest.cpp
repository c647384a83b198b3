/*
 * Tests the editor options page: ten checkboxes against their boolean keys, integer steppers that
 * clamp stored values for display, the grid style selector and colour chooser with their text
 * formats, and which texts are translated. Each test scopes the editor keys so stored values are
 * restored afterwards, stores values before building a page, and uses ConfigRecorder to check that
 * only the expected keys get written.
 */
#include "BVOptionsEditorView.h"

#include "BVOptionsTestSupport.h"
#include "BVTranslationTable.h"

#include "z_GUIColorChooser.h"
#include "z_GUIColorChooserDialog.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <functional>

using namespace quorbel::test;

namespace
{

// The keys OptionKeysScope saves before each test and restores after it.
#define EDITOR_KEYS                                                                                                    \
    "editor.grid", "editor.grid.step", "editor.grid.style", "editor.grid.color", "editor.grid.snap", "editor.rulers",  \
        "editor.document.new.width", "editor.document.new.height", "editor.auto.create.midi",                          \
        "editor.auto.create.osc", "editor.auto.copy.name", "editor.nav.group.alt", "editor.script.font.size",          \
        "editor.script.wordWrap", "editor.script.code.highlight", "editor.script.code.complete"

using Page = BVOptionsEditorView;

}

TEST(BVOptionsEditorView, EveryBoxWritesAndFollowsItsKey)
{
    OptionKeysScope scope{EDITOR_KEYS};
    Poco::AutoPtr<Page> page(new Page());
    ConfigRecorder recorder;
    // Each box is paired with its key; the helper checks that toggling writes the key and that
    // outside writes move the box.
    ExpectBoxesWriteAndFollow(recorder, {{page->showGrid, "editor.grid"},
                                         {page->snapToGrid, "editor.grid.snap"},
                                         {page->showRulers, "editor.rulers"},
                                         {page->createMIDI, "editor.auto.create.midi"},
                                         {page->createOSC, "editor.auto.create.osc"},
                                         {page->copyNames, "editor.auto.copy.name"},
                                         {page->pagerAlt, "editor.nav.group.alt"},
                                         {page->wordWrap, "editor.script.wordWrap"},
                                         {page->codeHighlight, "editor.script.code.highlight"},
                                         {page->codeComplete, "editor.script.code.complete"}});
}

TEST(BVOptionsEditorView, SteppersShowTheNearestBoundAndWriteTheirValue)
{
    OptionKeysScope scope{EDITOR_KEYS};
    // The stepper shows the stored value clamped, and one press of down writes the shown value
    // less one, held at the lower bound: a stored 200 shows 100 and writes 99, while 1 shows 5 and
    // stays 5 because 5 is the floor.
    const struct
    {
        const char* key;
        std::function<z::GUIStepper<int>*(Page&)> stepper;
        int stored;
        int shown;
        int afterDown;
    } cases[] = {
        {"editor.grid.step", [](Page& p) { return p.gridStep; }, 200, 100, 99},
        {"editor.grid.step", [](Page& p) { return p.gridStep; }, 1, 5, 5},
        {"editor.document.new.width", [](Page& p) { return p.documentWidth; }, 640, 640, 639},
        {"editor.document.new.height", [](Page& p) { return p.documentHeight; }, 1000000, 100000, 99999},
        {"editor.script.font.size", [](Page& p) { return p.scriptFontSize; }, 4, 8, 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        Brev::GetConfig().Set<int>(c.key, c.stored);
        Poco::AutoPtr<Page> page(new Page());
        ConfigRecorder recorder;
        z::GUIStepper<int>* stepper = c.stepper(*page);
        EXPECT_EQ(stepper->value, c.shown);
        // Showing the clamped value leaves the stored one untouched until the first press.
        EXPECT_EQ(Brev::GetConfig().Get<int>(c.key, 0), c.stored);
        PressAndRelease(stepper->downButton);
        EXPECT_EQ(Brev::GetConfig().Get<int>(c.key, 0), c.afterDown);
        EXPECT_EQ(recorder.Take(), std::vector<std::string>{c.key});
        // An outside write within range shows as is, and the recorder sees only that write.
        SetFromOutside<int>(c.key, c.afterDown + 1);
        EXPECT_EQ(stepper->value, c.afterDown + 1);
        EXPECT_EQ(recorder.Take(), std::vector<std::string>{c.key});
        // Removed so each case starts without the value left by the one before.
        Brev::GetConfig().Remove(c.key);
    }
}

TEST(BVOptionsEditorView, GridStyleAndColour)
{
    OptionKeysScope scope{EDITOR_KEYS};
    Brev::GetConfig().Set<int>("editor.grid.style", 2);
    Brev::GetConfig().Set<std::string>("editor.grid.color", "#ff0000");
    Poco::AutoPtr<Page> page(new Page());
    ConfigRecorder recorder;
    // No item for 2, and no clamping.
    EXPECT_EQ(page->gridStyle->GetSelectedIndex(), -1);
    // Lower-case digits with a leading "#" read as opaque red.
    EXPECT_EQ(page->gridColor->GetColor(), z::ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    Pick(page->gridStyle, 1);
    EXPECT_EQ(Brev::GetConfig().Get<int>("editor.grid.style", 0), 1);
    // Picking the item already selected writes nothing, so only one write is recorded.
    Pick(page->gridStyle, 1);
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"editor.grid.style"});

    // A colour change in the dialog writes eight upper-case digits.
    page->gridColor->dialog->SetColor(z::ColorRGBA(1.0f, 0.0f, 0.0f, 0x80 / 255.0f));
    page->gridColor->dialog->changed.Notify(page->gridColor->dialog, z::VoidEventArg());
    EXPECT_EQ(Brev::GetConfig().Get<std::string>("editor.grid.color", ""), "FF000080");
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{"editor.grid.color"});

    // Unreadable texts show transparent; a style that is not a number shows the first item.
    SetFromOutside<std::string>("editor.grid.color", "red");
    // "red" is not read as a colour name, so the chooser shows all zeros.
    EXPECT_EQ(page->gridColor->GetColor(), z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_NO_THROW(SetFromOutside<std::string>("editor.grid.style", "dots"));
    // A style that does not read as a number selects index 0 without throwing.
    EXPECT_EQ(page->gridStyle->GetSelectedIndex(), 0);
    EXPECT_EQ(recorder.Take().size(), 2u);
    // Showing the fallback does not rewrite the stored text.
    EXPECT_EQ(Brev::GetConfig().Get<std::string>("editor.grid.style", ""), "dots");
}

TEST(BVOptionsEditorView, OnlyTheScriptTextsAreTranslated)
{
    OptionKeysScope scope{EDITOR_KEYS};
    const std::int32_t language = BVLanguage;
    // BVLanguage is global and the texts are taken when the page is built, so it is 1 only during
    // construction.
    BVLanguage = 1;
    Poco::AutoPtr<Page> page(new Page());
    BVLanguage = language;
    EXPECT_EQ(page->showGrid->text, "Show Grid");
    EXPECT_EQ(page->pagerAlt->text, "Pager navigation only with ALT key");
    // Only the three script options take translated texts; the grid and pager boxes stay English.
    EXPECT_EQ(page->wordWrap->text, BVTranslationTable[2 * 120 + 1]);
    EXPECT_EQ(page->codeHighlight->text, BVTranslationTable[2 * 122 + 1]);
    EXPECT_EQ(page->codeComplete->text, BVTranslationTable[2 * 121 + 1]);
}
