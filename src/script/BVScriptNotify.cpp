#include "BVScriptNotify.h"
#include "BVAppServices.h"
#include "BVControl.h"
#include "BVDocumentHooks.h"
#include "BVLua.h"
#include "BVScript.h"
#include "BVScriptLimits.h"
#include "z_Color.h"
#include "z_Rectangle.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace
{

void Check(lua_State* sender, int index, std::vector<const void*>& path)
{
    if (lua_type(sender, index) != LUA_TTABLE)
        return;
    const void* identity = lua_topointer(sender, index);
    if (std::find(path.begin(), path.end(), identity) != path.end())
        BVLuaErrors::Raise(sender, "notify: a table that contains itself can not be copied");
    if (static_cast<int>(path.size()) >= BVScriptLimits::kMaxTableDepth)
        BVLuaErrors::Raise(sender, "notify: tables nested too deeply");
    luaL_checkstack(sender, 3, "notify: tables nested too deeply");
    path.push_back(identity);
    lua_pushnil(sender);
    while (lua_next(sender, index))
    {
        const int top = lua_gettop(sender);
        Check(sender, top - 1, path);
        Check(sender, top, path);
        lua_pop(sender, 1);
    }
    path.pop_back();
}

// The control of the current document with that identifier: the root's descendants first, then
// the root itself.
Poco::AutoPtr<BVControl> FindInDocument(const std::string& ID)
{
    BVDocumentHooks* document = BVAppServices::Get().GetDocumentHooks();
    if (!document || !document->GetRootControl())
        return nullptr;
    const Poco::AutoPtr<BVControl>& root = document->GetRootControl();
    Poco::AutoPtr<BVControl> found = root->FindByID(ID, true);
    if (!found && root->GetID() == ID)
        found = root;
    return found;
}

class Copier
{
public:
    // seen: where the receiver's table of the copies made so far sits on its stack.
    Copier(lua_State* receiver, lua_State* sender, int seen) : receiver(receiver), sender(sender), seen(seen)
    {
    }

    // Pushes the copy on the receiver's stack (nil when there is none).
    void Push(int index)
    {
        luaL_checkstack(receiver, 4, "notify: tables nested too deeply");
        switch (lua_type(sender, index))
        {
        case LUA_TBOOLEAN:
            lua_pushboolean(receiver, lua_toboolean(sender, index));
            return;
        case LUA_TNUMBER:
            lua_pushnumber(receiver, lua_tonumber(sender, index));
            return;
        case LUA_TSTRING:
        {
            size_t length = 0;
            const char* text = lua_tolstring(sender, index, &length);
            lua_pushlstring(receiver, text, length);
            return;
        }
        case LUA_TTABLE:
            return PushTable(index);
        case LUA_TUSERDATA:
            return PushObject(index);
        default:
            lua_pushnil(receiver);
            return;
        }
    }

private:
    void PushTable(int index)
    {
        // A table met twice (not through itself: that was refused) is copied once and shared.
        const void* identity = lua_topointer(sender, index);
        auto known = copies.find(identity);
        if (known != copies.end())
        {
            lua_rawgeti(receiver, seen, known->second);
            return;
        }
        lua_newtable(receiver);
        lua_pushvalue(receiver, -1);
        const int slot = static_cast<int>(copies.size()) + 1;
        lua_rawseti(receiver, seen, slot);
        copies.emplace(identity, slot);

        lua_pushnil(sender);
        while (lua_next(sender, index))
        {
            const int top = lua_gettop(sender);
            Push(top - 1);
            // A key without a copy, or NaN, can not index a table: the pair is left out.
            if (lua_isnil(receiver, -1) || (lua_type(receiver, -1) == LUA_TNUMBER && std::isnan(lua_tonumber(receiver, -1))))
            {
                lua_pop(receiver, 1);
                lua_pop(sender, 1);
                continue;
            }
            Push(top);
            lua_settable(receiver, -3);
            lua_pop(sender, 1);
        }
    }

    void PushObject(int index)
    {
        if (const z::ColorRGBA* color = BVLuaUserdata::Find<z::ColorRGBA>(sender, index))
            return BVLuaUserdata::PushValue<z::ColorRGBA>(receiver, *color);
        if (const z::Rectangle<float>* rectangle = BVLuaUserdata::Find<z::Rectangle<float>>(sender, index))
            return BVLuaUserdata::PushValue<z::Rectangle<float>>(receiver, *rectangle);
        if (const glm::vec2* v2 = BVLuaUserdata::Find<glm::vec2>(sender, index))
            return BVLuaUserdata::PushValue<glm::vec2>(receiver, *v2);
        if (const glm::vec3* v3 = BVLuaUserdata::Find<glm::vec3>(sender, index))
            return BVLuaUserdata::PushValue<glm::vec3>(receiver, *v3);
        if (const glm::vec4* v4 = BVLuaUserdata::Find<glm::vec4>(sender, index))
            return BVLuaUserdata::PushValue<glm::vec4>(receiver, *v4);
        if (const BVControl* control = BVLuaUserdata::Find<BVControl>(sender, index))
            return BVLuaUserdata::PushCounted(receiver, FindInDocument(control->GetID()));
        lua_pushnil(receiver);
    }

    lua_State* receiver;
    lua_State* sender;
    int seen;
    std::unordered_map<const void*, int> copies;
};

struct CopyCall
{
    lua_State* sender;
    int index;
};

int CopyProtected(lua_State* receiver)
{
    const CopyCall* call = static_cast<const CopyCall*>(lua_touserdata(receiver, 1));
    lua_settop(receiver, 0);
    lua_newtable(receiver);
    Copier copier(receiver, call->sender, 1);
    copier.Push(call->index);
    lua_setfield(receiver, LUA_REGISTRYINDEX, "BVScriptNotify.copy");
    return 0;
}

}

