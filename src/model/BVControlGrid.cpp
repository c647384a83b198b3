// Layout of grids and pagers, and the exclusive behaviour of grid cells.
#include "BVControl.h"

#include "BVAppServices.h"
#include "BVDocumentHooks.h"
#include "BVGamePadMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"

#include "z_EventHandler.h"

#include <Poco/Exception.h>

#include <algorithm>

namespace
{

// Gap in frame units between cells and around the edge. With a width of 240 and 3 columns, each
// cell is (240 − 4·3)/3 = 76 wide, at x 3, 82 and 161.
constexpr float kCellSpacing = 3.0f;

// One process-wide flag: while a grid resets its cells, no exclusive handling runs again.
bool exclusiveGuard = false;

// Sets the guard for its lifetime and clears it on any exit, including an exception from a
// notified handler.
class ExclusiveScope
{
public:
    ExclusiveScope()
    {
        exclusiveGuard = true;
    }
    ~ExclusiveScope()
    {
        exclusiveGuard = false;
    }
};

void CheckCell(const Poco::AutoPtr<BVControl>& cell)
{
    if (!cell)
        throw Poco::NullPointerException("null cell in a grid");
}

// The current document when the control is in its tree: cells of a tree being built or read
// elsewhere are filed by that document when it rebuilds its routes.
BVDocumentHooks* DocumentOf(const BVControl& control)
{
    BVDocumentHooks* document = BVAppServices::Get().GetDocumentHooks();
    if (!document || !document->GetRootControl())
        return nullptr;
    // Walks up to the top of the tree and compares that control by address with the document's
    // root.
    const BVControl* top = &control;
    while (top->GetParent())
        top = top->GetParent();
    return top == document->GetRootControl().get() ? document : nullptr;
}

// All copies are made before the cell's list is touched, so a null description throws with the old
// list intact; the swap then replaces the list in one step.
template <class D>
void CopyGridMessages(const std::vector<Poco::AutoPtr<D>>& from, std::vector<Poco::AutoPtr<D>>& to)
{
    std::vector<Poco::AutoPtr<D>> copies;
    copies.reserve(from.size());
    for (const Poco::AutoPtr<D>& description : from)
    {
        if (!description)
            throw Poco::NullPointerException("null message description in a grid");
        copies.emplace_back(new D(*description));
    }
    to.swap(copies);
}

// The page frame is the pager's size minus the tab bar on the side the orientation names. With
// height 240 and a bar of 40, NORTH gives y 40 and height 200, while EAST and SOUTH only shrink
// width or height. Other orientations, or no tab bar, leave the full frame.
z::Rectangle<float> PageFrame(bool tabbar, int size, int orientation, float width, float height)
{
    z::Rectangle<float> frame(0.0f, 0.0f, width, height);
    if (!tabbar)
        return frame;
    const float bar = static_cast<float>(size);
    switch (orientation)
    {
    case z::Orientation::NORTH:
        frame.y = bar;
        frame.h = height - bar;
        break;
    case z::Orientation::EAST:
        frame.w = width - bar;
        break;
    case z::Orientation::SOUTH:
        frame.h = height - bar;
        break;
    case z::Orientation::WEST:
        frame.x = bar;
        frame.w = width - bar;
        break;
    default:
        break;
    }
    return frame;
}

}

// Types other than grid and pager only clear the flag and revise.
void BVControl::UpdateGrid()
{
    changed = false;
    if (type == BVControlType::GRID)
        LayOutGridCells();
    else if (type == BVControlType::PAGER)
        LayOutPages();
    // The layout also writes cell values in place.
    Revise();
    for (Poco::AutoPtr<BVControl>& child : children)
        if (child)
            child->Revise();
}

