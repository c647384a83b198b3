// The editor document view's side of its canvas.
#include "BVEditorDocumentView.h"

// The editing canvas class arrives with the editor's GUI; until then the view has none and
// measures itself.
void BVEditorDocumentView::CreateCanvas()
{
}

void BVEditorDocumentView::SetCanvasDocument()
{
}

z::Rectangle<float> BVEditorDocumentView::CanvasFrame() const
{
    return frame;
}
