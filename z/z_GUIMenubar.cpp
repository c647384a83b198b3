/*
 * Shows a horizontal strip of menu titles. AddMenu appends a label to the row layout and records
 * it with its menu in entries; the menus are not owned. A pointer down or move over a title closes
 * every popup and shows that title's menu as a popup, anchored to the title's rectangle at the
 * bar's height.
 */
#include "z_GUIMenubar.h"

#include "z_Factory.h"
#include "z_GUI.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIMenu.h"
#include "z_GUITheme.h"

namespace z
{

namespace
{

// A factory keyed by the name "menubar"; each Create returns an empty bar.
class menubarViewFactory : public FactoryBase<GUIView>
{
public:
    menubarViewFactory() : FactoryBase<GUIView>("menubar", typeid(GUIMenubar)) {}

    GUIView* Create() override { return new GUIMenubar(); }
};

}

static menubarViewFactory menubarFactory;

GUIMenubar::GUIMenubar()
{
    SetFlag(GUIViewFlag::POINTER, true);
    GUITheme* theme = GUITheme::GetInstance();
    backgroundColor = theme->GetColor("menubar.background");
    foregroundColor = theme->GetColor("menubar.foreground");
    SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FIXED, 1.0f, 1.0f});
    SetHeight(25.0f);
    auto* row = new GUILayoutHorizontal();
    row->SetDefaultSizeMode(GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::FILL, 1.0f, 1.0f});
    SetLayout(row);
}

GUIMenubar::~GUIMenubar() = default;

void GUIMenubar::AddMenu(const std::string& title, GUIMenu* menu)
{
    auto* label = new GUILabel();
    // The label is as wide as its text plus 20 on each side, so titles pack left to right.
    label->fitWidth = true;
    label->backgroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    label->SetText(title);
    label->insets = GUIMargins{0.0f, 0.0f, 20.0f, 20.0f};
    AddView(label);
    label->release();
    entries.push_back({label, menu});
}

GUIMenu* GUIMenubar::GetMenu(std::size_t index) const
{
    return index < entries.size() ? entries[index].menu : nullptr;
}

GUILabel* GUIMenubar::GetTitle(std::size_t index) const
{
    return index < entries.size() ? entries[index].title : nullptr;
}

// x is in the bar's parent coordinates, so frame.x is added to each title's offset; edges are
// inclusive, so a shared border belongs to the earlier title.
int GUIMenubar::TitleIndexAt(float x) const
{
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const Rectangle<float>& title = entries[i].title->frame;
        const float left = frame.x + title.x;
        if (left <= x && x <= left + title.w)
            return int(i);
    }
    return -1;
}

void GUIMenubar::OpenAt(float x, float y)
{
    if (entries.empty())
        return;
    const glm::vec2 p = ConvertFromRoot({x, y});
    // A pointer outside the bar returns early, so moving off the bar leaves the open menu as it
    // is.
    if (p.x < frame.x || p.x > frame.x + frame.w || p.y < frame.y || p.y > frame.y + frame.h)
        return;
    const int index = TitleIndexAt(p.x);
    Display* display = Display::GetCurrent();
    if (index < 0 || display == nullptr)
        return;
    GUI* gui = display->GetGUI();
    const Entry& entry = entries[std::size_t(index)];
    // Re-opened even when it is the open menu: its submenus close and its highlight clears.
    gui->CloseAllPopups();
    const glm::vec2 corner = ConvertToRoot({frame.x + entry.title->frame.x, frame.y});
    gui->ShowPopup(entry.menu, this, Rectangle<float>(corner.x, corner.y, entry.title->frame.w, frame.h), 1, true);
}

void GUIMenubar::OnPointerDown(int, float x, float y, int)
{
    OpenAt(x, y);
}

void GUIMenubar::OnPointerMove(int, float x, float y, int)
{
    OpenAt(x, y);
}

}
