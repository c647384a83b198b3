#include "z_GUI.h"

#include "z_Graphics2D.h"
#include "z_Rectangle.h"

namespace z
{

namespace
{

// Room for a frame of a busy panel before a capacity flush.
constexpr unsigned kVertexCapacity = 16384;
constexpr unsigned kIndexCapacity = 65536;

}

GUI::GUI(Display* owner)
    : display(owner), graphics(new Graphics2D(owner->size.width, owner->size.height, kVertexCapacity, kIndexCapacity))
{
    display->resizeEvent.AddHandler(EventHandler<GUI, Display::ResizeEventData>(this, &GUI::OnResize));
    display->orientationEvent.AddHandler(EventHandler<GUI, DisplayOrientation::Type>(this, &GUI::OnOrientation));
    display->keyEvent.AddHandler(EventHandler<GUI, Display::KeyEventData>(this, &GUI::OnKey));
    display->textEvent.AddHandler(EventHandler<GUI, std::string>(this, &GUI::OnText));
    display->textEditEvent.AddHandler(EventHandler<GUI, Display::TextEditEventData>(this, &GUI::OnTextEdit));
    display->scrollEvent.AddHandler(EventHandler<GUI, Display::ScrollEventData>(this, &GUI::OnScroll));
    display->pointerEvent.AddHandler(EventHandler<GUI, std::vector<Pointer>>(this, &GUI::OnPointer));
}

GUI::~GUI()
{
    display->resizeEvent.RemoveHandler(EventHandler<GUI, Display::ResizeEventData>(this, &GUI::OnResize));
    display->orientationEvent.RemoveHandler(EventHandler<GUI, DisplayOrientation::Type>(this, &GUI::OnOrientation));
    display->keyEvent.RemoveHandler(EventHandler<GUI, Display::KeyEventData>(this, &GUI::OnKey));
    display->textEvent.RemoveHandler(EventHandler<GUI, std::string>(this, &GUI::OnText));
    display->textEditEvent.RemoveHandler(EventHandler<GUI, Display::TextEditEventData>(this, &GUI::OnTextEdit));
    display->scrollEvent.RemoveHandler(EventHandler<GUI, Display::ScrollEventData>(this, &GUI::OnScroll));
    display->pointerEvent.RemoveHandler(EventHandler<GUI, std::vector<Pointer>>(this, &GUI::OnPointer));
    delete graphics;
}

// ---- Frame ----

void GUI::Render()
{
    graphics->Reset();
    if (drawViews)
        drawViews(*graphics);
    graphics->Flush();
}

// ---- Focus and popups ----

void GUI::ClearFocus()
{
    focus = nullptr;
}

void GUI::SetFocus(GUIView* view)
{
    if (view == focus)
        return;
    focus = view;
    display->EndTextEdit();
}

void GUI::OpenPopup(GUIView* popup)
{
    popups.push_back(popup);
}

void GUI::CloseAllPopups()
{
    while (!popups.empty())
        popups.pop_back();
}

// ---- Display events ----

bool GUI::OnResize(const void*, const Display::ResizeEventData& data)
{
    CloseAllPopups();
    graphics->SetContentScale(display->GetContentScale());
    graphics->SetViewport(Rectangle<std::int32_t>(0, 0, data.width, data.height));
    return false;
}

bool GUI::OnOrientation(const void*, const DisplayOrientation::Type&)
{
    CloseAllPopups();
    return false;
}

bool GUI::OnKey(const void*, const Display::KeyEventData&)
{
    return false;
}

bool GUI::OnText(const void*, const std::string&)
{
    return false;
}

bool GUI::OnTextEdit(const void*, const Display::TextEditEventData&)
{
    return false;
}

bool GUI::OnScroll(const void*, const Display::ScrollEventData&)
{
    return false;
}

bool GUI::OnPointer(const void*, const std::vector<Pointer>&)
{
    // Views without a display at hand act on the current one: the one the pointer is in.
    Display::SetCurrent(display);
    return false;
}

}
