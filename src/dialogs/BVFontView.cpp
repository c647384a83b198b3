/*
 * Implements the font viewer page and its cells. SetFont scans code points from 32 to
 * kLastCodePoint for the ones the font can draw (with fallbacks when the config says so), pads the
 * list with zeros to a multiple of 25 and returns to the first page. Refresh writes the 25 entries
 * from first into the cells. Wheel, keys and arrow buttons all page through NextPage and
 * PreviousPage, which move first by one page and then move the scroll bar to match; the scroll
 * bar's own handler maps its position back to a page. first only ever takes multiples of
 * kPageSize.
 */
#include "BVFontView.h"

#include "BVDialogLook.h"
#include "BVEditorShell.h"

#include "z_Config.h"
#include "z_Display.h"
#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIScrollbar.h"
#include "z_Graphics2D.h"
#include "z_Key.h"
#include "z_PdrDisplay.h"
#include "z_Platform.h"

#include <Poco/NumberFormatter.h>

#include <cmath>
#include <iterator>
#include <utf8.h>

namespace
{
// The point size of each glyph button and of the line height used by the cell's number visibility
// test.
constexpr int kGlyphSize = 28;
// The last code point SetFont scans.
constexpr std::uint32_t kLastCodePoint = 0x10FFFE;
} // namespace

// ---- Cell ----

BVFontView::SingleCharView::SingleCharView()
{
    backgroundColor = BVDialogLook::kTransparent;
    SetLayout(new z::GUILayoutStack());
    layout->SetDefaultSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});

    glyphButton = new z::GUIButton();
    glyphButton->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    // Not focusable, which leaves keyboard focus with the page view, whose OnKey does the paging.
    glyphButton->SetFlag(z::GUIViewFlag::FOCUSABLE, false);
    glyphButton->label->SetFontSize(kGlyphSize);
    glyphButton->label->textAlignment = {2, 2};
    glyphButton->pressedEvent.AddHandler(z::EventHandler<SingleCharView, bool>(this, &SingleCharView::OnGlyphButton));
    AddView(glyphButton);
    glyphButton->release();

    numberLabel = new z::GUILabel("", 10, {2, 2});
    numberLabel->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    numberLabel->SetHeight(13.0f);
    numberLabel->SetAlignment({2, 3});
    if (BVEditorShell::Get().GetMonospacedFontId() >= 0)
        numberLabel->SetFontId(BVEditorShell::Get().GetMonospacedFontId());
    numberLabel->foregroundColor = z::ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
    numberLabel->backgroundColor = BVDialogLook::kTransparent;
    AddView(numberLabel);
    numberLabel->release();

    // Measured with the default font here and replaced by SetFont with the chosen font's height.
    // With no graphics it stays 0.
    if (z::Graphics2D* graphics = GetGraphics())
        lineHeight = graphics->GetFontLineHeight(kGlyphSize, BVEditorShell::Get().GetDefaultFontId());
}

BVFontView::SingleCharView::~SingleCharView() = default;

void BVFontView::SingleCharView::OnLayout()
{
    // Example: lineHeight 34, scale 2 and a 26-high label need a frame at least 94 high to show
    // the number.
    numberLabel->SetVisible(frame.h >= lineHeight * scale + numberLabel->frame.h);
}

bool BVFontView::SingleCharView::OnGlyphButton(const void*, const bool& pressed)
{
    // Copies on the press, not on the release.
    if (!pressed)
        return true;
    z::SetClipboardText(glyphButton->label->GetText());
    clickEvent.Notify(this, z::VoidEventArg());
    return true;
}

// ---- Page ----

z::Graphics2D* BVFontView::GetGraphics()
{
    // The main display's GUI graphics come first; then the displayServices callback if one is set;
    // else null.
    if (z::PdrDisplay* display = BVEditorShell::Get().GetMainDisplay())
        if (z::GUI* gui = display->GetGUI())
            return gui->GetGraphics2D();
    return z::GUIView::displayServices.graphics != nullptr ? z::GUIView::displayServices.graphics() : nullptr;
}

BVFontView::BVFontView()
{
    SetFlag(z::GUIViewFlag::SCROLL, true);
    SetFlag(z::GUIViewFlag::FOCUSABLE, true);
    backgroundColor = BVDialogLook::kTransparent;
    SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    auto* row = new z::GUILayoutHorizontal();
    row->SetDefaultSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    row->SetPadding({0.0f, 0.0f, 0.0f, 1.0f});
    row->SetSpacing(1.0f, 1.0f);
    SetLayout(row);

    gridView = new z::GUIView();
    gridView->backgroundColor = BVDialogLook::kTransparent;
    auto* grid = new z::GUILayoutGrid();
    grid->SetDefaultSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    // 5 columns for 25 cells gives 5 rows, whose height OnLayout sets.
    grid->SetColumns(5);
    gridView->SetLayout(grid);
    AddView(gridView);
    gridView->release();
    for (std::uint32_t i = 0; i < kPageSize; ++i)
    {
        auto* cell = new SingleCharView();
        gridView->AddView(cell);
        cell->release();
        cells.push_back(cell);
    }

    auto* column = new z::GUIView();
    column->backgroundColor = BVDialogLook::kTransparent;
    column->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    column->SetWidth(15.0f);
    auto* vertical = new z::GUILayoutVertical();
    vertical->SetDefaultSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    vertical->SetSpacing(1.0f, 1.0f);
    column->SetLayout(vertical);
    AddView(column);
    column->release();
    const auto makeButton = [column](const char* caption) {
        auto* button = new z::GUIButton();
        button->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
        button->SetHeight(15.0f);
        button->label->SetText(caption);
        button->label->SetFontSize(8);
        button->label->textAlignment = {2, 2};
        button->SetFlag(z::GUIViewFlag::FOCUSABLE, false);
        column->AddView(button);
        button->release();
        return button;
    };
    upButton = makeButton("\xE2\x96\xB2");
    scrollbar = new z::GUIScrollbar();
    scrollbar->SetFlag(z::GUIViewFlag::FOCUSABLE, false);
    column->AddView(scrollbar);
    scrollbar->release();
    downButton = makeButton("\xE2\x96\xBC");

    scrollbar->changedEvent.AddHandler(z::EventHandler<BVFontView, z::VoidEventArg>(this, &BVFontView::OnScrollbar));
    upButton->pressedEvent.AddHandler(z::EventHandler<BVFontView, bool>(this, &BVFontView::OnPageButton));
    downButton->pressedEvent.AddHandler(z::EventHandler<BVFontView, bool>(this, &BVFontView::OnPageButton));
}

