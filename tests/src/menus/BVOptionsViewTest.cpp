/*
 * Checks the preferences dialog, which holds seven pages in tabs. Their titles follow the language
 * at construction or stay English. The dialog keeps its selected tab and its pages across
 * showings, closes on Escape, Done or a full click of the update button but not on a click
 * outside, and lays the script page's wrapped explanations above their popups. The tests after the
 * first drive a real window through the GUIWindowTest fixture, running frames before reading
 * positions so each click lands where the last drawing put the view.
 */
#include "BVOptionsView.h"

#include "BVOptionsControlSurfaceView.h"
#include "BVOptionsEditorView.h"
#include "BVOptionsGeneralView.h"
#include "BVOptionsImportView.h"
#include "BVOptionsLogView.h"
#include "BVOptionsMIDIView.h"
#include "BVOptionsScriptView.h"
#include "BVOptionsTestSupport.h"
#include "GUIWindowTestSupport.h"

#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUIMenu.h"
#include "z_GUITabBar.h"
#include "z_GUITabPanel.h"
#include "z_GUITextArea.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <typeinfo>

using namespace quorbel::test;

TEST(BVOptionsView, SevenPagesInOrderTitledInTheLanguageAtConstruction)
{
    OptionKeysScope scope{"midi.input.create"};
    // Each tab's translation entry, or -1 for a title that stays English in both languages, with
    // the page type expected under it.
    const struct
    {
        const char* title;
        int entry; // -1: fixed English text
        const std::type_info& page;
    } tabs[] = {
        {"General", 109, typeid(BVOptionsGeneralView)},
        {"Editor", 110, typeid(BVOptionsEditorView)},
        {"Control Surface", 145, typeid(BVOptionsControlSurfaceView)},
        {"Script", -1, typeid(BVOptionsScriptView)},
        {"Log View", -1, typeid(BVOptionsLogView)},
        {"Import", -1, typeid(BVOptionsImportView)},
        {"MIDI", 146, typeid(BVOptionsMIDIView)},
    };
    // Each language builds its own dialog inside a LanguageScope, so the titles read are those
    // fixed at construction, and the language is put back after each pass.
    for (std::int32_t language : {0, 1})
    {
        SCOPED_TRACE(language);
        LanguageScope languageScope(language);
        Poco::AutoPtr<BVOptionsView> dialog(new BVOptionsView());
        // Entries hold one text per language side by side, so 2 * entry + language picks the text;
        // 108 is the dialog title and 179 the Done button.
        EXPECT_EQ(dialog->title->GetText(), BVTranslationTable[2 * 108 + language]);
        EXPECT_EQ(dialog->okButton->label->GetText(), BVTranslationTable[2 * 179 + language]);
        ASSERT_EQ(dialog->tabPanel->GetTabCount(), std::size(tabs));
        for (std::size_t i = 0; i < std::size(tabs); ++i)
        {
            SCOPED_TRACE(tabs[i].title);
            const std::string expected =
                tabs[i].entry < 0 ? tabs[i].title : BVTranslationTable[2 * tabs[i].entry + language];
            EXPECT_EQ(dialog->tabPanel->GetTabBar()->GetTabTitle(i), expected);
            z::GUIView* page = dialog->GetPage(int(i));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(typeid(*page), tabs[i].page);
            // The dialog's scroll panel holds the only reference.
            EXPECT_EQ(page->GetReferenceCount(), 1);
        }
        // A new dialog opens on the first tab.
        EXPECT_EQ(dialog->tabPanel->GetSelectedTab(), 0);
        if (language == 0)
        {
            EXPECT_EQ(dialog->title->GetText(), "Preferences");
        }
    }
}

namespace
{

// Shows the dialog in a real window at 800 by 600 so the whole dialog fits and clicks land on laid
// out views.
class BVOptionsViewWindow : public GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        // Room for the whole dialog.
        display->SetSize(800, 600);
        Frame(3);
    }

    // The centre of a view, in root coordinates, as the last drawing laid it out.
    static glm::vec2 Centre(z::GUIView* view)
    {
        return view->ConvertToRoot({view->frame.x + view->frame.w * 0.5f, view->frame.y + view->frame.h * 0.5f});
    }

    void ClickAt(glm::vec2 p) { Click(p.x, p.y); }
};

}

