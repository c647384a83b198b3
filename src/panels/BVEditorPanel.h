#pragma once
#include "BVUndoManager.h"

#include "z_Event.h"
#include "z_GUIView.h"
#include "z_Link.h"

#include <array>
#include <cstddef>

class BVDocument;
class BVEditorPanelBase;
class BVPanelHost;
class BVSelection;

namespace z
{
class GUIMenu;
class GUIPanelList;
class GUIScrollPanel;
}

// The editor's inspector: one scrolling list of 21 collapsible sections that follows the
// application's current document, its selection and its undo history, decides which sections
// the selection can use, keeps their titles and remembers their expanded states across runs.
// Built once by the editor view, which hosts it in its split view and calls SaveExpandStates at
// exit. Sections are owned by the view tree; the two add menus by the panel. Main thread only.
class BVEditorPanel : public z::GUIView
{
public:
    // Panel indices in the list.
    enum Index : std::size_t
    {
        NAVIGATOR = 0,
        DOCUMENT = 1,
        DOCUMENT_TREE = 2,
        EDITED_PAGES = 3,
        CONTROL = 4,
        PAGER = 5,
        GRID = 6,
        BOX = 7,
        BUTTON = 8,
        FADER = 9,
        XY = 10,
        RADIAL = 11,
        ENCODER = 12,
        RADAR = 13,
        RADIO = 14,
        LABEL = 15,
        TEXT = 16,
        PAGES = 17,
        VALUES = 18,
        MESSAGES = 19,
        SCRIPT = 20,
        COUNT = 21
    };

    explicit BVEditorPanel(BVPanelHost& host);
    ~BVEditorPanel() override;
    BVEditorPanel(const BVEditorPanel&) = delete;
    BVEditorPanel& operator=(const BVEditorPanel&) = delete;

    // Refreshes every section of panels 3 to 20, then shows those the selection can use and
    // updates the titles. Nothing without an attached document.
    void Update();
    // Writes the nine "editor.panel.expand.*" keys.
    void SaveExpandStates();

    // ---- Handlers (main thread) ----

    bool OnDocumentChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnSelectionChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnUndoAction(const void* sender, const BVUndoAction::Type& action);
    bool OnPanelToggled(const void* sender, const z::VoidEventArg& arg);
    bool OnAddButton(const void* sender, const bool& pressed);
    bool OnAddMenu(const void* sender, const z::VoidEventArg& arg);
    void OnLayout() override;

    // ---- Access ----

    z::GUIPanelList* GetPanelList() const { return panelList; }
    z::GUIScrollPanel* GetScrollPanel() const { return scrollPanel; }
    // The content of a panel; null for an index at or past COUNT.
    z::GUIView* GetSection(std::size_t index) const { return index < COUNT ? sections[index] : nullptr; }
    z::GUIMenu* GetMessageMenu() const { return messageMenu; }
    z::GUIMenu* GetPageMenu() const { return pageMenu; }
    BVDocument* GetAttachedDocument() const { return document; }
    bool AreTypeSectionsExpanded() const { return typeSectionsExpanded; }
    bool ArePagesExpanded() const { return pagesExpanded; }

private:
    void ShowTypeSections(const BVSelection& selection);
    void ShowExpanded(std::size_t index, bool expanded);
    void Attach(BVDocument* next);
    void Detach();

    z::Link<BVDocument> documentLink;
    BVDocument* document = nullptr;
    z::GUIScrollPanel* scrollPanel = nullptr;
    z::GUIPanelList* panelList = nullptr;
    std::array<z::GUIView*, COUNT> sections{};
    z::GUIMenu* messageMenu = nullptr;
    z::GUIMenu* pageMenu = nullptr;
    bool typeSectionsExpanded = true;
    bool pagesExpanded = true;
    bool restoreScroll = false;
    float savedListY = 0.0f;
    // The editor that built the panel; handed on to every section.
    BVPanelHost& host;
};
