#pragma once
#include "BVEditorPanelBase.h"

#include "z_Event.h"

#include <array>
#include <cstddef>
#include <utility>

class BVPanelHost;

namespace z
{
class GUIPanelList;
}

// The "Messages" section: the first selected control's messages kind by kind (MIDI, OSC, LOCAL,
// GAMEPAD), one collapsible panel per message holding the editor of its kind. A header drag moves
// the message within its kind; the header's remove button asks through the application's
// confirmation menu. Panels belong to positions and are only ever added, the surplus hidden.
// Changes go through the editor's document view as undo steps. Main thread only.
class BVEditorPanelMapping : public BVEditorPanelBase
{
public:
    enum Kind : std::size_t
    {
        MIDI = 0,
        OSC = 1,
        LOCAL = 2,
        GAMEPAD = 3,
        KIND_COUNT = 4
    };

    explicit BVEditorPanelMapping(BVPanelHost& host);
    ~BVEditorPanelMapping() override;

    // Rebuilds the panels from the current document's first selected control.
    void Refresh() override;
    // Hides every panel and empties every editor.
    void ClearEditors();

    // ---- Handlers (every one consumes) ----

    bool OnPanelMoved(const void* sender, const std::pair<int, int>& move);
    bool OnRemoveButton(const void* sender, const bool& pressed);
    bool OnRemoveConfirmed(const void* sender, const z::VoidEventArg& arg);

    // Non-owning; the view tree owns the lists.
    z::GUIPanelList* GetList(Kind kind) const { return lists[kind]; }

private:
    void AddPanel(Kind kind);

    std::array<z::GUIPanelList*, KIND_COUNT> lists{};
};