BVFontView::~BVFontView() = default;

void BVFontView::SetFont(int fontId)
{
    // Choosing the current font again keeps the page instead of rescanning.
    if (fontId == font)
        return;
    font = fontId;
    z::Graphics2D* graphics = GetGraphics();
    for (SingleCharView* cell : cells)
    {
        cell->glyphButton->label->SetFontId(fontId);
        if (graphics != nullptr)
            cell->lineHeight = graphics->GetFontLineHeight(kGlyphSize, fontId);
    }
    codePoints.clear();
    // Reserving the full range avoids regrowth during the scan; shrink_to_fit below returns the
    // unused part.
    codePoints.reserve(kLastCodePoint + 1);
    const bool fallbacks = BVEditorShell::Get().GetConfig().Get<bool>("general.fontviewer.fallback", false);
    // Without graphics or with a negative id the list stays empty, and padding adds nothing
    // because 0 % 25 is 0.
    if (graphics != nullptr && fontId >= 0)
        for (std::uint32_t c = 32; c <= kLastCodePoint; ++c)
            if (graphics->HasGlyph(c, fontId, fallbacks))
                codePoints.push_back(c);
    // Example: 1003 drawable characters get 22 zeros, making 1025 entries, that is 41 pages.
    while (codePoints.size() % kPageSize != 0)
        codePoints.push_back(0);
    codePoints.shrink_to_fit();
    first = 0;
    scrollbar->SetPosition(0.0f);
    Refresh();
}

void BVFontView::Refresh()
{
    if (font == -1)
        return;
    for (std::uint32_t i = 0; i < kPageSize; ++i)
    {
        // An empty list has no page: the cells show nothing.
        const std::size_t index = std::size_t(first) + i;
        // Past the end of the list the entry counts as 0, so the cell stays blank.
        const std::uint32_t c = index < codePoints.size() ? codePoints[index] : 0;
        std::string text;
        if (index < codePoints.size())
            utf8::append(c, std::back_inserter(text));
        cells[i]->glyphButton->label->SetText(text);
        // Decimal, and blank for padding zeros.
        cells[i]->numberLabel->SetText(c == 0 ? std::string() : Poco::NumberFormatter::format(c));
    }
}

void BVFontView::UpdateScrollbar()
{
    const std::size_t pages = codePoints.size() / kPageSize;
    // Example: 41 pages with first 250 (page 10) gives 10 / 40 = 0.25. With one page or none the
    // bar sits at 0.
    scrollbar->SetPosition(pages > 1 ? float(first / kPageSize) / float(pages - 1) : 0.0f);
}

void BVFontView::NextPage()
{
    // Stops at the last page; the bar is still re-synced even when nothing moved.
    if (std::size_t(first) + kPageSize < codePoints.size())
    {
        first += kPageSize;
        Refresh();
    }
    UpdateScrollbar();
}

void BVFontView::PreviousPage()
{
    // The guard keeps the unsigned first from wrapping below zero.
    if (first >= kPageSize)
    {
        first -= kPageSize;
        Refresh();
    }
    UpdateScrollbar();
}

void BVFontView::OnScroll(float, float, float, float dy)
{
    // One page per wheel event, whatever its size; negative dy goes forward.
    if (dy < 0.0f)
        NextPage();
    else if (dy > 0.0f)
        PreviousPage();
}

bool BVFontView::OnKey(const z::Display::KeyEventData& key)
{
    // Action 0 is left unhandled for other views.
    if (key.action == 0)
        return false;
    switch (key.key)
    {
    case z::Key::UP:
    case z::Key::PAGE_UP:
        PreviousPage();
        return true;
    case z::Key::DOWN:
    case z::Key::PAGE_DOWN:
        NextPage();
        return true;
    default:
        return false;
    }
}

void BVFontView::OnLayout()
{
    if (auto* grid = dynamic_cast<z::GUILayoutGrid*>(gridView->layout))
        grid->SetRowHeight(std::round((frame.h - 5.0f * scale) / 5.0f));
}

bool BVFontView::OnScrollbar(const void*, const z::VoidEventArg&)
{
    const std::size_t pages = codePoints.size() / kPageSize;
    if (pages == 0)
        return true;
    // Example: 41 pages and position 0.25 give floor(40 * 0.25) = page 10, first 250; position 1
    // gives page 40, the last.
    const auto page = static_cast<std::uint32_t>(std::floor(float(pages - 1) * scrollbar->GetPosition()));
    // Refreshes only when the page actually changes.
    if (page * kPageSize != first)
    {
        first = page * kPageSize;
        Refresh();
    }
    return true;
}

bool BVFontView::OnPageButton(const void* sender, const bool& pressed)
{
    // The arrow buttons act on release.
    if (pressed)
        return true;
    if (sender == upButton)
        PreviousPage();
    else if (sender == downButton)
        NextPage();
    return true;
}
