/*
 * Shows and edits the current document's page size, background colour and dialog buttons. At
 * construction it subscribes to the shell's document-changed event. On each change it moves its
 * change, size and colour handlers to the new document through documentLink and refreshes. Refresh
 * reads the root control and clears the rows when there is none. Size and final colour edits go to
 * the host's document view. Colour drags preview on the root, which the edit restores before
 * committing. The buttons queue dialog notifications when released.
 */
#include "BVEditorPanelDocument.h"

#include "BVCommentsDialogNotification.h"
#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorPanelBase.h"
#include "BVEditorShell.h"
#include "BVPanelColors.h"
#include "BVPanelHost.h"
#include "BVPanelRows.h"
#include "BVRoutingDialogNotification.h"
#include "BVTranslationTable.h"

#include "z_GUIButton.h"
#include "z_GUIColorChooser.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUITextField.h"
#include "z_NotificationQueue.h"

#include <Poco/NumberParser.h>
#include <Poco/NumericString.h>

namespace
{

// Fallback background colour, and the colour shown when there is no document or root.
const z::ColorRGBA kOpaqueBlack(0.0f, 0.0f, 0.0f, 1.0f);
// Suffix added to the comments button label when the root carries creator or comment metadata.
const char* const kStar = " \33cffffff77\33\xE2\x98\x85\33c\33";

// Formats a size through Poco::floatToStr for the width and height fields.
std::string SizeText(float value)
{
    std::string text;
    Poco::floatToStr(text, value);
    return text;
}

// Adds a button row whose button shows the given text, separate from the row label. UpdateColors
// is called after the foreground colour is set.
z::GUIButton* MakeButton(z::GUIView* section, const std::string& label, const char* text)
{
    z::GUIButton* button = section->AddButtonRow(label);
    button->foregroundColor = BVPanelColors::ToggleOn();
    button->UpdateColors();
    button->label->SetText(text);
    return button;
}

}

// The section fits its height to its rows, and each row fills the column width.
BVEditorPanelDocument::BVEditorPanelDocument(BVPanelHost& host) : host(host)
{
    backgroundColor = z::ColorRGBA(0.33f, 0.33f, 0.33f, 0.85f);
    SetSizeMode(z::GUISizeMode{z::GUISizeMode::DEFAULT, z::GUISizeMode::FIT, 1.0f, 1.0f});
    auto* column = new z::GUILayoutVertical();
    column->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::DEFAULT, 1.0f, 1.0f});
    column->SetSpacing(0.0f, 1.0f);
    SetLayout(column);

    widthField = AddTextFieldRow(BVTranslate(83));
    heightField = AddTextFieldRow(BVTranslate(84));
    widthField->changedEvent.AddHandler(PanelHandler(this, &BVEditorPanelDocument::OnSizeEdited));
    heightField->changedEvent.AddHandler(PanelHandler(this, &BVEditorPanelDocument::OnSizeEdited));

    colorChooser = BVPanelRows::AddColorRow(this, BVTranslate(140), false);
    BVPanelRows::ShowColor(colorChooser, kOpaqueBlack);
    colorChooser->changed.AddHandler(PanelHandler(this, &BVEditorPanelDocument::OnColorChanged));
    colorChooser->closed.AddHandler(PanelHandler(this, &BVEditorPanelDocument::OnColorDone));

    routingButton = MakeButton(this, BVTranslate(66), "Edit");
    commentsButton = MakeButton(this, BVTranslate(64), "Show");
    routingButton->pressedEvent.AddHandler(PanelHandler(this, &BVEditorPanelDocument::OnButton));
    commentsButton->pressedEvent.AddHandler(PanelHandler(this, &BVEditorPanelDocument::OnButton));

    // Matched by RemoveHandler with the same handler in the destructor.
    BVEditorShell::Get().GetDocumentChangedEvent().AddHandler(
        PanelHandler(this, &BVEditorPanelDocument::OnDocumentChanged));
}

// Unsubscribes from the shell first so no new document can be attached, then drops the document
// handlers and clears the link.
BVEditorPanelDocument::~BVEditorPanelDocument()
{
    BVEditorShell::Get().GetDocumentChangedEvent().RemoveHandler(
        PanelHandler(this, &BVEditorPanelDocument::OnDocumentChanged));
    Detach();
    documentLink.Set(nullptr);
}

// Removes the three handlers from whatever document the link still holds; does nothing when it
// holds none.
void BVEditorPanelDocument::Detach()
{
    if (BVDocument* attached = documentLink.Get())
    {
        attached->changeEvent.RemoveHandler(PanelHandler(this, &BVEditorPanelDocument::OnDocumentEvent));
        attached->sizeEvent.RemoveHandler(PanelHandler(this, &BVEditorPanelDocument::OnDocumentEvent));
        attached->colorEvent.RemoveHandler(PanelHandler(this, &BVEditorPanelDocument::OnDocumentEvent));
    }
}

