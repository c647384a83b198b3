/*
 * Shows and edits the current document's creator and comments texts, which it keeps as the root
 * control's "metaCreator" and "metaComments" properties, and one boolean config setting. The
 * constructor builds the view tree once and keeps pointers to the field, the text area and the
 * check box. OnAdded reloads all three from the document and the config on each showing.
 * OnButtonClicked writes the texts back through WriteText only when OK is released. The check box
 * writes its setting through OnShowAfterLoadingChanged on every click, with or without OK.
 */
#include "BVDialogComments.h"

#include "BVControl.h"
#include "BVDialogLook.h"
#include "BVDocument.h"
#include "BVEditorShell.h"
#include "BVTranslationTable.h"

#include "z_Config.h"
#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUIDialog.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUITextArea.h"
#include "z_GUITextField.h"

#include <Poco/String.h>

namespace
{
// Config key shared by OnAdded, which reads it with a default of false, and
// OnShowAfterLoadingChanged, which writes it.
constexpr const char* kShowKey = "general.comments.show";

// Adds a label that fills the width at a fixed 18 high. The returned pointer is owned by the
// container.
z::GUILabel* AddCaption(z::GUIView* container, const std::string& text)
{
    auto* label = new z::GUILabel(text);
    label->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    label->SetHeight(18.0f);
    label->backgroundColor = BVDialogLook::kTransparent;
    label->foregroundColor = BVDialogLook::kSecondaryText;
    container->AddView(label);
    label->release();
    return label;
}

// Writes the root's text when it differs and tells the document's observers.
void WriteText(BVDocument& document, const std::string& key, const std::string& text)
{
    // An absent property reads as "", so an empty text for a missing property causes no write and
    // no notification.
    if (text == document.root->GetPropertyString(key, ""))
        return;
    document.root->SetProperty(key, text, -1);
    // Observers are told only after a real change. Unchanged texts leave the document quiet.
    document.infoChangedEvent.Notify(&document, z::VoidEventArg());
}
} // namespace

BVDialogComments::BVDialogComments()
{
    // The height is fixed at 305 and the width is left to the dialog's default.
    SetSizeMode({z::GUISizeMode::DEFAULT, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    SetSize(400.0f, 305.0f);
    content->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    layout->SetSpacing(0.0f, 15.0f);

    // Translation 64 is used both for the title and for the caption above the comments area.
    SetTitle(BVTranslate(64));
    // The glyph uses the icon font only when the shell reports one (id >= 0). Otherwise it keeps
    // the label's default font.
    auto* glyph = new z::GUILabel("\xEE\xA4\xA2");
    glyph->fitWidth = true;
    glyph->backgroundColor = BVDialogLook::kTransparent;
    if (BVEditorShell::Get().GetIconFontId() >= 0)
        glyph->SetFontId(BVEditorShell::Get().GetIconFontId());
    header->InsertViewAtFront(glyph);
    glyph->release();
    // OK is the only footer button left, so OnButtonClicked only has OK's release to act on.
    cancelButton->SetVisible(false);
    otherButton->SetVisible(false);

    auto* container = new z::GUIView();
    container->name = "container";
    container->backgroundColor = BVDialogLook::kTransparent;
    container->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    auto* column = new z::GUILayoutVertical();
    column->SetSpacing(20.0f, 5.0f);
    column->SetDefaultSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    container->SetLayout(column);
    container->SetAlignment({2, 1});
    AddCaption(container, std::string(BVTranslate(65)) + ":");
    creatorField = new z::GUITextField();
    creatorField->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    creatorField->SetHeight(25.0f);
    container->AddView(creatorField);
    creatorField->release();
    AddCaption(container, std::string(BVTranslate(64)) + ":");
    commentsArea = new z::GUITextArea();
    // Word wrap is off, so long comment lines scroll instead of wrapping.
    commentsArea->SetWordWrap(false);
    container->AddView(commentsArea);
    commentsArea->release();
    SetContentView(container);
    container->release();

    showCheckbox = new z::GUICheckbox();
    showCheckbox->text = "Show after loading";
    showCheckbox->foregroundColor = BVDialogLook::kSecondaryText;
    showCheckbox->SetAlignment({1, 2});
    showCheckbox->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    showCheckbox->SetMargins({5.0f, 5.0f, 0.0f, 0.0f});
    showCheckbox->SetFlag(z::GUIViewFlag::ROUNDED, true);
    showCheckbox->clicked.AddHandler(
        z::EventHandler<BVDialogComments, z::VoidEventArg>(this, &BVDialogComments::OnShowAfterLoadingChanged));
    // The check box joins the footer only when a view named "buttons" exists.
    if (z::GUIView* bar = FindView("buttons"))
        bar->InsertViewAtFront(showCheckbox);
    showCheckbox->release();
}

BVDialogComments::~BVDialogComments() = default;

void BVDialogComments::OnAdded()
{
    z::GUIDialog::OnAdded();
    const Poco::AutoPtr<BVDocument> document = BVEditorShell::Get().GetDocument();
    const bool hasRoot = document && document->root;
    // With no document or no root, both fields are emptied rather than keeping text from an
    // earlier showing.
    creatorField->SetText(hasRoot ? document->root->GetPropertyString("metaCreator", "") : std::string());
    commentsArea->SetText(hasRoot ? document->root->GetPropertyString("metaComments", "") : std::string());
    // The check box reflects the stored setting, defaulting to unchecked when the key is absent.
    showCheckbox->SetChecked(BVEditorShell::Get().GetConfig().Get<bool>(kShowKey, false));
}

bool BVDialogComments::OnButtonClicked(const void* sender, const bool& pressed)
{
    // Texts are written on OK's release (pressed false), not on its press. Every button still
    // reaches the base handler below.
    if (!pressed && sender == okButton)
    {
        Poco::AutoPtr<BVDocument> document = BVEditorShell::Get().GetDocument();
        if (document && document->root)
        {
            // Trailing white space is trimmed before comparing. "Ann \n" is stored as "Ann", and
            // if "Ann" was already stored nothing changes.
            WriteText(*document, "metaCreator", Poco::trimRight(creatorField->GetText()));
            WriteText(*document, "metaComments", Poco::trimRight(commentsArea->GetText()));
        }
    }
    return z::GUIDialog::OnButtonClicked(sender, pressed);
}

bool BVDialogComments::OnShowAfterLoadingChanged(const void* sender, const z::VoidEventArg&)
{
    // Only clicks from this dialog's own check box write the setting. The return is true either
    // way.
    if (sender == showCheckbox)
        BVEditorShell::Get().GetConfig().Set<bool>(kShowKey, showCheckbox->checked);
    return true;
}
