#pragma once
#include "z_Event.h"
#include "z_GUIMargins.h"
#include "z_GUIView.h"

#include <string>

namespace z
{

class GUILabel;

// A horizontal slider: a track showing a value from 0 to 1 as a bar filled up to it (or a square
// knob), set absolutely by the pointer's horizontal position on every down, move and release,
// each of which fires valueChangedEvent. An optional child label shows the value as text.
// Owned by its parent like every view; main thread only.
class GUISlider : public GUIView
{
public:
    // Track from theme "slider.background", bar from "slider.value"; a stack layout makes the
    // value label cover the slider.
    GUISlider();
    ~GUISlider() override;

    // ---- View operations ----

    // Only the first record counts. A slider 0 or less wide ignores pointers: there is no
    // position to map.
    void OnPointers(const std::vector<Pointer>& pointers) override;
    void DrawContent(Graphics2D& graphics) override;
    // Rescales the insets (rounded) with the view.
    void SetScale(float newScale) override;

    // ---- Value ----

    // Clamped to 0..1 (NaN stores 0); updates the value label; fires nothing.
    void SetValue(float v);
    float GetValue() const { return value; }
    // Stores the insets times the current scale, rounded to whole units.
    void SetInsets(float top, float bottom, float left, float right);
    const GUIMargins& GetInsets() const { return insets; }
    // Creates or removes the value label (child, two decimals).
    void SetShowValue(bool show);
    GUILabel* GetValueLabel() const { return valueLabel; }
    bool IsDragging() const { return dragging; }

    // The value with two decimals, as the label and the slider input show it.
    static std::string FormatValue(float v);

    // ---- Owner's settings, read at the next draw ----

    // Sender: the slider; on every pointer down, move and release, changed or not.
    Event<VoidEventArg> valueChangedEvent;
    // A square knob at the value instead of a bar.
    bool knobStyle = false;
    // Tick marks along the bottom of the track, tickSpacing (a fraction of the width) apart.
    bool ticks = false;
    float tickSpacing = 0.125f;

private:
    void StoreValue(float v);

    bool dragging = false;
    float value = 0.0f;
    GUIMargins insets{1.0f, 1.0f, 1.0f, 1.0f};
    // Owned by the view tree.
    GUILabel* valueLabel = nullptr;
};

}