TEST_F(BVOptionsViewWindow, KeepsItsTabAcrossShowingsAndClosesOnlyOnEscapeOrDone)
{
    OptionKeysScope scope{"midi.input.create", "midi.output.create", "midi.note.off.velocity"};
    Poco::AutoPtr<BVOptionsView> dialog(new BVOptionsView());
    // The frames after ShowModal lay the dialog out before any position is read.
    gui->ShowModal(dialog, false, true);
    Frame(3);
    ASSERT_EQ(gui->GetModal(), dialog.get());
    EXPECT_TRUE(dialog->GetPage(0)->IsShown());

    // Outside the dialog: it stays.
    ClickAt({5.0f, 5.0f});
    EXPECT_EQ(gui->GetModal(), dialog.get());

    // Tab 6 is MIDI; selecting it hides the first page and shows the MIDI page.
    ClickAt(Centre(dialog->tabPanel->GetTabBar()->GetTabButton(6)));
    Frame(2);
    auto* midi = dynamic_cast<BVOptionsMIDIView*>(dialog->GetPage(6));
    ASSERT_NE(midi, nullptr);
    EXPECT_TRUE(midi->IsShown());
    EXPECT_FALSE(dialog->GetPage(0)->IsShown());

    // A click on the box's square writes the key at once.
    const glm::vec2 box = midi->createInput->ConvertToRoot(
        {midi->createInput->frame.x + 9.0f, midi->createInput->frame.y + midi->createInput->frame.h * 0.5f});
    ClickAt(box);
    EXPECT_TRUE(midi->createInput->checked);
    EXPECT_TRUE(Brev::GetConfig().Get<bool>("midi.input.create", false));

    // Escape ends the modal without destroying the dialog, since the test's AutoPtr still holds
    // it, so showing it again reuses the same pages.
    KeyPress(GLFW_KEY_ESCAPE);
    Frame(2);
    EXPECT_EQ(gui->GetModal(), nullptr);

    // Shown again: the same pages, on the tab last selected, and Done closes it.
    gui->ShowModal(dialog, false, true);
    Frame(3);
    EXPECT_EQ(dialog->tabPanel->GetSelectedTab(), 6);
    EXPECT_EQ(dialog->GetPage(6), midi);
    EXPECT_TRUE(midi->IsShown());
    ClickAt(Centre(dialog->okButton));
    Frame(2);
    EXPECT_EQ(gui->GetModal(), nullptr);
    // Closing applied and discarded nothing.
    EXPECT_TRUE(Brev::GetConfig().Get<bool>("midi.input.create", false));
    // The output box was never clicked, so its key was never written.
    EXPECT_FALSE(Brev::GetConfig().HasKey("midi.output.create"));
}

TEST_F(BVOptionsViewWindow, UpdateButtonClosesTheDialogOnlyOnAReleaseInside)
{
    OptionKeysScope scope{"general.ui.scale"};
    struct MainDisplayScope
    {
        // Points the application's main display at the test's display for this test, and restores
        // the previous one when the scope ends.
        explicit MainDisplayScope(z::PdrDisplay* display) : saved(Brev::GetMainDisplay())
        {
            Brev::SetMainDisplay(display);
        }
        ~MainDisplayScope() { Brev::SetMainDisplay(saved); }
        z::PdrDisplay* saved;
    } mainDisplay(display);
    Poco::AutoPtr<BVOptionsView> dialog(new BVOptionsView());
    auto* general = dynamic_cast<BVOptionsGeneralView*>(dialog->GetPage(0));
    ASSERT_NE(general, nullptr);
    gui->ShowModal(dialog, false, true);
    Frame(3);
    // A press on the update button released 200 by 100 pixels away does not count as a click, so
    // the dialog stays; a press and release on the button closes it.
    const glm::vec2 button = Centre(general->checkButton);
    Press(button.x, button.y);
    Release(button.x + 200.0f, button.y + 100.0f);
    Frame(2);
    EXPECT_EQ(gui->GetModal(), dialog.get());
    ClickAt(button);
    Frame(2);
    EXPECT_EQ(gui->GetModal(), nullptr);
}