void BVControl::LayOutGridCells()
{
    const Poco::AutoPtr<BVControl> self(this, true);
    const auto cellType = static_cast<BVControlType::Type>(GetPropertyInt("gridType", 0));
    // Documents may hold any number here; a grid has 1 to 20 columns and rows.
    const int columns = std::clamp(GetPropertyInt("gridX", 0), 1, 20);
    const int rows = std::clamp(GetPropertyInt("gridY", 0), 1, 20);
    // gridStart picks which columns and rows are mirrored; gridOrder picks whether indexes run
    // along rows (0) or down columns.
    const int start = GetPropertyInt("gridStart", 0);
    const int order = GetPropertyInt("gridOrder", 0);
    const bool background = GetPropertyBool("background", false);
    const int orientation = GetPropertyInt("orientation", 0);
    const float cornerRadius = GetPropertyFloat("cornerRadius", 0.0f);
    const std::string scriptText = GetScript();
    z::ColorRGBA color(0.0f, 0.0f, 0.0f, 0.0f);
    GetProperty("color").GetColor(color);
    const z::Rectangle<float> frame = GetFrame();
    const size_t count = static_cast<size_t>(columns * rows);

    // Outside the editor, cells of a grid in the current document's tree are unrouted before the
    // rebuild and routed again at its end.
    BVDocumentHooks* routing = BVAppServices::Get().IsEditorActive() ? nullptr : DocumentOf(*this);
    for (const Poco::AutoPtr<BVControl>& cell : children)
    {
        CheckCell(cell);
        if (routing)
            routing->UnrouteControl(cell);
    }

    // Cells from keepCount on leave the grid: nothing that indexes messages may keep them.
    auto dropCells = [this](size_t keepCount)
    {
        // The first keepCount cells stay. The others lose their registry entries, routes, value
        // handler and parent link before they are erased.
        if (children.size() <= keepCount)
            return;
        std::vector<const BVControl*> leaving;
        for (size_t i = keepCount; i < children.size(); ++i)
        {
            CheckCell(children[i]);
            children[i]->CollectSubtree(leaving);
        }
        ForgetRegistryEntriesOf(leaving);
        // Unlike the routing above, leaving cells are unrouted even while the editor is active.
        BVDocumentHooks* anyDocument = DocumentOf(*this);
        for (size_t i = keepCount; i < children.size(); ++i)
        {
            Poco::AutoPtr<BVControl>& cell = children[i];
            if (anyDocument)
                anyDocument->UnrouteControl(cell);
            cell->valueEvent.RemoveHandler(
                z::EventHandler<BVControl, BVValueEventData>(this, &BVControl::OnGridCellValueChanged));
            cell->parent.Set(nullptr);
        }
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(keepCount), children.end());
    };

    // After these branches every cell has the grid's cell type. A new type replaces all cells, and
    // a stray type after the first cuts the grid down to its first cell.
    if (children.empty())
    {
        AddChild(CreateControl(cellType));
    }
    else if (children.front()->GetType() != cellType)
    {
        dropCells(0);
        AddChild(CreateControl(cellType));
    }
    else if (children.size() > 1 &&
             std::any_of(children.begin() + 1, children.end(),
                         [cellType](const Poco::AutoPtr<BVControl>& cell)
                         {
                             CheckCell(cell);
                             return cell->GetType() != cellType;
                         }))
    {
        dropCells(1);
    }
    // A count change keeps only the first cell and creates the rest anew, so going from 3×2 to 4×2
    // gives cell 0 plus seven new cells.
    if (children.size() != count)
    {
        dropCells(1);
        while (children.size() < count)
            AddChild(CreateControl(cellType));
    }

    Poco::AutoPtr<BVControl> first = children.front();
    CheckCell(first);
    float cellW = (frame.w - static_cast<float>(columns + 1) * kCellSpacing) / static_cast<float>(columns);
    float cellH = (frame.h - static_cast<float>(rows + 1) * kCellSpacing) / static_cast<float>(rows);
    // Square cells use the smaller of the two sizes for both, and the positions below follow that
    // size.
    if (first->IsSquare())
        cellW = cellH = std::min(cellW, cellH);

    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < columns; ++c)
        {
            // Row-major for order 0, column-major otherwise. With 3 columns and 2 rows, row 1
            // column 0 is cell 3 in row order and cell 1 in column order.
            const int i = order == 0 ? r * columns + c : c * rows + r;
            Poco::AutoPtr<BVControl> cell = children.at(static_cast<size_t>(i));
            CheckCell(cell);
            cell->SetMinimumSize(1.0f, 1.0f);
            // Cell 0 takes the grid's colour, background, orientation and corner radius; every
            // other cell then copies cell 0's whole property set.
            if (i == 0)
            {
                cell->SetProperty("color", color);
                cell->SetProperty("outline", false);
                cell->SetProperty("background", background);
                cell->SetProperty("grabFocus", false);
                cell->SetProperty("orientation", orientation);
                cell->SetProperty("cornerRadius", cornerRadius);
            }
            else
            {
                cell->properties = first->properties;
                // Copied, not set: what keeps a cell's drawn state must still see the change.
                cell->Revise();
                // All cells share one type, so at() finds each key in cell 0. Each value takes
                // cell 0's default, its pull clamped to 0–100, and its lock; the cell's own lock
                // is lifted while the default is set.
                for (auto& entry : cell->values)
                {
                    const BVValue& model = first->values.at(entry.first);
                    BVValue& value = entry.second;
                    value.locked = false;
                    value.lockedDefaultCurrent = model.lockedDefaultCurrent;
                    value.defaultPull = std::clamp(model.defaultPull, 0, 100);
                    value.Set(model, BVValue::DEFAULT, -1);
                    value.locked = model.locked;
                }
            }

            std::string name;
            // Naming 1 gives "column/row" and naming 2 gives "row/column", so column 2, row 0 is
            // "3/1" or "1/3". Any other setting numbers cells from 1 by index.
            switch (GetPropertyInt("gridNaming", 0))
            {
            case 1:
                name = std::to_string(c + 1) + "/" + std::to_string(r + 1);
                break;
            case 2:
                name = std::to_string(r + 1) + "/" + std::to_string(c + 1);
                break;
            default:
                name = std::to_string(i + 1);
                break;
            }
            cell->SetName(name);

            // gridStart 1 or 3 mirrors the columns and 2 or 3 mirrors the rows, so with 3 columns
            // and start 1, column 0 is drawn in the third slot.
            const int column = (start == 1 || start == 3) ? columns - 1 - c : c;
            const int row = (start == 2 || start == 3) ? rows - 1 - r : r;
            cell->SetFrame(z::Rectangle<float>(static_cast<float>(column) * (cellW + kCellSpacing) + kCellSpacing,
                                               static_cast<float>(row) * (cellH + kCellSpacing) + kCellSpacing, cellW,
                                               cellH));

            // Clearing first means the script is written twice, with a different value each time
            // unless the grid's script is empty.
            cell->SetProperty("script", std::string());
            cell->SetProperty("script", scriptText);

            // The grid's own descriptions serve as templates: each cell gets fresh copies of every
            // OSC, MIDI and gamepad description.
            CopyGridMessages(oscMessages, cell->oscMessages);
            CopyGridMessages(midiMessages, cell->midiMessages);
            CopyGridMessages(gamepadMessages, cell->gamepadMessages);
        }
    }

    // The cells' messages were replaced: their old receive patterns go, the new ones come.
    std::vector<const BVControl*> cells;
    // Registry entries are forgotten for all cells and their subtrees before any cell rebuilds its
    // own.
    for (const Poco::AutoPtr<BVControl>& cell : children)
        cell->CollectSubtree(cells);
    ForgetRegistryEntriesOf(cells);
    for (Poco::AutoPtr<BVControl>& cell : children)
        cell->RebuildMessageRegistries();

    routing = BVAppServices::Get().IsEditorActive() ? nullptr : DocumentOf(*this);
    if (routing)
    {
        for (const Poco::AutoPtr<BVControl>& cell : children)
            routing->RouteControl(cell);
    }
}

