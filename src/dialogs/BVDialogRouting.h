#pragma once
#include "z_Event.h"
#include "z_GUIDialog.h"

#include <Poco/AutoPtr.h>

#include <array>

class BVDocument;

namespace z
{
class GUICheckbox;
}

// The modal "Routing" dialog: the current document's routing matrix as a grid of check boxes,
// one row per value source and one column per message kind (MIDI 2, OSC 4, LOCAL 8; bit 1 is
// never touched). Each click is one undo step through the editor's document view; while shown
// the grid follows the matrix (undo, redo) and a change of the current document. Built once by
// the application; main thread only.
class BVDialogRouting : public z::GUIDialog
{
public:
    static constexpr int kRows = 5;
    static constexpr int kSlots = 4;

    BVDialogRouting();
    ~BVDialogRouting() override;

    // Follows the current document and shows its matrix.
    void OnAdded() override;
    // Stops following the document it followed.
    void OnRemoved() override;
    void Refresh();

    bool OnCheckboxChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnRoutingChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnDocumentChanged(const void* sender, const z::VoidEventArg& arg);

    // Null for slot 0 and out of range.
    z::GUICheckbox* GetCheckbox(int row, int slot) const;
    const Poco::AutoPtr<BVDocument>& GetFollowedDocument() const { return followed; }

private:
    void Follow(const Poco::AutoPtr<BVDocument>& document);

    // Slot k is the box of bit value 1 << k; slot 0 stays null. The view tree owns the boxes.
    std::array<std::array<z::GUICheckbox*, kSlots>, kRows> checkboxes{};
    // The document whose routing event this dialog is subscribed to, while shown.
    Poco::AutoPtr<BVDocument> followed;
};
