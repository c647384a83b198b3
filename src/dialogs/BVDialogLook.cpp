/*
 * Builds the pieces that the connection and network pages assemble into rows. A page gets a
 * vertical layout, each row gets a header-less section whose content box takes fixed-height lines,
 * and the Add functions fill a line left to right with check boxes, spacers, fields, buttons and
 * labels. Each builder adds its view to the given parent, drops its own reference and returns the
 * pointer, so callers must not release it. GetRootGUI and PrintableName are stand-alone helpers
 * used from other dialogs.
 */
#include "BVDialogLook.h"

#include "BVControl.h"
#include "BVEditorShell.h"
#include "BVTranslationTable.h"

#include "z_Display.h"
#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUISection.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITextField.h"
#include "z_PdrDisplay.h"

#include <Poco/Format.h>

namespace BVDialogLook
{

// The padding and spacing are set on the page's layout, so they apply only to views added to this
// page afterwards.
void BuildConnectionsPage(z::GUIView* page)
{
    page->backgroundColor = kTransparent;
    page->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    auto* layout = new z::GUILayoutVertical();
    layout->SetSpacing(0.0f, 15.0f);
    layout->SetDefaultSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::DEFAULT, 1.0f, 1.0f});
    layout->SetPadding({10.0f, 20.0f, 20.0f, 20.0f});
    page->SetLayout(layout);
}

// The section's header is hidden when present, leaving only its content box. Callers add lines
// there and tint it with SetConnectionTint.
z::GUISection* BuildConnectionRow(z::GUIView* row)
{
    row->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    auto* layout = new z::GUILayoutVertical();
    layout->SetDefaultSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::DEFAULT, 1.0f, 1.0f});
    layout->SetSpacing(0.0f, 10.0f);
    row->SetLayout(layout);
    auto* section = new z::GUISection();
    if (section->header != nullptr)
        section->header->SetVisible(false);
    row->AddView(section);
    section->release();
    return section;
}

// A null section, or one without a content box, is ignored.
void SetConnectionTint(z::GUISection* section, bool usable)
{
    if (section != nullptr && section->content != nullptr)
        section->content->backgroundColor = usable ? kUsable : kUnusable;
}

z::GUIView* AddLine(z::GUIView* parent, float height, const std::string& name)
{
    auto* line = new z::GUIView();
    line->name = name;
    line->backgroundColor = kTransparent;
    line->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    line->SetHeight(height);
    auto* layout = new z::GUILayoutHorizontal();
    layout->SetSpacing(10.0f, 0.0f);
    layout->SetDefaultSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    layout->SetDefaultAlignment({1, 2});
    line->SetLayout(layout);
    parent->AddView(line);
    line->release();
    return line;
}

// The label is translation 67 followed by index + 1, so index 0 reads " 1". The "%?d" format
// accepts the unsigned long index.
z::GUICheckbox* AddConnectionCheckbox(z::GUIView* line, unsigned long index)
{
    auto* checkbox = new z::GUICheckbox();
    checkbox->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    checkbox->SetSize(100.0f, 18.0f);
    checkbox->SetFlag(z::GUIViewFlag::ROUNDED, true);
    checkbox->text = std::string(BVTranslate(67)) + Poco::format(" %?d", index + 1);
    line->AddView(checkbox);
    checkbox->release();
    return checkbox;
}

void AddSpacer(z::GUIView* line)
{
    auto* spacer = new z::GUIView();
    spacer->backgroundColor = kTransparent;
    spacer->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    line->AddView(spacer);
    spacer->release();
}

z::GUIButton* AddExpandButton(z::GUIView* line)
{
    // The name "expand" and the icon's name "icon" let callers find the button and its chevron
    // again by name.
    auto* button = new z::GUIButton();
    button->name = "expand";
    button->SetFlag(z::GUIViewFlag::ROUNDED, true);
    button->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    button->SetSize(23.0f, 23.0f);
    button->SetLayout(new z::GUILayoutStack());
    button->layout->SetDefaultAlignment({2, 2});
    auto* icon = new z::GUIStandardIcon(z::GUIStandardIcon::CHEVRON_DOWN);
    icon->name = "icon";
    icon->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    icon->SetSize(8.0f, 8.0f);
    button->AddView(icon);
    icon->release();
    line->AddView(button);
    button->release();
    return button;
}

z::GUITextField* AddTextField(z::GUIView* line, float width)
{
    auto* field = new z::GUITextField();
    field->SetFlag(z::GUIViewFlag::ROUNDED, true);
    // Any width above 0 fixes the field at that width. 0 or a negative width makes it fill the
    // rest of the line.
    if (width > 0.0f)
    {
        field->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
        field->SetWidth(width);
    }
    else
    {
        field->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    }
    line->AddView(field);
    field->release();
    return field;
}

z::GUIButton* AddBrowseButton(z::GUIView* line, const std::string& name)
{
    auto* button = new z::GUIButton();
    button->name = name;
    button->label->SetText("Browse");
    button->SetFlag(z::GUIViewFlag::ROUNDED, true);
    button->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    button->SetWidth(50.0f);
    // The negative margin pulls the button left, over the line's 10-point spacing, toward the
    // field before it.
    button->SetMargins({0.0f, 0.0f, -5.0f, 0.0f});
    line->AddView(button);
    button->release();
    return button;
}

void SetFieldText(z::GUITextField* field, const std::string& text)
{
    // Equal text is not re-set.
    if (field->GetText() != text)
        field->SetText(text);
}

z::GUILabel* AddLineLabel(z::GUIView* line, const std::string& text)
{
    auto* label = new z::GUILabel(text);
    label->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    label->SetWidth(100.0f);
    // The alignment pair is the one the header describes as right-aligned.
    label->textAlignment = {3, 2};
    label->backgroundColor = kTransparent;
    label->foregroundColor = kSecondaryText;
    line->AddView(label);
    label->release();
    return label;
}

z::GUILabel* AddGlyph(z::GUIView* line, const char* glyph)
{
    auto* label = new z::GUILabel(glyph);
    label->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    label->SetSize(18.0f, 18.0f);
    label->backgroundColor = kTransparent;
    label->foregroundColor = kSecondaryText;
    // Without an icon font (id < 0) the glyph is drawn in the label's default font.
    if (BVEditorShell::Get().GetIconFontId() >= 0)
        label->SetFontId(BVEditorShell::Get().GetIconFontId());
    line->AddView(label);
    label->release();
    return label;
}

z::GUI* GetRootGUI(const z::GUIView* view)
{
    // The view's own GUI is tried first, then the main display's, then the current display's. Null
    // is returned only when all three are absent.
    if (view != nullptr)
        if (z::GUI* gui = view->GetGUI())
            return gui;
    if (z::PdrDisplay* display = BVEditorShell::Get().GetMainDisplay())
        return display->GetGUI();
    z::Display* current = z::Display::GetCurrent();
    return current != nullptr ? current->GetGUI() : nullptr;
}

std::string PrintableName(const std::string& name)
{
    std::string result;
    result.reserve(name.size());
    for (const char c : name)
    {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below 0x20 and 0x7F are replaced. Bytes 0x80 and up are copied, so multi-byte
        // UTF-8 characters pass through intact. "a\tb" becomes 'a', the three-byte replacement,
        // then 'b'.
        if (byte < 0x20 || byte == 0x7F)
            result += "\xEF\xBF\xBD";
        else
            result += c;
    }
    return result;
}

}
