#pragma once
// The widget root fixture with what dialog tests add: points as vectors, a key pressed and
// released, and the centre of a view of the modal in root coordinates.
#include "z_GUIView.h"

#include "GUIWidgetRootTestSupport.h"

#include <glm/vec2.hpp>

namespace quorbel::test
{

class GUIDialogFixture : public GUIWidgetRoot
{
protected:
    using GUIWidgetRoot::Click;
    using GUIWidgetRoot::Pointer;

    void Pointer(int state, glm::vec2 p, int id = 0) { GUIWidgetRoot::Pointer(state, p.x, p.y, id); }
    void Click(glm::vec2 p) { GUIWidgetRoot::Click(p.x, p.y); }
    void KeyPress(int key)
    {
        Key(key, 2);
        Key(key, 0);
    }
    // The centre of a view of the modal, in root coordinates, after the layout ran.
    static glm::vec2 Centre(z::GUIView* view)
    {
        z::GUIView* top = view;
        while (top->parent != nullptr)
            top = top->parent;
        // Children lay out before their parent sizes them: one pass per level settles the tree,
        // as the drawing's top-down pass does at once.
        for (int pass = 0; pass < 8; ++pass)
            top->UpdateLayout();
        return view->ConvertToRoot({view->frame.x + view->frame.w * 0.5f, view->frame.y + view->frame.h * 0.5f});
    }
};

}
