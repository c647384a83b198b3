#include "BVDialogLook.h"

#include "BVTranslationTable.h"
#include "Brev.h"

#include "z_Display.h"
#include "z_GUI.h"
#include "z_GUICheckbox.h"
#include "z_PdrDisplay.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUISection.h"

#include <Poco/Format.h>

namespace BVDialogLook
{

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

z::GUILabel* AddLineLabel(z::GUIView* line, const std::string& text)
{
    auto* label = new z::GUILabel(text);
    label->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    label->SetWidth(100.0f);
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
    if (Brev::GetIconFontId() >= 0)
        label->SetFontId(Brev::GetIconFontId());
    line->AddView(label);
    label->release();
    return label;
}

z::GUI* GetRootGUI(const z::GUIView* view)
{
    if (view != nullptr)
        if (z::GUI* gui = view->GetGUI())
            return gui;
    if (z::PdrDisplay* display = Brev::GetMainDisplay())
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
        if (byte < 0x20 || byte == 0x7F)
            result += "\xEF\xBF\xBD";
        else
            result += c;
    }
    return result;
}

}
