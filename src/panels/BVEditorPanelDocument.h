#pragma once
#include "z_Event.h"
#include "z_GUIView.h"
#include "z_Link.h"

class BVDocument;
class BVPanelHost;

namespace z
{
class GUIButton;
class GUIColorChooser;
class GUITextField;
}

// The "Document" section: the current document's size and background colour, and buttons that
// ask the application to open its routing and comments dialogs. Follows the current document and
// that document's info, size and colour events by itself. Built once by the editor panel; main
// thread only.
class BVEditorPanelDocument : public z::GUIView
{
public:
    explicit BVEditorPanelDocument(BVPanelHost& host);
    ~BVEditorPanelDocument() override;

    void Refresh();

    bool OnDocumentChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnDocumentEvent(const void* sender, const z::VoidEventArg& arg);
    bool OnSizeEdited(const void* sender, const z::VoidEventArg& arg);
    bool OnColorChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnColorDone(const void* sender, const z::VoidEventArg& arg);
    bool OnButton(const void* sender, const bool& pressed);

    BVDocument* GetAttachedDocument() const { return documentLink.Get(); }

    z::GUIColorChooser* colorChooser = nullptr;
    z::GUITextField* widthField = nullptr;
    z::GUITextField* heightField = nullptr;
    z::GUIButton* routingButton = nullptr;
    z::GUIButton* commentsButton = nullptr;

private:
    void Detach();

    z::Link<BVDocument> documentLink;
    BVDocument* document = nullptr;
    // The root's colour when the open colour dialog first changed it.
    bool previewing = false;
    z::ColorRGBA colorBeforePreview;
    // The editor showing this view: its selected tab's document view records the edits.
    BVPanelHost& host;
};
