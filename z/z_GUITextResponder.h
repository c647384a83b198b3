#pragma once
#include "z_GUIView.h"

#include <string>

namespace z
{

// Base of the text views: what the GUI root's key, text and edit-command routing talks to.
// Typed and composition text arrive through OnTextInput and OnTextEdit. Main thread only.
class GUITextResponder : public GUIView
{
public:
    using GUIView::GUIView;

    virtual std::string GetText() const { return {}; }
    virtual void SetText(const std::string&) {}
    // Composition text not yet committed.
    virtual std::string GetMarkedText() const { return {}; }
    virtual std::string GetSelectedText() const { return {}; }
    virtual void Delete() {}
    virtual void Select() {}
    virtual void SelectAll() {}
    virtual void Undo() {}
    virtual void Redo() {}
    // True keeps Tab in the view instead of moving the focus.
    virtual bool WantsTab() { return false; }

    // A read-only view ignores typing, composition, undo and redo.
    bool editable = true;
};

}
