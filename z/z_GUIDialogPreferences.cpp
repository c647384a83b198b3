/*
 * Reshapes the inherited dialog into a preferences dialog: a centred title, only the OK button
 * shown and renamed Done, and a content area with a thin strip above a tab panel. AddPage wraps
 * each page view in a scroll panel and adds it as a tab. GetPage unwraps that panel again.
 * SelectPage finds a page by the wrapped view's name through GetPage.
 */
#include "z_GUIDialogPreferences.h"

#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIScrollPanel.h"
#include "z_GUITabBar.h"
#include "z_GUITabPanel.h"

namespace z
{

namespace
{

const ColorRGBA kStripColor(0.17f, 0.17f, 0.17f, 1.0f);

}

GUIDialogPreferences::GUIDialogPreferences()
{
    constexpr auto FILL = GUISizeMode::FILL;
    SetSize(550.0f, 500.0f);
    SetSizeMode(GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::DEFAULT, 1.0f, 1.0f});
    SetTitle("Preferences");

    // Centres the title in the header.
    auto* headerStack = new GUILayoutStack();
    headerStack->SetDefaultSizeMode(GUISizeMode{GUISizeMode::DEFAULT, FILL, 1.0f, 1.0f});
    headerStack->SetDefaultAlignment(GUIAlignment{2, 2});
    header->SetLayout(headerStack);

    cancelButton->SetVisible(false);
    otherButton->SetVisible(false);
    okButton->label->SetText("Done");

    // Pulled up over the layout's spacing so the pages touch the header.
    content->SetSizeMode(GUISizeMode{FILL, FILL, 1.0f, 1.0f});
    // The top margin is the negative of the dialog layout's vertical spacing: with spacing 10, the
    // margin is -10.
    content->SetMargins(GUIMargins{-layout->spacing.y, 0.0f, 0.0f, 0.0f});

    auto* container = new GUIView();
    container->SetLayout(new GUILayoutVertical());
    container->SetSizeMode(GUISizeMode{FILL, FILL, 1.0f, 1.0f});
    SetContentView(container);
    container->release();

    auto* strip = new GUIView();
    strip->SetSizeMode(GUISizeMode{FILL, GUISizeMode::FIXED, 1.0f, 1.0f});
    // The strip is as high as the view's scale value: with scale 2 it is 2 high.
    strip->SetHeight(scale);
    strip->backgroundColor = kStripColor;
    container->AddView(strip);
    strip->release();

    tabPanel = new GUITabPanel();
    tabPanel->name = "tabPanel";
    tabPanel->SetSizeMode(GUISizeMode{FILL, FILL, 1.0f, 1.0f});
    tabPanel->SetTabBarPosition(3);
    // The tab bar takes kStripColor, the same colour as the strip above it.
    tabPanel->GetTabBar()->backgroundColor = kStripColor;
    container->AddView(tabPanel);
    tabPanel->release();
}

GUIDialogPreferences::~GUIDialogPreferences() = default;

void GUIDialogPreferences::OnLayout()
{
}

void GUIDialogPreferences::AddPage(const std::string& title, GUIView* view)
{
    auto* scrollPanel = new GUIScrollPanel();
    scrollPanel->name = "scrollView";
    // The page view keeps its own name; SelectPage matches on that name, not on this panel's fixed
    // "scrollView".
    scrollPanel->SetDocumentView(view);
    tabPanel->AddTab(title, scrollPanel);
    scrollPanel->release();
}

GUIView* GUIDialogPreferences::GetPage(int index) const
{
    // The negative check comes before the size_t cast, so -1 is refused instead of wrapping to a
    // huge index.
    if (index < 0 || std::size_t(index) >= tabPanel->GetTabCount())
        return nullptr;
    // Every page is the scroll panel AddPage made.
    auto* scrollPanel = dynamic_cast<GUIScrollPanel*>(tabPanel->GetPage(std::size_t(index)));
    // A page that is not a GUIScrollPanel gives null from the dynamic_cast, and so null here.
    return scrollPanel != nullptr ? scrollPanel->GetDocumentView() : nullptr;
}

void GUIDialogPreferences::SelectPage(const std::string& name)
{
    // Empty names are refused, so unnamed page views never match.
    if (name.empty())
        return;
    const std::size_t count = tabPanel->GetTabCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        // GetPage returns the view given to AddPage, so that view's name is the one tested. With
        // pages named a, b, b, the name b selects tab 1.
        const GUIView* page = GetPage(int(i));
        if (page != nullptr && page->name == name)
        {
            tabPanel->SelectTab(int(i));
            return;
        }
    }
}

}
