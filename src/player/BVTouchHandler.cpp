/*
 * Turns one frame's pointer records into control input. ProcessPointers finds the grids touched
 * directly or through a cell, picks one pointer for each control that is not a grid with
 * SelectPointer, and passes it to ProcessControl. ProcessControl offers the pointer to the
 * script's onPointer and otherwise runs the built-in behaviour of the control's type. The value
 * "touch" carries pointer counts and is written around that work. The grids map is scratch state
 * rebuilt on every call, and the one instance is created under a mutex and deleted when statics
 * are destroyed.
 */
#include "BVTouchHandler.h"

#include "BVControl.h"
#include "BVLua.h"
#include "BVScript.h"
#include "BVScriptAccess.h"

#include <Poco/Exception.h>
#include <Poco/Mutex.h>

#include <memory>

struct BVTouchHandlerHolder
{
    ~BVTouchHandlerHolder()
    {
        delete instance;
    }

    Poco::Mutex mutex;
    BVTouchHandler* instance = nullptr;
};

namespace
{

// Pushes value, then stores it under name in the table just below it on the stack, which leaves
// the table on top again.
void SetNumberField(lua_State* state, const char* name, double value)
{
    lua_pushnumber(state, value);
    lua_setfield(state, -2, name);
}

}

BVTouchHandler* BVTouchHandler::GetInstance()
{
    static BVTouchHandlerHolder holder;
    Poco::Mutex::ScopedLock lock(holder.mutex);
    if (!holder.instance)
        holder.instance = new BVTouchHandler();
    return holder.instance;
}

// The grid's own pointers plus those of each direct child cell; a null cell throws
// NullPointerException and is not skipped.
int BVTouchHandler::CountGridPointers(const BVControl& grid)
{
    int count = grid.GetPointerCount();
    for (const Poco::AutoPtr<BVControl>& cell : grid.GetChildren())
    {
        if (!cell)
            throw Poco::NullPointerException("A grid holds an empty cell.");
        count += cell->GetPointerCount();
    }
    return count;
}

void BVTouchHandler::ProcessPointers(const BVControlPointerMap& controlPointers, const BVControlSurfaceView& view)
{
    // Cleared on each call so grids from earlier frames are not counted again.
    grids.clear();
    for (const auto& [control, records] : controlPointers)
    {
        // A control inside a grid adds its parent, so a touched cell refreshes the grid's count
        // even when the grid has no record of its own.
        if (control->GetType() == BVControlType::GRID)
            grids.emplace(control, 0);
        else if (BVControl* parent = control->GetParent(); parent && parent->GetType() == BVControlType::GRID)
            grids.emplace(parent, 0);
    }
    for (auto& [grid, count] : grids)
    {
        count = CountGridPointers(*grid);
        // Before dispatch only a nonzero count is written, so the cells' behaviours see the grid
        // as touched.
        if (count != 0)
            grid->SetValue("touch", count, 0);
    }
    for (const auto& [control, records] : controlPointers)
    {
        if (control->GetType() == BVControlType::GRID)
            continue;
        const z::Pointer& record = SelectPointer(*control, records);
        ProcessControl(control, record, view.GetPointerAssignTime(record.id));
    }
    // Counted again after dispatch and always written, so a grid whose last pointer has left reads
    // 0.
    for (auto& [grid, count] : grids)
    {
        count = CountGridPointers(*grid);
        grid->SetValue("touch", count, 0);
    }
}

const z::Pointer& BVTouchHandler::SelectPointer(const BVControl& control, const BVControlPointers& records)
{
    // With priority 0 a held pointer beats one that began this frame, and the oldest of the chosen
    // list wins.
    const std::vector<z::Pointer>& began = records.lists[BVControlPointers::BEGAN];
    const std::vector<z::Pointer>& held = records.lists[BVControlPointers::HELD];
    const std::vector<z::Pointer>& ended = records.lists[BVControlPointers::ENDED];
    // The lists run newest first: the oldest pointer is the last one.
    if (control.GetPropertyInt("pointerPriority", 0) == 0)
        return !held.empty() ? held.back() : !began.empty() ? began.back() : ended.back();
    // Otherwise the newest pointer wins, taken from began first, then held, then ended.
    return !began.empty() ? began.front() : !held.empty() ? held.front() : ended.front();
}

void BVTouchHandler::ProcessControl(BVControl* control, const z::Pointer& record, double created)
{
    BVScript& script = control->GetScriptObject();
    if (script.HasCallback(BVScriptCallback::ON_POINTER))
    {
        const z::Rectangle<float> frame = control->GetFrame();
        // The script gets a list of one pointer table, with x and y relative to the frame's
        // origin: a record at x 150 on a frame at x 100 reads 50.
        const bool consumed = script.CallWithArguments(BVScriptCallback::ON_POINTER, [&](lua_State* state) {
            lua_createtable(state, 1, 0);
            lua_createtable(state, 0, 6);
            SetNumberField(state, "ID", record.id);
            SetNumberField(state, "x", record.x - frame.x);
            SetNumberField(state, "y", record.y - frame.y);
            SetNumberField(state, "state", ScriptPointerState(record.state));
            SetNumberField(state, "created", created);
            SetNumberField(state, "modified", record.time);
            lua_rawseti(state, -2, 1);
            return 1;
        });
        // A consumed pointer leaves "touch" and the built-in behaviour untouched.
        if (consumed)
            return;
    }
    // Written before the behaviour so that it reads the current count; the write after the switch
    // also records zero.
    if (control->GetPointerCount() != 0)
        control->SetValue("touch", control->GetPointerCount(), 0);
    switch (control->GetType())
    {
    case BVControlType::BUTTON: TouchButton(control, record); break;
    case BVControlType::FADER: TouchFader(control, record); break;
    case BVControlType::XY: TouchXY(control, record); break;
    case BVControlType::RADIAL: TouchRadial(control, record); break;
    case BVControlType::ENCODER: TouchEncoder(control, record); break;
    case BVControlType::RADAR: TouchRadar(control, record); break;
    case BVControlType::RADIO: TouchRadio(control, record); break;
    case BVControlType::PAGER: TouchPager(control, record); break;
    default: break;
    }
    control->SetValue("touch", control->GetPointerCount(), 0);
}