bool BVEditorPanelDocument::OnDocumentChanged(const void*, const z::VoidEventArg&)
{
    // Detaches before relinking so the previous document stops calling this section.
    Detach();
    BVDocument* current = BVEditorShell::Get().GetDocument().get();
    documentLink.Set(current);
    document = current;
    if (document)
    {
        document->changeEvent.AddHandler(PanelHandler(this, &BVEditorPanelDocument::OnDocumentEvent));
        document->sizeEvent.AddHandler(PanelHandler(this, &BVEditorPanelDocument::OnDocumentEvent));
        document->colorEvent.AddHandler(PanelHandler(this, &BVEditorPanelDocument::OnDocumentEvent));
    }
    Refresh();
    return false;
}

bool BVEditorPanelDocument::OnDocumentEvent(const void*, const z::VoidEventArg&)
{
    Refresh();
    return false;
}

void BVEditorPanelDocument::Refresh()
{
    // Re-reads the document from the link on every call instead of trusting the cached pointer.
    document = documentLink.Get();
    if (!document || !document->root)
    {
        widthField->SetText("");
        heightField->SetText("");
        BVPanelRows::ShowColor(colorChooser, kOpaqueBlack);
        commentsButton->label->SetText("Show");
        return;
    }
    const BVControl& root = *document->root;
    // A root 1024 wide shows as floatToStr's text for 1024.
    const z::Rectangle<float> frame = root.GetFrame();
    widthField->SetText(SizeText(frame.w));
    heightField->SetText(SizeText(frame.h));
    BVPanelRows::ShowColor(colorChooser, root.GetPropertyColor("color", kOpaqueBlack));
    // Either a creator or comments entry counts as annotated.
    const bool annotated =
        !root.GetPropertyString("metaCreator", "").empty() || !root.GetPropertyString("metaComments", "").empty();
    commentsButton->label->SetText(annotated ? std::string("Show") + kStar : std::string("Show"));
}

bool BVEditorPanelDocument::OnSizeEdited(const void* sender, const z::VoidEventArg&)
{
    document = documentLink.Get();
    // Only the two size fields are handled; any other sender is ignored.
    if (!document || !document->root || (sender != widthField && sender != heightField))
        return true;
    const z::Rectangle<float> frame = document->root->GetFrame();
    float width = frame.w;
    float height = frame.h;
    // Each field is parsed as unsigned with ',' as the thousands separator. Text that fails keeps
    // the root's current size: "1,280" with "abc" gives 1280 by the old height.
    unsigned parsed = 0;
    if (Poco::NumberParser::tryParseUnsigned(widthField->GetText(), parsed, ','))
        width = static_cast<float>(parsed);
    if (Poco::NumberParser::tryParseUnsigned(heightField->GetText(), parsed, ','))
        height = static_cast<float>(parsed);
    // Both dimensions go in one call. Refresh then shows the size actually stored, which replaces
    // unparsable text.
    if (BVEditorDocumentView* view = host.GetDocumentView())
        view->SetDocumentSize(width, height);
    Refresh();
    return true;
}

bool BVEditorPanelDocument::OnColorChanged(const void*, const z::VoidEventArg&)
{
    document = documentLink.Get();
    if (!document || !document->root)
        return true;
    // The first change of a drag saves the root's colour; later changes only overwrite the root.
    if (!previewing)
    {
        colorBeforePreview = document->root->GetPropertyColor("color", kOpaqueBlack);
        previewing = true;
    }
    document->root->SetProperty("color", colorChooser->GetColor());
    return true;
}

bool BVEditorPanelDocument::OnColorDone(const void*, const z::VoidEventArg&)
{
    document = documentLink.Get();
    if (!document || !document->root)
        return true;
    if (previewing)
    {
        // Restores the pre-preview colour so the view's edit starts from it.
        document->root->SetProperty("color", colorBeforePreview);
        previewing = false;
    }
    if (BVEditorDocumentView* view = host.GetDocumentView())
        view->SetDocumentColor(colorChooser->GetColor());
    return true;
}

// Acts on release only, and only while a document is linked. The dialogs are queued as
// notifications for handling elsewhere.
bool BVEditorPanelDocument::OnButton(const void* sender, const bool& pressed)
{
    if (!documentLink.Get() || pressed)
        return true;
    if (sender == routingButton)
        BVEditorShell::Get().GetNotificationQueue().Enqueue(new BVRoutingDialogNotification());
    else if (sender == commentsButton)
        BVEditorShell::Get().GetNotificationQueue().Enqueue(new BVCommentsDialogNotification());
    return true;
}
