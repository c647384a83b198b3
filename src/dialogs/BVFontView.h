#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

#include <cstdint>
#include <vector>

namespace z
{
class GUIButton;
class GUILabel;
class GUIScrollbar;
class Graphics2D;
}

// One page of the font viewer: every character one font can draw (with the fallback fonts when
// the setting asks), 25 at a time in a 5 x 5 grid of cells that copy their character on a
// press, paged by wheel, keys, the arrow buttons and the scroll bar. The list is padded with
// zeros to whole pages. Owned by its dialog's tab panel; main thread only.
class BVFontView : public z::GUIView
{
public:
    static constexpr std::uint32_t kPageSize = 25;

    // One cell: the character on a button (copied on press) over its code point in decimal.
    class SingleCharView : public z::GUIView
    {
    public:
        SingleCharView();
        ~SingleCharView() override;
        // The number shows only when the cell is tall enough for a 28-point line and it.
        void OnLayout() override;
        bool OnGlyphButton(const void* sender, const bool& pressed);

        // Fired at once (no queue) after a press copied the character.
        z::Event<z::VoidEventArg> clickEvent;
        z::GUIButton* glyphButton = nullptr;
        z::GUILabel* numberLabel = nullptr;
        float lineHeight = 0.0f;
    };

    BVFontView();
    ~BVFontView() override;

    // Rebuilds the list for the font (-1: none) and goes back to the first page; the same id
    // again does nothing.
    void SetFont(int fontId);
    // Writes the visible characters into the cells.
    void Refresh();
    void NextPage();
    void PreviousPage();

    void OnScroll(float x, float y, float dx, float dy) override;
    void OnLayout() override;
    bool OnKey(const z::Display::KeyEventData& key) override;
    bool OnScrollbar(const void* sender, const z::VoidEventArg& arg);
    bool OnPageButton(const void* sender, const bool& pressed);

    int GetFont() const { return font; }
    std::uint32_t GetFirst() const { return first; }
    const std::vector<std::uint32_t>& GetCodePoints() const { return codePoints; }
    const std::vector<SingleCharView*>& GetCells() const { return cells; }
    z::GUIScrollbar* GetScrollbar() const { return scrollbar; }
    z::GUIButton* GetUpButton() const { return upButton; }
    z::GUIButton* GetDownButton() const { return downButton; }

    // The drawing object whose fonts are listed: the main display's, else the current one's.
    static z::Graphics2D* GetGraphics();

private:
    void UpdateScrollbar();

    // Non-owning pointers into the view tree.
    z::GUIView* gridView = nullptr;
    z::GUIScrollbar* scrollbar = nullptr;
    z::GUIButton* upButton = nullptr;
    z::GUIButton* downButton = nullptr;
    std::vector<SingleCharView*> cells;
    std::uint32_t first = 0;
    int font = -1;
    std::vector<std::uint32_t> codePoints;
};
