/*
 * Finds the canvas host for a view: its nearest host ancestor, itself included, else the editor
 * shell's.
 */
#include "BVCanvasHost.h"

#include "BVEditorShell.h"

#include "z_GUIView.h"

BVCanvasHost& BVCanvasHost::Of(const z::GUIView& view)
{
    for (const z::GUIView* up = &view; up; up = up->parent)
        if (auto* host = dynamic_cast<const BVCanvasHost*>(up))
            return const_cast<BVCanvasHost&>(*host);
    return BVEditorShell::Get().GetCanvasHost();
}
