/*
 * Builds the stock layout browser: one button row per stock layout in the list made by
 * MakeBrowserList, plus a Cancel button below it, all wired to one handler. Each row keeps its
 * layout's file name as its view name. On release, OnButton hands that name to the application's
 * loader and then hides the browser.
 */
#include "BVStockBrowserView.h"

#include "BVBrowserList.h"
#include "BVStockLayouts.h"
#include "Brev.h"

#include "z_EventHandler.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"

namespace
{

const z::ColorRGBA kStockButtonOff(0.25f, 0.25f, 0.25f, 1.0f);
// U+E924 of the icon font: a document.
const char* const kDocumentGlyph = "\xEE\xA4\xA4";

}

BVStockBrowserView::BVStockBrowserView()
{
    contentView = MakeBrowserList(*this);

    cancelButton = new z::GUIButton();
    cancelButton->backgroundOff = kStockButtonOff;
    cancelButton->UpdateColors();
    cancelButton->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    cancelButton->SetHeight(28.0f);
    cancelButton->label->SetText("Cancel");
    // Cancel shares OnButton with the rows; the handler tells it apart only by comparing the
    // sender with cancelButton.
    cancelButton->pressedEvent.AddHandler(z::EventHandler<BVStockBrowserView, bool>(this, &BVStockBrowserView::OnButton));
    AddView(cancelButton);
    cancelButton->release();

    // Rows appear in the order GetList returns them; each pair is (display name, file name).
    for (const auto& [displayName, fileName] : BVStockLayouts::GetList())
        AddItem(displayName, fileName);
}

BVStockBrowserView::~BVStockBrowserView() = default;

void BVStockBrowserView::AddItem(const std::string& displayName, const std::string& fileName)
{
    auto* button = new z::GUIButton();
    auto* layout = new z::GUILayoutHorizontal();
    layout->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    button->SetLayout(layout);
    button->label->textAlignment = z::GUIAlignment{1, 2};
    button->label->SetText(displayName);
    button->SetHeight(28.0f);
    // Only this name reaches the loader in OnButton; the display name is shown and nothing more.
    button->name = fileName;
    button->pressedEvent.AddHandler(z::EventHandler<BVStockBrowserView, bool>(this, &BVStockBrowserView::OnButton));
    contentView->AddView(button);
    button->release();

    auto* icon = new z::GUILabel();
    icon->backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    // While the icon font id is -1, the label keeps its default font and draws the glyph in that
    // font.
    if (Brev::GetIconFontId() != -1)
        icon->SetFontId(Brev::GetIconFontId());
    icon->SetText(kDocumentGlyph);
    icon->textAlignment = z::GUIAlignment{2, 2};
    icon->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    icon->SetWidth(28.0f);
    // Inserting at the front puts the icon ahead of the text label in the button's horizontal
    // layout.
    button->InsertViewAtFront(icon);
    icon->release();
}

bool BVStockBrowserView::OnButton(const void* sender, const bool& pressed)
{
    // pressedEvent fires with true on press and false on release; acting only on false loads a
    // layout once per click.
    if (pressed)
        return true;
    const auto* button = static_cast<const z::GUIButton*>(sender);
    // Any sender other than Cancel is a row. With no application object nothing loads, but the
    // browser still hides.
    if (button != cancelButton)
        if (Brev* app = Brev::Get())
            app->LoadStock(button->name);
    SetVisible(false);
    return true;
}
