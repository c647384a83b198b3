// The per-frame step of a control tree, the start of its scripts and the pointers scripts read.
#include "BVControl.h"

#include "BVAppServices.h"
#include "BVControlPointers.h"
#include "BVLua.h"
#include "BVScript.h"
#include "BVScriptAccess.h"

#include <Poco/Exception.h>

#include <algorithm>

namespace
{

// Event numbers passed to the control's script in its Call and CallWithKey.
constexpr int kInit = 0;
constexpr int kUpdate = 1;
constexpr int kOnValueChanged = 3;

// Scripts may change the tree while it is walked; walk a copy of each children list.
std::vector<Poco::AutoPtr<BVControl>> ChildrenSnapshot(const BVControl& control)
{
    // The copy is checked for null children before anyone walks it, so a broken list throws up
    // front.
    std::vector<Poco::AutoPtr<BVControl>> children = control.GetChildren();
    for (const Poco::AutoPtr<BVControl>& child : children)
    {
        if (!child)
            throw Poco::NullPointerException("null child in a control");
    }
    return children;
}

// Sets a field on the table just below the pushed number, which pops the number and leaves the
// table on top.
void SetNumberField(lua_State* state, const char* name, double number)
{
    lua_pushnumber(state, number);
    lua_setfield(state, -2, name);
}

}

void BVControl::Update()
{
    // The extra reference keeps this control alive while its scripts run, even if a script removes
    // it from the tree.
    const Poco::AutoPtr<BVControl> self(this, true);
    // Default pulls are applied only while no pointer is on the control. Each value that changed
    // goes to the script's onValueChanged; when the script doesn't handle it, valueEvent is raised
    // instead.
    if (pointerCount == 0)
    {
        for (auto& entry : values)
        {
            if (!entry.second.ApplyDefaultPull())
                continue;
            const std::string key = entry.first;
            if (!script->CallWithKey(kOnValueChanged, key, BVValueSource::SCRIPT))
                valueEvent.Notify(this, BVValueEventData{key, BVValueSource::SCRIPT});
        }
    }
    // The control's own script runs before its children's, so parents update first.
    script->Call(kUpdate);
    for (Poco::AutoPtr<BVControl>& child : ChildrenSnapshot(*this))
        child->Update();
}

// Every changed script in the subtree is recompiled before any init runs. The init calls then go
// top-down, so each one sees the whole subtree compiled.
void BVControl::InitScripts()
{
    const Poco::AutoPtr<BVControl> self(this, true);
    if (script->IsChanged())
        script->Recompile(true);
    for (Poco::AutoPtr<BVControl>& child : ChildrenSnapshot(*this))
        child->RecompileFlaggedScripts();
    script->Call(kInit);
    for (Poco::AutoPtr<BVControl>& child : ChildrenSnapshot(*this))
        child->InitChildScripts();
}

void BVControl::RecompileFlaggedScripts()
{
    if (script->IsChanged())
        script->Recompile(true);
    for (Poco::AutoPtr<BVControl>& child : ChildrenSnapshot(*this))
        child->RecompileFlaggedScripts();
}

void BVControl::InitChildScripts()
{
    script->Call(kInit);
    for (Poco::AutoPtr<BVControl>& child : ChildrenSnapshot(*this))
        child->InitChildScripts();
}

// Always returns one table, which stays empty when the control has no pointer records.
BVLuaResults BVControl::GetScriptPointers(lua_State* state) const
{
    lua_newtable(state);
    BVAppServices& services = BVAppServices::Get();
    const BVControlPointers* records = services.FindControlPointers(*this);
    if (!records)
        return {1};
    // The three lists are joined as began, held, ended, each newest first, and then reversed.
    // Scripts therefore get ended records first, each list from oldest to newest.
    std::vector<z::Pointer> all;
    for (const std::vector<z::Pointer>& list : records->lists)
        all.insert(all.end(), list.begin(), list.end());
    std::reverse(all.begin(), all.end());
    const z::Rectangle<float> frame = GetFrame();
    int position = 1;
    for (const z::Pointer& record : all)
    {
        lua_newtable(state);
        SetNumberField(state, "ID", record.id);
        // Records are in the parent's coordinates; subtracting the frame origin makes them
        // relative to this control.
        SetNumberField(state, "x", record.x - frame.x);
        SetNumberField(state, "y", record.y - frame.y);
        SetNumberField(state, "state", ScriptPointerState(record.state));
        SetNumberField(state, "created", services.GetPointerAssignTime(record.id));
        SetNumberField(state, "modified", record.time);
        // Records are stored at 1-based positions, as Lua arrays expect.
        lua_rawseti(state, -2, position++);
    }
    return {1};
}
