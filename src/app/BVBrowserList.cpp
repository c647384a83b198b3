/*
 * Builds the shared browser frame from three nested views. The browser gets a vertical layout, a
 * scroll panel fills it, and a list view set as the panel's document grows with its rows.
 */
#include "BVBrowserList.h"

#include "z_GUILayout.h"
#include "z_GUIScrollPanel.h"
#include "z_GUIView.h"

z::GUIView* MakeBrowserList(z::GUIView& browser)
{
    browser.SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    browser.backgroundColor = z::ColorRGBA(0.21f, 0.21f, 0.21f, 1.0f);
    auto* layout = new z::GUILayoutVertical();
    layout->SetSpacing(0.0f, 1.0f);
    layout->SetPadding(z::GUIMargins{0.0f, 0.0f, 1.0f, 0.0f});
    browser.SetLayout(layout);

    auto* scroll = new z::GUIScrollPanel();
    scroll->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    browser.AddView(scroll);
    // Released once added, as the list is below; the returned list pointer is usable while the
    // scroll panel keeps the list.
    scroll->release();

    auto* list = new z::GUIView();
    // FIT on the vertical axis lets the list's height follow its rows, which gives the scroll
    // panel something to scroll.
    list->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    auto* listLayout = new z::GUILayoutVertical();
    listLayout->SetSpacing(0.0f, 1.0f);
    listLayout->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::DEFAULT, 1.0f, 1.0f});
    list->SetLayout(listLayout);
    scroll->SetDocumentView(list);
    list->release();
    return list;
}
