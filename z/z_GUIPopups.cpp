// Popups and modal views of the GUI root.
#include "z_GUI.h"

#include "z_GUIMenu.h"
#include "z_Log.h"

#include <Poco/Logger.h>

#include <algorithm>

namespace z
{

namespace
{

// A menu taller than the root scrolls at the root's height; one that fits grows with its rows.
void FitMenu(GUIMenu& menu, float rootHeight)
{
    // A menu that scrolled last time grows back to its rows first: its fixed height would
    // otherwise keep it as tall as the root even once its items fit again.
    if (menu.IsScrollable())
        menu.SetScrollable(false);
    if (menu.frame.h > rootHeight)
    {
        menu.SetScrollable(true);
        menu.SetHeight(rootHeight);
        menu.UpdateLayout();
    }
}

}

void GUI::ShowPopup(GUIView* popup, GUIView* owner, const Rectangle<float>& anchor, int mode, bool forward)
{
    if (popup == nullptr)
        return;
    if (!popups.empty() && popups.back() == popup)
        return;
    if (popup->parent != nullptr)
    {
        LogDebug(logger, "z::GUI::ShowPopup: popup already has a parent");
        return;
    }
    if (popups.empty())
    {
        pressedSincePopup = false;
        popupOwner = ViewRef(owner, true);
        forwardToOwner = forward;
    }
    overlay->AddView(popup);
    popups.push_back(popup);
    popup->UpdateLayout();
    if (auto* menu = dynamic_cast<GUIMenu*>(popup))
        FitMenu(*menu, frame.h);

    const float w = popup->frame.w;
    const float h = popup->frame.h;
    const float W = frame.w;
    const float H = frame.h;
    const float ax = anchor.x, ay = anchor.y, aw = anchor.w, ah = anchor.h;
    float x = 0.0f;
    float y = 0.0f;
    if (mode == 0)
    {
        y = ay;
        if (ay + h > H)
        {
            const float y2 = ay + ah - h;
            if (y2 >= 0.0f || ay > H - (ay + ah))
                y = y2;
        }
        x = ax + aw;
        if (ax + aw + w > W)
        {
            const float x2 = ax - w;
            if (x2 >= 0.0f || W - (ax + aw) < ax)
                x = x2;
        }
    }
    else if (mode == 1)
    {
        y = ay + ah;
        if (ay + ah + h > H)
        {
            const float y2 = ay - h;
            if (y2 >= 0.0f || ay > H - (ay + ah))
                y = y2;
        }
        x = ax;
        if (ax + w > W)
        {
            const float x2 = ax + aw - w;
            if (x2 >= 0.0f || ax > W - (ax + aw))
                x = x2;
        }
    }
    x = std::min(W - w, std::max(0.0f, x));
    y = std::min(H - h, std::max(0.0f, y));
    const glm::vec2 local = overlay->ConvertFromRoot({x, y});
    popup->SetPosition(local.x, local.y);

    Pointer cancel;
    cancel.button = 0;
    DeliverPointer(popup, PointerState::CANCEL, cancel);
    CancelAllPointers();
}

void GUI::ClosePopup()
{
    if (popups.empty())
        return;
    GUIView* popup = popups.back();
    // Keys must not reach a view that is no longer on screen.
    DropFocusInside(popup);
    popups.pop_back();
    overlay->RemoveView(popup);
    if (popups.empty())
        popupOwner = nullptr;
}

void GUI::CloseAllPopups()
{
    while (!popups.empty())
        ClosePopup();
}

bool GUI::HasOpenMenu() const
{
    return std::any_of(popups.begin(), popups.end(),
                       [](GUIView* popup) { return dynamic_cast<GUIMenu*>(popup) != nullptr; });
}

void GUI::ShowModal(GUIView* view, bool closeOnOutsideClick, bool closeOnEscape)
{
    if (modal)
    {
        modalQueue.push_back({ViewRef(view, true), closeOnOutsideClick, closeOnEscape});
        return;
    }
    CloseAllPopups();
    modal = ViewRef(view, true);
    modalClosesOnOutsideClick = closeOnOutsideClick;
    modalClosesOnEscape = closeOnEscape;
    if (view != nullptr)
    {
        modalOwnSize = view->frame;
        modalDrawnSize = view->frame;
        view->SetScale(scale);
        DeliverGuarded(view, "z::GUI modal", [view] { view->OnAdded(); });
    }
}

void GUI::CloseModal()
{
    CloseAllPopups();
    if (modal)
    {
        ViewRef closing = std::move(modal);
        modal = nullptr;
        DropFocusInside(closing.get());
        // Give back the size it had before it was drawn shrunk to the root.
        if (closing->frame.w == modalDrawnSize.w && closing->frame.h == modalDrawnSize.h)
            closing->SetSize(modalOwnSize.w, modalOwnSize.h);
        DeliverGuarded(closing.get(), "z::GUI modal", [&closing] { closing->OnRemoved(); });
    }
    modal = nullptr;
    if (!modalQueue.empty())
    {
        ModalRequest next = std::move(modalQueue.front());
        modalQueue.pop_front();
        ShowModal(next.view.get(), next.closeOnOutsideClick, next.closeOnEscape);
    }
}

}
