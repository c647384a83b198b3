#pragma once
#include "BVControlShape.h"
#include "BVControlType.h"
#include "BVRoutingMatrix.h"

#include "z_Align.h"
#include "z_Color.h"
#include "z_GUIView.h"
#include "z_Link.h"
#include "z_Rectangle.h"

#include <Poco/AutoPtr.h>

#include <string>
#include <vector>

class BVControl;
class BVDocument;
class BVEditorControlSurfaceView;
class BVGamePadMessageDesc;
class BVLocalMessageDesc;
class BVMIDIMessageDesc;
class BVOSCMessageDesc;
class BVSelection;
class BVUAControlGroup;

namespace z
{
class ConfigNotification;
class UndoableAction;
}

// The editor's view of one open document, one per editor tab, holding the editing canvas as
// its only child. Every edit of the document goes through it: each operation performs its
// change at once and records it as one undo step in the document's undo manager. Selection,
// entered container and history live in the document. Main thread only.
// The operations are spread by job: BVEditorDocumentView.cpp (life, undo, selection),
// ...Arrange.cpp, ...Clipboard.cpp, ...Edits.cpp (structure, messages, values, document) and
// ...Properties.cpp.
class BVEditorDocumentView : public z::GUIView
{
public:
    // With the editing canvas.
    explicit BVEditorDocumentView(const Poco::AutoPtr<BVDocument>& document);
    // Without a canvas, for work that needs no display.
    struct Headless
    {
    };
    BVEditorDocumentView(const Poco::AutoPtr<BVDocument>& document, Headless);
    ~BVEditorDocumentView() override;

    // --- document, canvas
    // Null allowed; the canvas is given the document in every case.
    void SetDocument(BVDocument* document);
    BVDocument* GetDocument() const;
    // Null for a headless view.
    BVEditorControlSurfaceView* GetCanvas() const;

    // --- history and selection commands
    // Each restores the step's container, page and selection first; nothing when there is
    // nothing to undo or redo.
    void Undo();
    void Redo();
    void SelectAll();
    void SelectNone();
    // Enters the control's container (showing its page) and selects it unless it is locked or
    // a page; the root's ID enters the root.
    void SelectControlByID(const std::string& ID);
    // The edit container fitted into the canvas less 40 on each side.
    void ZoomToFit();
    // The selected controls as one document text on the logger "z".
    void LogSelectionXML();

    // --- arrangement (coordinates of the edit container)
    void MoveSelection(float x, float y);
    void SetSelectionX(float x);
    void SetSelectionY(float y);
    void SetSelectionWidth(float width);
    void SetSelectionHeight(float height);
    // One rectangle per selected control, in selection order.
    void SetFrames(const std::vector<z::Rectangle<float>>& frames);
    // 1 left, 2 center, 3 right.
    void AlignHorizontal(int mode);
    // 1 top, 2 middle, 3 bottom.
    void AlignVertical(int mode);
    // 0 horizontal, 1 vertical.
    void Distribute(int direction);
    void BringToFront();
    void MoveForward();
    void MoveBackward();
    void SendToBack();
    void GroupSelection();
    void UngroupSelection();

    // --- clipboards (the application's); message kinds 0 all, 1 MIDI, 2 OSC, 3 local, 4 gamepad
    void CopyControls();
    void CutControls();
    void PasteControls();
    void DeleteSelection();
    void CopyMessages(int kind);
    void CutMessages(int kind);
    void PasteMessages(int kind);
    void DeleteMessages(int kind);

    // --- structure
    void InsertNewControl(BVControlType::Type type, float x, float y);
    void SetGridType(BVControlType::Type type);
    void AddPage(const Poco::AutoPtr<BVControl>& pager);
    void DeletePage(const Poco::AutoPtr<BVControl>& pager, size_t index);
    void SwapPage(const Poco::AutoPtr<BVControl>& pager, size_t from, size_t to);

    // --- messages; without a control they act on the first selected control
    void AddMIDIMessage(const Poco::AutoPtr<BVMIDIMessageDesc>& message);
    void AddOSCMessage(const Poco::AutoPtr<BVOSCMessageDesc>& message);
    void AddLocalMessage(const Poco::AutoPtr<BVLocalMessageDesc>& message);
    void AddLocalMessage(const Poco::AutoPtr<BVLocalMessageDesc>& message, const Poco::AutoPtr<BVControl>& control);
    void AddGamePadMessage(const Poco::AutoPtr<BVGamePadMessageDesc>& message);
    void AddGamePadMessage(const Poco::AutoPtr<BVGamePadMessageDesc>& message, const Poco::AutoPtr<BVControl>& control);
    void RemoveMIDIMessage(size_t index);
    void RemoveOSCMessage(size_t index);
    void RemoveLocalMessage(size_t index);
    void RemoveLocalMessage(size_t index, const Poco::AutoPtr<BVControl>& control);
    void RemoveGamePadMessage(size_t index);
    void RemoveGamePadMessage(size_t index, const Poco::AutoPtr<BVControl>& control);
    void SwapMIDIMessage(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to);
    void SwapOSCMessage(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to);
    void SwapLocalMessage(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to);
    void SwapGamePadMessage(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to);
    // Other names of the four swaps.
    void MoveMIDIMessage(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to);
    void MoveOSCMessage(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to);
    void MoveLocalMessage(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to);
    void MoveGamePadMessage(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to);
    // An empty message raises Poco::NullPointerException; equal contents record nothing.
    void ChangeMIDIMessage(const Poco::AutoPtr<BVMIDIMessageDesc>& message, const BVMIDIMessageDesc& contents);
    void ChangeOSCMessage(const Poco::AutoPtr<BVOSCMessageDesc>& message, const BVOSCMessageDesc& contents);
    void ChangeLocalMessage(const Poco::AutoPtr<BVLocalMessageDesc>& message, const BVLocalMessageDesc& contents);
    void ChangeLocalMessage(const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<BVLocalMessageDesc>& message,
                            const BVLocalMessageDesc& contents);
    void ChangeGamePadMessage(const Poco::AutoPtr<BVGamePadMessageDesc>& message, const BVGamePadMessageDesc& contents);

