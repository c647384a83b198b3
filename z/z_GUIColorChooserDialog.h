#pragma once
#include "z_Color.h"
#include "z_Event.h"
#include "z_GUIView.h"

#include <glm/vec2.hpp>

namespace z
{

class GUISlider;
class GUITextField;

// The colour editor a swatch opens as a popup: a hue and lightness area, a slider and a number
// field (0 to 255) per channel and the colour as hexadecimal text, all editing `color` and kept
// in step. changed follows every change made through its own controls; closed follows its
// removal from its parent. Child pointers are non-owning (the view tree holds the children).
// Main thread only.
class GUIColorChooserDialog : public GUIView
{
public:
    GUIColorChooserDialog();
    ~GUIColorChooserDialog() override;

    // ---- View operations ----

    // A press in the colour area picks and hides the cursor until the release or cancel.
    void OnPointerDown(int id, float x, float y, int button) override;
    void OnPointerMove(int id, float x, float y, int button) override;
    void OnPointerUp(int id, float x, float y, int button) override;
    void OnPointerCancel(int id, float x, float y, int button) override;
    // Notifies closed.
    void OnRemoved() override;
    void DrawContent(Graphics2D& graphics) override;

    // ---- Colour ----

    // Stores the colour and refreshes the controls; fires nothing.
    void SetColor(const ColorRGBA& value);
    // Sliders, number fields and hexadecimal text from `color`; fires nothing.
    void UpdateControls();
    // Shows or hides the row named "editAlpha"; without it the hexadecimal text has 6 digits
    // and entries keep alpha at 1.
    void SetAlphaVisible(bool value);
    // Shows or hides the row named "editHex".
    void SetHexVisible(bool value);
    // Picks the colour at a point relative to the dialog's frame origin (clamped to the area):
    // hue across, lightness from white at the top to black at the bottom, full saturation.
    // Refreshes the controls and notifies changed.
    void PickAt(const glm::vec2& point);
    // The colour PickAt gives at area position (u, v), each 0 to 1, with that alpha.
    static ColorRGBA ColorAt(float u, float v, float alpha);

    // ---- State ----

    // Sender: the dialog.
    Event<VoidEventArg> changed;
    Event<VoidEventArg> closed;
    ColorRGBA color{1.0f, 1.0f, 1.0f, 1.0f};
    GUIView* colorArea = nullptr;
    GUISlider* redSlider = nullptr;
    GUISlider* greenSlider = nullptr;
    GUISlider* blueSlider = nullptr;
    GUISlider* alphaSlider = nullptr;
    GUITextField* redField = nullptr;
    GUITextField* greenField = nullptr;
    GUITextField* blueField = nullptr;
    GUITextField* alphaField = nullptr;
    GUITextField* hexField = nullptr;
    bool alphaVisible = true;
    bool hexVisible = true;
    bool dragging = false;
    float markerU = 0.0f;
    float markerV = 0.0f;

private:
    bool OnSliderChanged(const void* sender, const VoidEventArg& arg);
    bool OnFieldCommitted(const void* sender, const VoidEventArg& arg);
    // The channel of `color` behind a slider or number field, or null.
    float* ChannelOf(const void* part);
    // The point relative to the frame origin.
    glm::vec2 Local(float x, float y) const;
    void EndDrag();

    bool cursorPushed = false;
};

}
