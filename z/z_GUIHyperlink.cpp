/*
 * A clickable label that has a static "hyperlink" view factory creating it. It takes its text as
 * its URL, and a pointer release inside its frame opens the URL, if one is set, and raises
 * clickEvent. Pointer enter pushes a cursor and leave pops it. cursorPushed keeps pushes and pops
 * paired, and the destructor pops a cursor that is still pushed.
 */
#include "z_GUIHyperlink.h"

#include "z_Display.h"
#include "z_Factory.h"
#include "z_GUIDefaultFont.h"
#include "z_GUITheme.h"
#include "z_Platform.h"

namespace z
{

namespace
{

// The pointing hand shown over links.
constexpr int kLinkCursor = 6;

class hyperlinkViewFactory : public FactoryBase<GUIView>
{
public:
    hyperlinkViewFactory() : FactoryBase<GUIView>("hyperlink", typeid(GUIHyperlink)) {}

    GUIView* Create() override { return new GUIHyperlink(); }
};

}

// A static instance, so the factory exists before main runs.
static hyperlinkViewFactory hyperlinkFactory;

GUIHyperlink::GUIHyperlink(const std::string& textValue, int fontSizeValue, const GUIAlignment& alignmentValue)
    : GUILabel(textValue, fontSizeValue, alignmentValue), url(textValue)
{
    // The label measures at its first draw, which then fits the width.
    fitWidth = true;
    SetFlag(GUIViewFlag::POINTER, true);
    SetFlag(GUIViewFlag::HOVER, true);
    // Pointer and hover input are turned on, but HOVER_COLOR is off.
    SetFlag(GUIViewFlag::HOVER_COLOR, false);
    GUITheme* theme = GUITheme::GetInstance();
    foregroundColor = theme->GetColor("label.text");
    backgroundColor = theme->GetColor("label.background");
}

GUIHyperlink::GUIHyperlink() : GUIHyperlink(std::string(), GUIDefaultFontSize, GUIAlignment{1, 2})
{
}

GUIHyperlink::~GUIHyperlink()
{
    // A view destroyed while hovered still pops the cursor it pushed, provided a current display
    // exists.
    if (cursorPushed)
        if (Display* display = Display::GetCurrent())
            display->PopCursor();
}

void GUIHyperlink::OnPointerEnter()
{
    if (Display* display = Display::GetCurrent(); display && !cursorPushed)
    {
        display->PushCursor(kLinkCursor);
        cursorPushed = true;
    }
}

void GUIHyperlink::OnPointerLeave()
{
    if (Display* display = Display::GetCurrent(); display && cursorPushed)
    {
        display->PopCursor();
        cursorPushed = false;
    }
}

void GUIHyperlink::OnPointerUp(int, float x, float y, int)
{
    const glm::vec2 p = ConvertFromRoot({x, y});
    // A release outside the frame, after a drag off the link, does nothing. The bounds are
    // inclusive, so a point on the edge counts as inside.
    if (!(frame.x <= p.x && p.x <= frame.x + frame.w && frame.y <= p.y && p.y <= frame.y + frame.h))
        return;
    if (!url.empty())
        OpenURL(url);
    // clickEvent fires even when the URL is empty.
    clickEvent.Notify(this, VoidEventArg());
}

}
