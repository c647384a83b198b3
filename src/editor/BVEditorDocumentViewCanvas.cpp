// The editor document view's side of its canvas.
#include "BVEditorControlSurfaceView.h"
#include "BVEditorDocumentView.h"

void BVEditorDocumentView::CreateCanvas()
{
    canvas = new BVEditorControlSurfaceView(this);
    AddView(canvas);
    canvas->release();
}

void BVEditorDocumentView::SetCanvasDocument()
{
    if (canvas)
        canvas->SetDocument(GetDocument());
}

z::Rectangle<float> BVEditorDocumentView::CanvasFrame() const
{
    return canvas ? canvas->frame : frame;
}
