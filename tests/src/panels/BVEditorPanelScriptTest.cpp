/*
 * Tests the script section of the editor panel. Each test builds a PanelTestScope, creates the
 * section with an EditorHost, selects controls and calls Refresh. Commit then drives the section's
 * text area the way a finished user edit would. Results are read back from the control's "script"
 * property, from the undo step count in scope.Steps(), and from the script object's error line.
 * Shown drops the area's closing line feed so comparisons can use the stored text.
 */
#include "BVEditorPanelScript.h"

#include "BVScript.h"
#include "BVSyntaxHighlightingLua.h"
#include "PanelTestSupport.h"

#include "z_CompletionList.h"
#include "z_GUILabel.h"
#include "z_GUITextArea.h"
#include "z_NotificationHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

using quorbel::test::EditorHost;
using quorbel::test::PanelTestScope;

// The editor's text without the closing line feed the area adds.
std::string Shown(const BVEditorPanelScript& section)
{
    // Only one closing line feed is removed, and an empty text is returned unchanged.
    std::string text = section.GetEditor()->GetText();
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

void Commit(BVEditorPanelScript& section, const std::string& text)
{
    // Setting the text alone does not reach the section. The changedEvent notification is what the
    // section reacts to, so both calls are needed to stand for a user edit.
    section.GetEditor()->SetText(text);
    section.GetEditor()->changedEvent.Notify(section.GetEditor(), z::VoidEventArg());
}

}

TEST(BVEditorPanelScript, EditsTheSelectedControlOrTheRoot)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanelScript> section(new BVEditorPanelScript(EditorHost()));
    section->Refresh();
    // With nothing selected, the section edits the document root.
    EXPECT_EQ(section->GetControl().get(), scope.document->root.get());

    auto a = scope.Add(BVControlType::FADER, "a");
    auto b = scope.Add(BVControlType::FADER, "b");
    a->SetProperty("script", std::string("x = 1"));
    scope.Select({a});
    section->Refresh();
    EXPECT_EQ(Shown(*section), "x = 1");

    scope.Select({a, b});
    section->Refresh();
    // Two selected controls leave no single control to edit, so GetControl is null and the editor
    // is emptied.
    EXPECT_FALSE(section->GetControl());
    EXPECT_EQ(Shown(*section), "");
    // Committing with no control must neither write to a's script nor record an undo step.
    Commit(*section, "");
    EXPECT_EQ(a->GetPropertyString("script", ""), "x = 1") << "nothing to apply to";
    EXPECT_EQ(scope.Steps(), 0u);
}

TEST(BVEditorPanelScript, StoresTrimmedTextAsOneStepAndRecompilesUnchangedText)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanelScript> section(new BVEditorPanelScript(EditorHost()));
    auto fader = scope.Add(BVControlType::FADER, "f");
    scope.Select({fader});
    section->Refresh();

    // The trailing spaces, blank lines and tab are trimmed before storing, which gives "x = 1" as
    // a single undo step.
    Commit(*section, "x = 1  \n\n\t ");
    EXPECT_EQ(fader->GetPropertyString("script", ""), "x = 1");
    EXPECT_EQ(scope.Steps(), 1u);

    // Committing the same text again still compiles it; an error line of -1 means the compile
    // found no error.
    Commit(*section, "x = 1");
    EXPECT_EQ(scope.Steps(), 1u) << "unchanged text records nothing";
    EXPECT_EQ(fader->GetScriptObject().GetErrorLine(), -1);

    // Undoing the one step brings the property back to an empty string rather than leaving it
    // missing, so the "?" default is not returned.
    scope.document->undoManager.Undo();
    EXPECT_EQ(fader->GetPropertyString("script", "?"), "");
}

TEST(BVEditorPanelScript, ASyntaxErrorIsStoredAndShown)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanelScript> section(new BVEditorPanelScript(EditorHost()));
    auto fader = scope.Add(BVControlType::FADER, "f");
    scope.Select({fader});
    section->Refresh();
    // The second line does not compile, yet the text is stored exactly as typed.
    Commit(*section, "x = 1\nfunction (");
    EXPECT_EQ(fader->GetPropertyString("script", ""), "x = 1\nfunction (");
    // A failed compile gives a non-negative error line, and the editor puts its marker on that
    // same line.
    EXPECT_GE(fader->GetScriptObject().GetErrorLine(), 0);
    EXPECT_TRUE(section->GetEditor()->errorMarker);
    EXPECT_EQ(section->GetEditor()->errorLine, fader->GetScriptObject().GetErrorLine());
    EXPECT_FALSE(section->GetErrorLabel()->GetText().empty());
}

TEST(BVEditorPanelScript, FollowsTheEditorKeys)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanelScript> section(new BVEditorPanelScript(EditorHost()));
    z::Config& config = Brev::GetConfig();
    struct Case
    {
        int stored;
        int shown;
    };
    // Each case pairs a stored font size with the size the editor shows: 60 shows as 48, 2 shows
    // as 8, and 20 passes through unchanged.
    for (const Case& c : {Case{60, 48}, Case{2, 8}, Case{20, 20}})
    {
        SCOPED_TRACE(c.stored);
        config.Set<int>(BVConfigKeys::EditorScriptFontSize, c.stored);
        Poco::AutoPtr<z::ConfigNotification> note(new z::ConfigNotification(BVConfigKeys::EditorScriptFontSize));
        // The section only picks up the new size through this call, so the config is set first and
        // the notification is passed afterwards.
        section->OnConfigChanged(note.get());
        EXPECT_EQ(section->GetEditor()->fontSize, c.shown);
    }
    config.Set<bool>(BVConfigKeys::EditorScriptCodeHighlight, false);
    Poco::AutoPtr<z::ConfigNotification> off(new z::ConfigNotification(BVConfigKeys::EditorScriptCodeHighlight));
    section->OnConfigChanged(off.get());
    EXPECT_EQ(section->GetEditor()->highlighter, nullptr);
    config.Set<bool>(BVConfigKeys::EditorScriptCodeHighlight, true);
    // The same notification is reused because it names the same key.
    section->OnConfigChanged(off.get());
    // Turning highlighting back on puts the section's own Lua highlighter back into the editor.
    EXPECT_EQ(section->GetEditor()->highlighter, section->GetLuaHighlighter());
}

TEST(BVEditorPanelScript, CompletionListHoldsTheWordList)
{
    PanelTestScope scope;
    Poco::AutoPtr<BVEditorPanelScript> section(new BVEditorPanelScript(EditorHost()));
    z::CompletionList* list = section->GetCompletionList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->name, "Lua");
    // Find may return several matches; each word only needs to appear among the results found for
    // itself.
    for (const char* word : {"local", "onValueChanged", "lightGray", "notify", "atan2"})
    {
        std::vector<std::string> found;
        list->words.Find(word, found);
        EXPECT_NE(std::find(found.begin(), found.end(), word), found.end()) << word;
    }
}
