#pragma once
#include "z_Color.h"
#include "z_Event.h"
#include "z_GUIView.h"

namespace z
{

class GUIColorChooserDialog;

// A colour swatch: filled with its colour (backgroundColor, opaque red at first; over a
// checkerboard when translucent), it opens its own colour dialog as a popup below itself when
// pressed, follows the dialog's colour and reports changed and closed. Owns one reference to the
// dialog; destroyed while the dialog is open, it closes that popup first. Owned by its parent
// like every view; main thread only.
class GUIColorChooser : public GUIView
{
public:
    GUIColorChooser();
    ~GUIColorChooser() override;

    // ---- View operations ----

    // Any press opens the dialog below the swatch on the current display's GUI root.
    void OnPointerDown(int id, float x, float y, int button) override;
    void DrawContent(Graphics2D& graphics) override;

    // ---- Colour ----

    // Shows the colour here and in the dialog; fires nothing.
    void SetColor(const ColorRGBA& value);
    const ColorRGBA& GetColor() const { return backgroundColor; }

    // Sender: the swatch. changed when its colour changes through the dialog; closed when the
    // dialog closes (after a last changed when the colour differs).
    Event<VoidEventArg> changed;
    Event<VoidEventArg> closed;
    // Owned reference; owners may call its setters (for example SetAlphaVisible(false)).
    GUIColorChooserDialog* dialog = nullptr;

private:
    bool OnDialogChanged(const void* sender, const VoidEventArg& arg);
    bool OnDialogClosed(const void* sender, const VoidEventArg& arg);
    // True when backgroundColor took a different colour from the dialog.
    bool FollowDialog();
};

}
