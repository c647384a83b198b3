/*
 * Shows the interface fonts as pages of character cells inside a tabbed dialog. Every page cell,
 * tab change and the fallback check box reports to OnEvent. OnEvent restores keyboard focus to the
 * selected page, then either builds the monospaced page, stores the check box setting, or lights
 * the "Copied!" label. DrawContent fades that label a step per drawn frame. A config notification
 * on the fallback key re-syncs the check box and rebuilds every page that already has a font. The
 * constructor registers that notification handler and the destructor removes it, so the queue
 * never holds a handler to a destroyed dialog.
 */
#include "BVDialogFontViewer.h"

#include "BVControl.h"
#include "BVDialogLook.h"
#include "BVEditorShell.h"
#include "BVFontView.h"

#include "z_Config.h"
#include "z_GUI.h"
#include "z_GUICheckbox.h"
#include "z_GUIDialog.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUITabPanel.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

#include <algorithm>

namespace
{
// Setting read and written by the check box, OnEvent and OnConfigNotification alike.
constexpr const char* kFallbackKey = "general.fontviewer.fallback";
using ConfigHandler = z::NotificationHandler<BVDialogFontViewer, z::ConfigNotification>;
using Handler = z::EventHandler<BVDialogFontViewer, z::VoidEventArg>;
} // namespace

BVDialogFontViewer::BVDialogFontViewer()
{
    SetTitle("Font Viewer");
    tabPanel->SetTabBarPosition(0);
    // Tab changes share OnEvent, which tells them apart by sender.
    tabPanel->tabChangedEvent.AddHandler(Handler(this, &BVDialogFontViewer::OnEvent));

    // Only the default page gets its font now. The monospaced page keeps font -1 until OnEvent
    // first sees tab 1 selected.
    defaultView = new BVFontView();
    defaultView->SetFont(BVEditorShell::Get().GetDefaultFontId());
    AddPage("Default", defaultView);
    defaultView->release();
    monospacedView = new BVFontView();
    AddPage("Monospaced", monospacedView);
    monospacedView->release();
    // Cells of both pages are wired once here. Any OnEvent sender that is neither the tab panel
    // nor the check box is taken to be a cell press.
    for (BVFontView* page : {defaultView, monospacedView})
        for (BVFontView::SingleCharView* cell : page->GetCells())
            cell->clickEvent.AddHandler(Handler(this, &BVDialogFontViewer::OnEvent));
    tabPanel->SelectTab(0);
    FocusSelectedPage();

    auto* bottom = new z::GUIView();
    bottom->backgroundColor = BVDialogLook::kTransparent;
    bottom->SetLayout(new z::GUILayoutHorizontal());
    bottom->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    bottom->SetHeight(18.0f);
    bottom->SetMargins({5.0f, 0.0f, 5.0f, 5.0f});
    fallbackCheckbox = new z::GUICheckbox();
    fallbackCheckbox->text = "Include fallback fonts";
    // The initial state comes from config, defaulting to unchecked.
    fallbackCheckbox->SetChecked(BVEditorShell::Get().GetConfig().Get<bool>(kFallbackKey, false));
    fallbackCheckbox->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    fallbackCheckbox->SetFlag(z::GUIViewFlag::ROUNDED, true);
    fallbackCheckbox->foregroundColor = BVDialogLook::kSecondaryText;
    fallbackCheckbox->clicked.AddHandler(Handler(this, &BVDialogFontViewer::OnEvent));
    bottom->AddView(fallbackCheckbox);
    fallbackCheckbox->release();
    copiedLabel = new z::GUILabel("Copied!");
    copiedLabel->fitWidth = true;
    copiedLabel->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    copiedLabel->backgroundColor = BVDialogLook::kTransparent;
    copiedLabel->foregroundColor = BVDialogLook::kSecondaryText;
    // Alpha 0 keeps "Copied!" laid out but invisible until a cell press sets it to 1.
    copiedLabel->foregroundColor.a = 0.0f;
    bottom->AddView(copiedLabel);
    copiedLabel->release();
    // Below the tab panel, in the content's column.
    if (tabPanel->parent != nullptr)
        tabPanel->parent->AddView(bottom);
    bottom->release();

    // Must be paired with the identical RemoveHandler in the destructor.
    BVEditorShell::Get().GetNotificationQueue().AddHandler(
        ConfigHandler(this, &BVDialogFontViewer::OnConfigNotification));
}

BVDialogFontViewer::~BVDialogFontViewer()
{
    BVEditorShell::Get().GetNotificationQueue().RemoveHandler(
        ConfigHandler(this, &BVDialogFontViewer::OnConfigNotification));
}

void BVDialogFontViewer::FocusSelectedPage()
{
    // GetRootGUI falls back to the displays' GUI when this dialog is not in a view tree. With no
    // GUI at all, focus is left alone.
    if (z::GUI* gui = BVDialogLook::GetRootGUI(this))
        gui->SetFocus(GetPage(tabPanel->GetSelectedTab()));
}

void BVDialogFontViewer::OnAdded()
{
    z::GUIDialogPreferences::OnAdded();
    // Each showing starts with the label hidden, even if a fade was cut short when the dialog last
    // closed.
    copiedLabel->foregroundColor.a = 0.0f;
    FocusSelectedPage();
}

void BVDialogFontViewer::DrawContent(z::Graphics2D& graphics)
{
    // The alpha drops by kFadeStep per drawn frame, clamped at 0. From 1.0 it takes 67 frames,
    // since 1 / 0.015 ≈ 66.7.
    float& alpha = copiedLabel->foregroundColor.a;
    if (alpha != 0.0f)
        alpha = std::max(alpha - kFadeStep, 0.0f);
    z::GUIDialogPreferences::DrawContent(graphics);
}

bool BVDialogFontViewer::OnEvent(const void* sender, const z::VoidEventArg&)
{
    // A click on a tab, cell or check box would otherwise leave focus away from the page.
    FocusSelectedPage();
    if (sender == tabPanel)
    {
        // The monospaced page is built lazily, only the first time tab 1 is shown.
        if (tabPanel->GetSelectedTab() == 1 && monospacedView->GetFont() == -1)
            monospacedView->SetFont(BVEditorShell::Get().GetMonospacedFontId());
    }
    else if (sender == fallbackCheckbox)
    {
        BVEditorShell::Get().GetConfig().Set<bool>(kFallbackKey, fallbackCheckbox->checked);
    }
    else
    {
        copiedLabel->foregroundColor.a = 1.0f;
    }
    return true;
}

void BVDialogFontViewer::OnConfigNotification(z::ConfigNotification* notification)
{
    // Notifications for other keys are ignored.
    if (notification == nullptr || notification->GetKey() != kFallbackKey)
        return;
    fallbackCheckbox->SetChecked(BVEditorShell::Get().GetConfig().Get<bool>(kFallbackKey, false));
    for (auto [page, fontId] : {std::pair{defaultView, BVEditorShell::Get().GetDefaultFontId()},
                                std::pair{monospacedView, BVEditorShell::Get().GetMonospacedFontId()}})
    {
        // A page still at -1 was never built, so it is skipped and will get its font when it is
        // first shown.
        if (page->GetFont() == -1)
            continue;
        // Passing through -1 makes the next call a real font change even though the id is the
        // same, forcing the page to rebuild.
        page->SetFont(-1);
        page->SetFont(fontId);
    }
}