TEST_F(BVOptionsViewWindow, ScriptExplanationsShowAllTheirLinesAboveTheirRows)
{
    OptionKeysScope scope{"script.runtime.timeout", "script.access.invalid"};
    Poco::AutoPtr<BVOptionsView> dialog(new BVOptionsView());
    auto* script = dynamic_cast<BVOptionsScriptView*>(dialog->GetPage(3));
    ASSERT_NE(script, nullptr);
    gui->ShowModal(dialog, false, true);
    // Tab 3 is the script page; four frames are laid out before any size is read.
    dialog->tabPanel->SelectTab(3);
    Frame(4);
    for (z::GUITextArea* text : {script->timeoutText, script->actionText})
    {
        ASSERT_GT(text->lineHeight, 0.0f);
        // Wrapped onto more than one line at the page's width, and all of it shown.
        EXPECT_GT(text->contentSize.y, 1.5f * text->lineHeight);
        // The text area's height is its padding plus its content, so no line is cut off.
        EXPECT_FLOAT_EQ(text->frame.h, text->padding.top + text->contentSize.y + text->padding.bottom);
        const z::GUIView* textRow = text->parent;
        // The popup row is taken as the second child of the text row's parent, and must start at
        // or below the bottom of the text.
        const z::GUIView* popupRow = textRow->parent->children[1];
        EXPECT_GE(popupRow->frame.y, textRow->frame.y + text->frame.h);
    }
    gui->CloseModal();
}

TEST_F(BVOptionsViewWindow, TypedScaleAndPickedChannelThroughTheWindow)
{
    OptionKeysScope scope{"general.ui.scale", "general.update.beta"};
    Brev::GetConfig().Set<double>("general.ui.scale", 1.0);
    Poco::AutoPtr<BVOptionsView> dialog(new BVOptionsView());
    auto* general = dynamic_cast<BVOptionsGeneralView*>(dialog->GetPage(0));
    ASSERT_NE(general, nullptr);
    gui->ShowModal(dialog, false, true);
    Frame(3);
    // Focuses the field with a click, deletes its current text with one Backspace per character
    // from the end, types the text, then presses Enter and Tab, running a frame after each step.
    auto typeInScale = [&](const std::string& text) {
        ClickAt(Centre(general->scale));
        ASSERT_EQ(gui->GetFocus(), general->scale);
        KeyPress(GLFW_KEY_END);
        for (std::size_t i = general->scale->GetText().size(); i > 0; --i)
            KeyPress(GLFW_KEY_BACKSPACE);
        for (char c : text)
            Type(static_cast<unsigned char>(c));
        Frame();
        KeyPress(GLFW_KEY_ENTER);
        Frame();
        KeyPress(GLFW_KEY_TAB);
        Frame();
    };
    // "," is refused: the field shows the stored scale again.
    typeInScale("1,5");
    EXPECT_DOUBLE_EQ(Brev::GetConfig().Get<double>("general.ui.scale", 0.0), 1.0);
    EXPECT_EQ(general->scale->GetText(), "1.00");
    // A valid text is stored and shown back with two decimals.
    typeInScale("2.5");
    EXPECT_DOUBLE_EQ(Brev::GetConfig().Get<double>("general.ui.scale", 0.0), 2.5);
    EXPECT_EQ(general->scale->GetText(), "2.50");

    // Clicking the popup opens its menu. Clicking the second item's row picks Beta, writes true to
    // the beta key and leaves the dialog open.
    ClickAt(Centre(general->channel));
    Frame(2);
    ASSERT_EQ(general->channel->GetMenu()->GetItemCount(), 2u);
    ClickAt(Centre(general->channel->GetMenu()->GetItems()[1].row));
    Frame(2);
    EXPECT_EQ(general->channel->GetSelectedText(), "Beta");
    EXPECT_TRUE(Brev::GetConfig().Get<bool>("general.update.beta", false));
    EXPECT_EQ(gui->GetModal(), dialog.get());
    gui->CloseModal();
}
