/*
 * Finds the panel host for a view by walking up its parents, falling back to the editor shell's
 * host.
 */
#include "BVPanelHost.h"

#include "BVEditorShell.h"

#include "z_GUIView.h"

BVPanelHost& BVPanelHost::Of(const z::GUIView& view)
{
    for (const z::GUIView* up = &view; up; up = up->parent)
        if (auto* host = dynamic_cast<const BVPanelHost*>(up))
            return const_cast<BVPanelHost&>(*host);
    return BVEditorShell::Get().GetPanelHost();
}