void BVScriptNotify::CheckCopyable(lua_State* sender, int index)
{
    std::vector<const void*> path;
    Check(sender, index < 0 ? lua_gettop(sender) + index + 1 : index, path);
}

BVLuaRef BVScriptNotify::CopyLuaValue(lua_State* receiver, lua_State* sender, int index)
{
    CopyCall call{sender, index < 0 ? lua_gettop(sender) + index + 1 : index};
    const int senderTop = lua_gettop(sender);
    if (lua_cpcall(receiver, &CopyProtected, &call) != 0)
    {
        lua_pop(receiver, 1);
        lua_settop(sender, senderTop);
        return BVLuaRef();
    }
    lua_settop(sender, senderTop);
    lua_getfield(receiver, LUA_REGISTRYINDEX, "BVScriptNotify.copy");
    lua_pushnil(receiver);
    lua_setfield(receiver, LUA_REGISTRYINDEX, "BVScriptNotify.copy");
    return BVLuaRef(receiver);
}

void BVScriptNotify::Notify(BVControl& receiver, lua_State* sender, const std::string& key, int valueIndex)
{
    BVScript& script = receiver.GetScriptObject();
    if (!script.HasCallback(BVScriptCallback::ON_RECEIVE_NOTIFY))
        return;
    // A script notifying its own control: the sender runs in the receiver's state or one of its
    // threads, which share one registry.
    lua_State* state = script.GetLuaState()->GetState();
    if (lua_topointer(sender, LUA_REGISTRYINDEX) == lua_topointer(state, LUA_REGISTRYINDEX))
        return;

    if (valueIndex == 0 || lua_isnoneornil(sender, valueIndex))
    {
        script.CallNotify(BVScriptCallback::ON_RECEIVE_NOTIFY, key);
        return;
    }
    CheckCopyable(sender, valueIndex);
    // The copy walks the sender's tables from inside the receiver's protected call, where no
    // error may arise in the sender: make room for the deepest walk first.
    luaL_checkstack(sender, 3 * BVScriptLimits::kMaxTableDepth + 8, "notify: tables nested too deeply");
    // Copied onto the receiver's stack as the call is made: a reference held across the call
    // would outlive the state, which an error that stops the receiver closes.
    script.CallWithArguments(BVScriptCallback::ON_RECEIVE_NOTIFY,
                             [&](lua_State* s)
                             {
                                 lua_pushlstring(s, key.data(), key.size());
                                 CopyLuaValue(s, sender, valueIndex).Push(s);
                                 return 2;
                             });
}