void BVControl::LayOutPages()
{
    const bool tabbar = GetPropertyBool("tabbar", false);
    const int size = GetPropertyInt("tabbarSize", 0);
    const float cornerRadius = GetPropertyFloat("cornerRadius", 0.0f);
    const z::Rectangle<float> frame = GetFrame();
    const z::Rectangle<float> pageFrame = PageFrame(tabbar, size, GetOrientation(), frame.w, frame.h);
    // Works on a copy of the child list; every page gets the same frame and the pager's corner
    // radius.
    std::vector<Poco::AutoPtr<BVControl>> pages = children;
    for (Poco::AutoPtr<BVControl> page : pages)
    {
        CheckCell(page);
        page->SetFrame(pageFrame);
        page->SetProperty("cornerRadius", cornerRadius);
    }
}

bool BVControl::OnGridCellValueChanged(const void* sender, const BVValueEventData& data)
{
    // A "touch" change is reported consumed and never starts exclusive handling; while a reset is
    // running, other changes pass through untouched.
    const bool consumed = data.key == "touch";
    if (exclusiveGuard || consumed)
        return consumed;
    if (!GetPropertyBool("exclusive", false))
        return false;
    // The guard keeps the notifications sent below from starting another reset.
    ExclusiveScope guard;
    const auto* cell = static_cast<const BVControl*>(sender);
    const BVControl* owner = cell ? cell->GetParent() : nullptr;
    const int index = owner ? owner->GetChildIndex(cell) : -1;
    if (index < 0)
        return false;
    // Iterates a copy of the children, and at() throws if a cell lacks the changed key. Every
    // other cell returns to its default, and only those with a nonzero direction are notified.
    std::vector<Poco::AutoPtr<BVControl>> cells = children;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        if (static_cast<int>(i) == index)
            continue;
        CheckCell(cells[i]);
        BVValue& value = cells[i]->values.at(data.key);
        value.RestoreDefault();
        if (value.GetDirection() != 0)
            cells[i]->valueEvent.Notify(cells[i].get(), BVValueEventData{data.key, data.source});
    }
    return false;
}
