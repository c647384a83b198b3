// The font viewer over the program's fonts in a real window: the lists, paging, copying and the
// fallback rebuild.
#include "BVBuiltInFonts.h"
#include "BVDialogFontViewer.h"
#include "BVFontView.h"
#include "Brev.h"
#include "GUIWindowTestSupport.h"

#include "z_Config.h"
#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUILabel.h"
#include "z_GUIScrollbar.h"
#include "z_GUITabBar.h"
#include "z_GUITabPanel.h"
#include "z_Graphics2D.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"
#include "z_Platform.h"

#include <Poco/AutoPtr.h>

#include <algorithm>

namespace
{

class BVDialogFontViewerWindow : public quorbel::test::GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        z::Graphics2D::fallbackFonts.clear();
        const BVBuiltInFonts::Ids ids = BVBuiltInFonts::Register(z::Graphics2D::fallbackFonts);
        Brev::SetFontIds(ids.ubuntuRegular, ids.dejaVuSansMono);
        Brev::SetMainDisplay(display);
        Brev::GetConfig().Set<bool>("general.fontviewer.fallback", false);
        Frame();
    }
    void TearDown() override
    {
        Brev::SetMainDisplay(nullptr);
        GUIWindowTest::TearDown();
    }
};

std::string CellText(const BVFontView& page, std::size_t cell)
{
    return page.GetCells()[cell]->glyphButton->label->GetText();
}

} // namespace

TEST_F(BVDialogFontViewerWindow, PagesOfTwentyFiveCopyOnPressAndRebuildWithFallbacks)
{
    Poco::AutoPtr<BVDialogFontViewer> dialog(new BVDialogFontViewer());
    BVFontView& page = *dialog->GetDefaultView();
    const std::vector<std::uint32_t> plain = page.GetCodePoints();
    ASSERT_GE(plain.size(), 100u);
    EXPECT_EQ(plain.size() % 25, 0u);
    EXPECT_EQ(plain.front(), 32u);
    EXPECT_EQ(CellText(page, 1), "!");
    EXPECT_EQ(page.GetCells()[1]->numberLabel->GetText(), "33");
    // Padding only at the end, less than a page of it.
    const auto firstPad = std::find(plain.begin(), plain.end(), 0u);
    EXPECT_TRUE(std::all_of(firstPad, plain.end(), [](std::uint32_t c) { return c == 0; }));
    EXPECT_LT(plain.end() - firstPad, 25);
    EXPECT_EQ(dialog->GetMonospacedView()->GetFont(), -1);

    gui->ShowModal(dialog, false, true);
    Frame();
    EXPECT_EQ(gui->GetFocus(), &page);
    // Wheel, Page Down and the down button each move by one page; Up on the first page stays.
    page.OnScroll(0, 0, 0, -1);
    EXPECT_EQ(page.GetFirst(), 25u);
    KeyPress(GLFW_KEY_PAGE_DOWN);
    Frame();
    EXPECT_EQ(page.GetFirst(), 50u);
    page.GetDownButton()->pressedEvent.Notify(page.GetDownButton(), true);
    EXPECT_EQ(page.GetFirst(), 50u);
    page.GetDownButton()->pressedEvent.Notify(page.GetDownButton(), false);
    EXPECT_EQ(page.GetFirst(), 75u);
    for (int i = 0; i < 4; ++i)
    {
        KeyPress(GLFW_KEY_UP);
        Frame();
    }
    EXPECT_EQ(page.GetFirst(), 0u);
    EXPECT_EQ(page.GetScrollbar()->GetPosition(), 0.0f);

    // The scroll bar's end shows the last page, padded cells without a number.
    page.GetScrollbar()->SetPosition(1.0f);
    page.GetScrollbar()->changedEvent.Notify(page.GetScrollbar(), z::VoidEventArg());
    EXPECT_EQ(page.GetFirst(), plain.size() - 25);
    page.NextPage();
    EXPECT_EQ(page.GetFirst(), plain.size() - 25);
    EXPECT_EQ(page.GetScrollbar()->GetPosition(), 1.0f);
    if (plain.back() == 0)
    {
        EXPECT_EQ(page.GetCells()[24]->numberLabel->GetText(), "");
    }

    // A press copies the character itself and shows "Copied!", which fades as frames are drawn.
    page.GetScrollbar()->SetPosition(0.0f);
    page.GetScrollbar()->changedEvent.Notify(page.GetScrollbar(), z::VoidEventArg());
    BVFontView::SingleCharView* cell = page.GetCells()[33 % 25];
    cell->glyphButton->pressedEvent.Notify(cell->glyphButton, true);
    std::string copied;
    ASSERT_TRUE(z::GetClipboardText(copied));
    EXPECT_EQ(copied, CellText(page, 33 % 25));
    EXPECT_EQ(dialog->GetCopiedLabel()->foregroundColor.a, 1.0f);
    Frame(3);
    EXPECT_LT(dialog->GetCopiedLabel()->foregroundColor.a, 1.0f);
    EXPECT_GT(dialog->GetCopiedLabel()->foregroundColor.a, 0.9f);

    // The fallback fonts lengthen the list; the monospaced page, never shown, stays unbuilt.
    z::GUICheckbox* box = dialog->GetFallbackCheckbox();
    box->checked = true;
    box->clicked.Notify(box, z::VoidEventArg());
    EXPECT_TRUE(Brev::GetConfig().Get<bool>("general.fontviewer.fallback", false));
    // Without an application object of the program, the store's notification reaches the
    // dialog's queue by hand.
    Brev::GetNotificationQueue().Enqueue(new z::ConfigNotification("general.fontviewer.fallback"));
    Brev::GetNotificationQueue().Dispatch();
    EXPECT_GT(page.GetCodePoints().size(), plain.size());
    EXPECT_EQ(page.GetFirst(), 0u);
    EXPECT_EQ(dialog->GetMonospacedView()->GetFont(), -1);
    dialog->tabPanel->OnTabChosen(dialog->tabPanel->GetTabBar(), 1);
    EXPECT_EQ(dialog->GetMonospacedView()->GetFont(), Brev::GetMonospacedFontId());
    EXPECT_FALSE(dialog->GetMonospacedView()->GetCodePoints().empty());

    // Reopening starts without "Copied!".
    gui->CloseModal();
    gui->ShowModal(dialog, false, true);
    EXPECT_EQ(dialog->GetCopiedLabel()->foregroundColor.a, 0.0f);
    gui->CloseModal();
    Brev::GetConfig().Set<bool>("general.fontviewer.fallback", false);
    Frame();
}

TEST_F(BVDialogFontViewerWindow, AnEmptyListPagesNowhereAndReadsNothing)
{
    Poco::AutoPtr<BVFontView> page(new BVFontView());
    page->SetFont(-1);
    EXPECT_TRUE(page->GetCodePoints().empty());
    page->NextPage();
    page->OnScroll(0, 0, 0, -1);
    page->GetScrollbar()->SetPosition(1.0f);
    page->GetScrollbar()->changedEvent.Notify(page->GetScrollbar(), z::VoidEventArg());
    EXPECT_EQ(page->GetFirst(), 0u);
    EXPECT_EQ(page->GetScrollbar()->GetPosition(), 1.0f);
    page->Refresh();
    EXPECT_EQ(CellText(*page, 0), "");
}
