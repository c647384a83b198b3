#pragma once
#include "z_Color.h"

#include <string>

namespace z
{
class GUI;
class GUIButton;
class GUICheckbox;
class GUILabel;
class GUISection;
class GUITextField;
class GUIView;
}

// The look the dialogs share: the grey of their labels and notes, connection rows framed by a
// header-less section whose content box tells by its tint whether the connection is usable, and
// the fixed-height lines with a right-aligned label. Builders return views owned by the parent
// they were added to. Main thread only.
namespace BVDialogLook
{
inline constexpr float kSecondaryGrey = 181.0f / 255.0f;
inline const z::ColorRGBA kSecondaryText{kSecondaryGrey, kSecondaryGrey, kSecondaryGrey, 1.0f};
inline const z::ColorRGBA kTransparent{0.0f, 0.0f, 0.0f, 0.0f};
inline const z::ColorRGBA kUsable{0.30f, 0.34f, 0.30f, 1.0f};
inline const z::ColorRGBA kUnusable{0.34f, 0.30f, 0.30f, 1.0f};

// The private-use glyph of the icon font that marks a port in a summary line.
inline constexpr const char* kPortGlyph = "\xEE\xA8\xBC";

// Gives a dialog page (the connections pages, the editor network pages) its look: fills the
// width, fits its rows, which stand 15 apart.
void BuildConnectionsPage(z::GUIView* page);
// Makes the row (fill width, fit height, vertical, 10 apart) and adds its section; returns the
// section, whose content box takes the lines.
z::GUISection* BuildConnectionRow(z::GUIView* row);
void SetConnectionTint(z::GUISection* section, bool usable);

// A line of the given height that fills the width, laid out horizontally 10 apart.
z::GUIView* AddLine(z::GUIView* parent, float height, const std::string& name);
// The "Connection n" check box of a row's header line (n counted from 1).
z::GUICheckbox* AddConnectionCheckbox(z::GUIView* line, unsigned long index);
// A transparent view that takes the line's free width.
void AddSpacer(z::GUIView* line);
// The 23 x 23 button "expand" with its chevron, the standard icon named "icon".
z::GUIButton* AddExpandButton(z::GUIView* line);
// A rounded text field, the given width or, for 0, the line's free width.
z::GUITextField* AddTextField(z::GUIView* line, float width);
// The 50-wide "Browse" button that closes up to the field before it.
z::GUIButton* AddBrowseButton(z::GUIView* line, const std::string& name);
// Leaves an equal text alone: setting it would move the caret of a field being typed in.
void SetFieldText(z::GUITextField* field, const std::string& text);
// A 100-wide, right-aligned line label in the secondary grey.
z::GUILabel* AddLineLabel(z::GUIView* line, const std::string& text);
// An 18 x 18 glyph label of the icon font in the secondary grey.
z::GUILabel* AddGlyph(z::GUIView* line, const char* glyph);
// The GUI root a view is shown on: its tree's root, else (a modal view is outside the tree) the
// main display's, else the current display's; null without a display.
z::GUI* GetRootGUI(const z::GUIView* view);
// Control characters (an ESC would start colour markup) become U+FFFD.
std::string PrintableName(const std::string& name);
}
