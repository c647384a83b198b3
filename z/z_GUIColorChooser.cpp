/*
 * Implements a colour swatch view, created by the factory as "colorChooser", that owns a
 * GUIColorChooserDialog and shows it as a popup when pressed. The dialog's changed and closed
 * events both pass through FollowDialog, which copies the dialog's colour into backgroundColor and
 * reports whether it differed. As a result, the swatch fires its own changed only on a real
 * change, and closed after it. SetColor pushes a colour the other way, without events. The
 * destructor unhooks both handlers, closes the popups down to the dialog and then releases its
 * reference.
 */
#include "z_GUIColorChooser.h"

#include "z_App.h"
#include "z_Display.h"
#include "z_EventHandler.h"
#include "z_Factory.h"
#include "z_GUI.h"
#include "z_GUIColorChooserDialog.h"
#include "z_Graphics2D.h"
#include "z_PdrDisplay.h"

#include <algorithm>
#include <vector>

namespace z
{

namespace
{

constexpr float kSwatchCornerRadius = 3.0f;

class colorChooserViewFactory : public FactoryBase<GUIView>
{
public:
    colorChooserViewFactory() : FactoryBase<GUIView>("colorChooser", typeid(GUIColorChooser)) {}

    GUIView* Create() override { return new GUIColorChooser(); }
};

// The GUI root whose popup overlay holds the view: the current display's or another display's of
// the application. The overlay is no child of its root, so the view's own ancestors cannot tell.
GUI* FindPopupRoot(GUIView* popup)
{
    // The current display is tried first, then each display of the application; null entries are
    // skipped, and no match gives null.
    std::vector<Display*> candidates{Display::GetCurrent()};
    if (App* app = App::GetInstance())
        for (PdrDisplay* display : app->GetDisplays())
            candidates.push_back(display);
    for (Display* display : candidates)
        if (display != nullptr && display->GetGUI()->GetOverlay() == popup->parent)
            return display->GetGUI();
    return nullptr;
}

bool SameColor(const ColorRGBA& a, const ColorRGBA& b)
{
    // Components are compared exactly, so a colour the dialog reports again unchanged triggers no
    // second changed.
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}

static colorChooserViewFactory colorChooserFactory;

GUIColorChooser::GUIColorChooser()
{
    backgroundColor = ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f);
    SetFlag(GUIViewFlag::GLOSS, true);
    SetFlag(GUIViewFlag::POINTER, true);

    dialog = new GUIColorChooserDialog();
    dialog->color = backgroundColor;
    // Brings the dialog's sliders and fields in line with the starting red before it is ever
    // shown.
    dialog->UpdateControls();
    dialog->SetSize(180.0f, 225.0f);
    dialog->changed.AddHandler(EventHandler<GUIColorChooser, VoidEventArg>(this, &GUIColorChooser::OnDialogChanged));
    dialog->closed.AddHandler(EventHandler<GUIColorChooser, VoidEventArg>(this, &GUIColorChooser::OnDialogClosed));
}

GUIColorChooser::~GUIColorChooser()
{
    // The open popup holds its own reference to the dialog and would call back into this swatch
    // when it closes: unhook first, then close it.
    dialog->changed.RemoveHandler(EventHandler<GUIColorChooser, VoidEventArg>(this, &GUIColorChooser::OnDialogChanged));
    dialog->closed.RemoveHandler(EventHandler<GUIColorChooser, VoidEventArg>(this, &GUIColorChooser::OnDialogClosed));
    if (dialog->parent != nullptr)
    {
        if (GUI* gui = FindPopupRoot(dialog))
        {
            // Popups opened from the dialog lie above it; they close with it.
            const std::vector<GUIView*>& popups = gui->GetPopups();
            // The reference tracks the root's live list, so each ClosePopup is seen by the next
            // test; the loop stops once the dialog is no longer listed.
            while (std::find(popups.begin(), popups.end(), dialog) != popups.end())
                gui->ClosePopup();
        }
    }
    // The swatch's reference is dropped last, after nothing can call back into it.
    dialog->release();
}

void GUIColorChooser::SetColor(const ColorRGBA& value)
{
    backgroundColor = value;
    dialog->SetColor(value);
}

void GUIColorChooser::OnPointerDown(int, float, float, int)
{
    Display* display = Display::GetCurrent();
    // Without a current display there is no root to host the popup, so the press does nothing.
    if (display == nullptr)
        return;
    // The swatch's rectangle is passed in root coordinates, with its own width and height.
    const glm::vec2 origin = ConvertToRoot({frame.x, frame.y});
    display->GetGUI()->ShowPopup(dialog, this, Rectangle<float>(origin.x, origin.y, frame.w, frame.h), 1, false);
}

bool GUIColorChooser::FollowDialog()
{
    if (SameColor(dialog->color, backgroundColor))
        return false;
    backgroundColor = dialog->color;
    return true;
}

bool GUIColorChooser::OnDialogChanged(const void*, const VoidEventArg&)
{
    if (FollowDialog())
        changed.Notify(this, VoidEventArg());
    return true;
}

bool GUIColorChooser::OnDialogClosed(const void*, const VoidEventArg&)
{
    // A last changed comes before closed, so closed handlers read the settled colour.
    if (FollowDialog())
        changed.Notify(this, VoidEventArg());
    closed.Notify(this, VoidEventArg());
    return true;
}

void GUIColorChooser::DrawContent(Graphics2D& graphics)
{
    const bool rounded = GetFlag(GUIViewFlag::ROUNDED);
    const auto fill = [&](const ColorRGBA& color) {
        if (rounded)
            graphics.FillRoundedRect(frame, color, kSwatchCornerRadius);
        else
            graphics.FillRect(frame, color);
    };
    const ColorRGBA& color = backgroundColor;
    // Translucent colours get black, then a checkerboard with cells 5 x scale, then the colour, so
    // the transparency shows; for opaque colours nothing is filled here.
    if (color.a < 1.0f)
    {
        fill(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
        graphics.DrawCheckerBoard(frame, 5.0f * scale);
        fill(color);
    }
    // The outline is drawn only when rounded; the rectangle grows by 0.33 on each side, so the
    // stroke sits just outside the swatch.
    if (GetFlag(GUIViewFlag::OUTLINE) && rounded)
        graphics.StrokeRoundedRect({frame.x - 0.33f, frame.y - 0.33f, frame.w + 0.66f, frame.h + 0.66f}, outlineColor,
                                   1.0f, kSwatchCornerRadius);
}

}
