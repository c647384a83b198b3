#pragma once
#include "BVConnectionBits.h"
#include "BVOSCMessageDesc.h"

#include <array>
#include <string>
#include <vector>

class BVControl;

namespace z
{
class GUIButton;
class GUILayout;
class GUIPopup;
class GUIView;
template <typename T>
class GUIStepper;
} // namespace z

// The rows the OSC, MIDI, local and gamepad message editors share: the connection switches,
// the three trigger rows and the scale with its conversion, built into a property list, shown from a description and
// applied to a copy of one. The views belong to the list's tree; these records only point at them.

// An owner-managed toggle: presses never change its state; its on colour is the panel toggle grey.
z::GUIButton* BVMakeToggleButton(const std::string& text);
// A button that looks like a popup: owner-managed, never on, with a small down triangle.
z::GUIButton* BVMakePopupButton();
// Children side by side, 1 apart, filling the height and sharing the width equally.
z::GUILayout* BVMakeRowLayout();
// A transparent view with that layout.
z::GUIView* BVMakeRowView();

struct BVConnectionRow
{
    z::GUIButton* all = nullptr;
    std::vector<z::GUIButton*> numbers;
};

// "Connections": the all-connections glyph, then buttons "1" to count.
BVConnectionRow BVAddConnectionRow(z::GUIView& list, const std::string& label, std::size_t count);

// All on: only the all-connections button lit; otherwise button n shows switch n.
template <std::size_t N>
void BVShowConnections(const BVConnectionRow& row, const BVConnectionBits<N>& bits);

// Applies a release of one of the row's buttons to bits: all-connections sets every switch; a
// number first clears all of them when all were on, then toggles its own. False when the sender
// is not in the row.
template <std::size_t N>
bool BVApplyConnectionButton(const BVConnectionRow& row, const void* sender, BVConnectionBits<N>& bits);

struct BVTriggerRow
{
    // The row view in the list (hidden for a key the control lacks).
    z::GUIView* row = nullptr;
    z::GUIButton* key = nullptr;
    z::GUIPopup* condition = nullptr;
};
using BVTriggerRows = std::array<BVTriggerRow, 3>;

// "Trigger" and two rows without a caption.
BVTriggerRows BVAddTriggerRows(z::GUIView& list);
// Row i shows value key i of the control and whether the triggers hold it; keys after the
// third get no row.
void BVShowTriggers(const BVTriggerRows& rows, const BVControl& control,
                    const BVOSCMessageFields::TriggerMap& triggers);
// A released key button removes its key when lit, else adds it with the row's condition (ANY
// when none is picked). False when the sender is no key button of the rows.
bool BVApplyTriggerKey(const BVTriggerRows& rows, const void* sender, BVOSCMessageFields::TriggerMap& triggers);
// A picked condition counts only while the row's key is lit. False when the sender is no
// condition popup of the rows.
bool BVApplyTriggerCondition(const BVTriggerRows& rows, const void* sender, BVOSCMessageFields::TriggerMap& triggers);

struct BVScaleRows
{
    z::GUIStepper<float>* min = nullptr;
    z::GUIStepper<float>* max = nullptr;
    z::GUIPopup* conversion = nullptr;
};

// "Scale", two steppers over every float, then "Conversion" with the four conversions offered.
BVScaleRows BVAddScaleRows(z::GUIView& list);

// ---- Template definitions ----

#include "z_GUIButton.h"

template <std::size_t N>
void BVShowConnections(const BVConnectionRow& row, const BVConnectionBits<N>& bits)
{
    bool all = true;
    for (std::size_t i = 0; i < N; ++i)
        all = all && bits.Get(i);
    row.all->SetOn(all);
    for (std::size_t i = 0; i < row.numbers.size(); ++i)
        row.numbers[i]->SetOn(!all && bits.Get(i));
}

template <std::size_t N>
bool BVApplyConnectionButton(const BVConnectionRow& row, const void* sender, BVConnectionBits<N>& bits)
{
    if (sender == row.all)
    {
        for (std::size_t i = 0; i < N; ++i)
            bits.Set(i, true);
        return true;
    }
    for (std::size_t n = 0; n < row.numbers.size(); ++n)
    {
        if (sender != row.numbers[n])
            continue;
        bool all = true;
        for (std::size_t i = 0; i < N; ++i)
            all = all && bits.Get(i);
        if (all)
            for (std::size_t i = 0; i < N; ++i)
                bits.Set(i, false);
        bits.Set(n, !bits.Get(n));
        return true;
    }
    return false;
}
