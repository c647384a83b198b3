#pragma once
#include "z_GUIView.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace z
{

class GUI;
class GUIMenu;

// Short texts shown as rounded label bubbles that wrap into rows. The user selects one with a
// press, drags it to another place (with dragReordering) and asks to delete it with Backspace,
// Delete or the right-button menu; the view only reports, the owner changes its data and sets
// the texts again. The bubbles are the view's children (z::GUILabel, each holding its own
// background in the property "bg"); the context menu is owned. Main thread only.
class GUIBubbleView : public GUIView
{
public:
    GUIBubbleView();
    // Closes its menu first when that is shown, so nothing on screen calls back into it.
    ~GUIBubbleView() override;

    // ---- View operations (positions in root coordinates) ----

    void OnPointerDown(int id, float x, float y, int button) override;
    void OnPointerMove(int id, float x, float y, int button) override;
    void OnPointerUp(int id, float x, float y, int button) override;
    void OnPointerCancel(int id, float x, float y, int button) override;
    // The release of Backspace or Delete asks to delete the selected bubble.
    bool OnKey(const Display::KeyEventData& key) override;

    // ---- Bubbles (indexes out of range do nothing) ----

    void AddBubble(const std::string& text);
    // Shows exactly these texts, reusing bubbles from the front. A selection that no longer
    // names a bubble is cleared (without an event).
    void SetBubbles(const std::vector<std::string>& texts);
    std::vector<std::string> GetBubbles() const;
    void RemoveAllBubbles();
    void SetBubbleText(std::int32_t index, const std::string& text);
    void SetBubbleColor(std::int32_t index, const ColorRGBA& color);
    void SetBubbleTextColor(std::int32_t index, const ColorRGBA& color);
    void SetBubbleHeight(float height);
    float GetBubbleHeight() const { return bubbleHeight; }
    // A negative index clears the selection. Fires nothing.
    void SelectBubble(std::int32_t index);
    GUIMenu* GetContextMenu() const { return contextMenu; }
    bool IsDragging() const { return draggedBubble != nullptr; }

    // The handler of the context menu's chosen item: asks to delete the selected bubble.
    bool OnMenuItemChosen(const void* sender, const VoidEventArg& arg);

    // ---- Events (sender: the view) ----

    // The selected index changed through the pointer.
    Event<VoidEventArg> selectionEvent;
    // The index of the bubble the user asked to delete.
    Event<int> deleteEvent;
    // (index at the start of a drag, index at its end).
    Event<std::pair<int, int>> movedEvent;

    // -1 for none.
    std::int32_t selectedIndex = -1;
    bool dragReordering = false;

    static const ColorRGBA bubbleColor;
    static const ColorRGBA bubbleTextColor;
    static const ColorRGBA selectedColor;

private:
    GUIView* BubbleAt(std::int32_t index) const;
    std::int32_t IndexOf(const GUIView* bubble) const;
    void EndDrag();
    void CloseMenu();

    float bubbleHeight = 20.0f;
    // One reference while a drag lasts.
    GUIView* draggedBubble = nullptr;
    std::int32_t dragStartIndex = -1;
    // Owned.
    GUIMenu* contextMenu = nullptr;
    // The root the menu was last shown on; only read while the menu has a parent, which means
    // that root is alive.
    GUI* menuGUI = nullptr;
};

}