    // --- values; a key the control lacks changes and records nothing (one log line)
    void SetValueLocked(const Poco::AutoPtr<BVControl>& control, const std::string& key, bool locked);
    void SetValueLockedDefaultCurrent(const Poco::AutoPtr<BVControl>& control, const std::string& key, bool locked);
    void SetValueCurrent(const Poco::AutoPtr<BVControl>& control, const std::string& key, const std::string& text);
    void SetValueDefault(const Poco::AutoPtr<BVControl>& control, const std::string& key, const std::string& text);
    void SetValuePullDefault(const Poco::AutoPtr<BVControl>& control, const std::string& key, int pull);

    // --- the document's own settings; recorded alone, without a group
    void SetDocumentSize(float width, float height);
    void SetDocumentColor(const z::ColorRGBA& color);
    void SetDocumentRouting(const BVRoutingMatrix& routing);
    // Other name of SetDocumentRouting.
    void SetRouting(const BVRoutingMatrix& routing);

    // --- one property on every control of a selection, as one step
    void SetPropertyBool(const BVSelection& selection, const std::string& name, bool value);
    void SetPropertyInt(const BVSelection& selection, const std::string& name, int value);
    void SetPropertyFloat(const BVSelection& selection, const std::string& name, float value);
    void SetPropertyString(const BVSelection& selection, const std::string& name, const std::string& value);
    void SetPropertyColor(const BVSelection& selection, const std::string& name, const z::ColorRGBA& value);
    void SetPropertyAlignH(const BVSelection& selection, const std::string& name, z::AlignH::Type value);
    void SetPropertyAlignV(const BVSelection& selection, const std::string& name, z::AlignV::Type value);
    void SetPropertyOrientation(const BVSelection& selection, const std::string& name, z::Orientation::Type value);
    void SetPropertyShape(const BVSelection& selection, const std::string& name, BVControlShape::Type value);

    // --- one property of one given control, as one step; nothing when it already has the value
    void SetControlPropertyBool(const Poco::AutoPtr<BVControl>& control, const std::string& key, bool value);
    void SetControlPropertyString(const Poco::AutoPtr<BVControl>& control, const std::string& key,
                                  const std::string& text);
    void SetControlPropertyColor(const Poco::AutoPtr<BVControl>& control, const std::string& key,
                                 const z::ColorRGBA& color);

    // --- copy of controls
    // Local messages among the copies point at the copies; others keep their targets.
    static void RetargetLocalMessages(const std::vector<Poco::AutoPtr<BVControl>>& sources,
                                      const Poco::AutoPtr<BVControl>& source,
                                      const std::vector<Poco::AutoPtr<BVControl>>& copies,
                                      const Poco::AutoPtr<BVControl>& copy);
    float GetCopiedContainerWidth() const;
    float GetCopiedContainerHeight() const;
    bool GetCopyName() const;

private:
    void Construct(bool withCanvas);
    // The canvas's side (BVEditorDocumentViewCanvas.cpp).
    void CreateCanvas();
    void SetCanvasDocument();
    z::Rectangle<float> CanvasFrame() const;
    void OnConfigNotification(z::ConfigNotification* notification);

    // A group capturing the document's edit container, its page and selection.
    Poco::AutoPtr<BVUAControlGroup> MakeGroup(bool skipSelectionOnRedo) const;
    // Performs a property step into group; on a grid it lays the cells out at once and records
    // the cells the layout drops and makes, so undo brings back the very cells it replaced.
    void AddPropertyStep(BVUAControlGroup& group, const Poco::AutoPtr<BVControl>& control,
                         Poco::AutoPtr<z::UndoableAction> step);
    // Hands a performed step to the document's undo manager.
    void Record(const Poco::AutoPtr<z::UndoableAction>& action);
    // The document, or null (logged) when the view has none.
    BVDocument* Document() const;
    // The first selected control, or null.
    Poco::AutoPtr<BVControl> FirstSelected() const;
    // Sorts the selection list in place by position among the edit container's children.
    void SortSelectionByChildOrder(bool reverse);
    // Whether controls may be inserted into or deleted from the edit container: not a GRID,
    // whose next layout would replace its cells beyond undo.
    bool ContainerTakesChildChanges() const;
    void ArrangeOrder(int mode);
    template <class D>
    void AddMessage(const Poco::AutoPtr<D>& message, const Poco::AutoPtr<BVControl>& control);
    template <class D>
    void RemoveMessage(size_t index, const Poco::AutoPtr<BVControl>& control);
    template <class D>
    void SwapMessage(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to);
    template <class D>
    void ChangeMessage(const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<D>& message, const D& contents);
    template <class Step, class V>
    void SetValueField(const Poco::AutoPtr<BVControl>& control, const std::string& key, const V& newValue);
    template <class T>
    void SetSelectionProperty(const BVSelection& selection, const std::string& name, const T& value, bool narrowTest);
    template <class T>
    void SetControlProperty(const Poco::AutoPtr<BVControl>& control, const std::string& key, const T& value);

    BVEditorControlSurfaceView* canvas = nullptr;
    z::Link<BVDocument> documentLink;
    BVDocument* document = nullptr;
    float copiedWidth = 0.0f;
    float copiedHeight = 0.0f;
    bool copyName = true;
    bool listening = false;
};
