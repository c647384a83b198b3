#include "BVLuaUserdata.h"
#include "BVLuaErrors.h"
#include "BVLuaOverloads.h"
#include "BVLuaState.h"
#include <cxxabi.h>
#include <cstdlib>

namespace
{

// Registry keys: type name -> record, and metatable -> std::type_info of its type.
const char* const kTypesKey = "bvlua.types";
const char* const kMetatablesKey = "bvlua.metatables";

// Fields of a record besides the metatables at 1 to BVLuaKind::COUNT.
const char* const kClassField = "class";
const char* const kGettersField = "getters";
const char* const kSettersField = "setters";
const char* const kIndexField = "index";
const char* const kNewIndexField = "newindex";
const char* const kNameField = "name";

const char* const kEventNames[BVLuaOperator::COUNT] = {"__add", "__sub", "__mul",      "__div", "__unm",    "__eq",
                                                         "__lt",  "__le",  "__tostring", "__len", "__concat", "__call"};

// Pushes the registry table under key, creating it on first use.
void PushRegistryTable(lua_State* state, const char* key)
{
    lua_getfield(state, LUA_REGISTRYINDEX, key);
    if (!lua_isnil(state, -1))
        return;
    lua_pop(state, 1);
    lua_newtable(state);
    lua_pushvalue(state, -1);
    lua_setfield(state, LUA_REGISTRYINDEX, key);
}

std::string Demangle(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : type.name();
    std::free(name);
    return result;
}

int Absolute(lua_State* state, int index)
{
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(state) + index + 1;
}

// Calls the overload set at the top of the stack (removing it) with the arguments from 1 on.
int CallSet(lua_State* state)
{
    const BVLuaOverloads* set = BVLuaOverloads::At(state, -1);
    lua_pop(state, 1); // the record still references the set, so it stays alive
    return set->Call(state, 1);
}

int CollectUserdata(lua_State* state)
{
    static_cast<BVLuaHolder*>(lua_touserdata(state, 1))->~BVLuaHolder();
    // Without its metatable the block is no object of ours any more, should anything still see it.
    lua_pushnil(state);
    lua_setmetatable(state, 1);
    return 0;
}

// __index(object, key): a property, then a member of the class table, then the fallback.
int Index(lua_State* state)
{
    return BVLuaErrors::Guard(state, [state] {
        const int record = lua_upvalueindex(1);
        if (lua_type(state, 2) == LUA_TSTRING)
        {
            lua_getfield(state, record, kGettersField);
            lua_pushvalue(state, 2);
            lua_rawget(state, -2);
            if (!lua_isnil(state, -1))
            {
                lua_replace(state, 2); // object, getter
                lua_settop(state, 2);
                return CallSet(state);
            }
            lua_pop(state, 2);
            lua_getfield(state, record, kClassField);
            lua_pushvalue(state, 2);
            lua_rawget(state, -2);
            if (!lua_isnil(state, -1))
                return 1;
            lua_pop(state, 2);
        }
        lua_getfield(state, record, kIndexField);
        if (lua_isnil(state, -1))
            return 1;
        return CallSet(state);
    });
}

// __newindex(object, key, value): a property's setter, then the fallback.
int NewIndex(lua_State* state)
{
    return BVLuaErrors::Guard(state, [state] {
        const int record = lua_upvalueindex(1);
        lua_settop(state, 3);
        if (lua_type(state, 2) == LUA_TSTRING)
        {
            lua_getfield(state, record, kSettersField);
            lua_pushvalue(state, 2);
            lua_rawget(state, -2);
            if (lua_type(state, -1) == LUA_TBOOLEAN)
                BVLuaErrors::Raise(state, BVLuaErrors::kReadOnly);
            if (!lua_isnil(state, -1))
            {
                lua_replace(state, 2); // object, setter, value
                lua_pop(state, 1);
                lua_pushvalue(state, 2);
                lua_remove(state, 2); // object, value, setter
                CallSet(state);
                return 0;
            }
            lua_pop(state, 2);
            lua_getfield(state, record, kClassField);
            lua_pushvalue(state, 2);
            lua_rawget(state, -2);
            if (!lua_isnil(state, -1))
                BVLuaErrors::Raise(state, BVLuaErrors::kReadOnly);
            lua_pop(state, 2);
        }
        lua_getfield(state, record, kNewIndexField);
        if (lua_isnil(state, -1))
            BVLuaErrors::Raise(state, BVLuaErrors::kNoNewIndex);
        CallSet(state);
        return 0;
    });
}

// The default __eq: the same C++ object, whatever kinds refer to it.
int SameObject(lua_State* state)
{
    BVLuaHolder* a = static_cast<BVLuaHolder*>(lua_touserdata(state, 1));
    BVLuaHolder* b = static_cast<BVLuaHolder*>(lua_touserdata(state, 2));
    lua_pushboolean(state, a && b && a->Get() == b->Get());
    return 1;
}

// A metamethod: upvalue 1 is the overload set, upvalue 2 true for the unary ones (Lua 5.1 passes
// them the operand twice, or with nil).
int Operator(lua_State* state)
{
    if (lua_toboolean(state, lua_upvalueindex(2)))
        lua_settop(state, 1);
    const BVLuaOverloads* set = BVLuaOverloads::At(state, lua_upvalueindex(1));
    return BVLuaErrors::Guard(state, [&] { return set->Call(state, 1); });
}

// The class table's __call: upvalue 1 is the constructor set; the class table comes first.
int Construct(lua_State* state)
{
    const BVLuaOverloads* set = BVLuaOverloads::At(state, lua_upvalueindex(1));
    return BVLuaErrors::Guard(state, [&] { return set->Call(state, 2); });
}

const char* const kTypeField = "type";
const char* const kSameObjectField = "same";
const char* const kOperatorsField = "operators";

void CreateRecord(lua_State* state, const std::type_info& type)
{
    lua_createtable(state, 0, 6);
    const int record = lua_gettop(state);
    lua_newtable(state);
    lua_setfield(state, record, kClassField);
    lua_newtable(state);
    lua_setfield(state, record, kGettersField);
    lua_newtable(state);
    lua_setfield(state, record, kSettersField);
    const std::string name = Demangle(type);
    lua_pushlstring(state, name.data(), name.size());
    lua_setfield(state, record, kNameField);
    lua_pushlightuserdata(state, const_cast<std::type_info*>(&type));
    lua_setfield(state, record, kTypeField);
}

// The metatable of one kind of reference, made the first time an object of that kind is pushed:
// most types are only ever seen through one or two kinds in a script.
void PushKindMetatable(lua_State* state, int record, int kind)
{
    record = Absolute(state, record);
    lua_rawgeti(state, record, kind + 1);
    if (!lua_isnil(state, -1))
        return;
    lua_pop(state, 1);
    lua_createtable(state, 0, 4);
    const int metatable = lua_gettop(state);
    lua_pushcfunction(state, CollectUserdata);
    lua_setfield(state, metatable, "__gc");
    lua_pushvalue(state, record);
    lua_pushcclosure(state, Index, 1);
    lua_setfield(state, metatable, "__index");
    lua_pushvalue(state, record);
    lua_pushcclosure(state, NewIndex, 1);
    lua_setfield(state, metatable, "__newindex");
    // One default __eq for every kind: the same object is equal whatever refers to it.
    lua_getfield(state, record, kSameObjectField);
    if (lua_isnil(state, -1))
    {
        lua_pop(state, 1);
        lua_pushcfunction(state, SameObject);
        lua_pushvalue(state, -1);
        lua_setfield(state, record, kSameObjectField);
    }
    lua_setfield(state, metatable, "__eq");
    lua_getfield(state, record, kOperatorsField);
    if (lua_istable(state, -1))
    {
        lua_pushnil(state);
        while (lua_next(state, -2))
        {
            // A closure of its own per kind: Lua compares only operands with the same metamethod.
            lua_rawgeti(state, -1, 1);
            lua_rawgeti(state, -2, 2);
            lua_pushcclosure(state, Operator, 2);
            lua_pushvalue(state, -3);
            lua_insert(state, -2);
            lua_rawset(state, metatable);
            lua_pop(state, 1);
        }
    }
    lua_pop(state, 1);
    PushRegistryTable(state, kMetatablesKey);
    lua_pushvalue(state, metatable);
    lua_getfield(state, record, kTypeField);
    lua_rawset(state, -3);
    lua_pop(state, 1);
    lua_pushvalue(state, metatable);
    lua_rawseti(state, record, kind + 1);
}

}

namespace
{

// The C++ type registered for the userdata's metatable, or null when the value is not one of
// our objects.
const std::type_info* RegisteredType(lua_State* state, int index)
{
    if (lua_type(state, index) != LUA_TUSERDATA || !lua_getmetatable(state, index))
        return nullptr;
    lua_getfield(state, LUA_REGISTRYINDEX, kMetatablesKey);
    if (lua_isnil(state, -1))
    {
        lua_pop(state, 2);
        return nullptr;
    }
    lua_insert(state, -2);
    lua_rawget(state, -2);
    const std::type_info* found = static_cast<const std::type_info*>(lua_touserdata(state, -1));
    lua_pop(state, 2);
    return found;
}

}

BVLuaHolder* BVLuaUserdata::FindAnyHolder(lua_State* state, int index)
{
    if (!RegisteredType(state, index))
        return nullptr;
    return static_cast<BVLuaHolder*>(lua_touserdata(state, index));
}

BVLuaHolder* BVLuaUserdata::FindHolder(lua_State* state, int index, const std::type_info& type)
{
    const std::type_info* found = RegisteredType(state, index);
    if (!found || *found != type)
        return nullptr;
    return static_cast<BVLuaHolder*>(lua_touserdata(state, index));
}

bool BVLuaUserdata::PushRecord(lua_State* state, const std::type_info& type)
{
    PushRegistryTable(state, kTypesKey);
    lua_getfield(state, -1, type.name());
    if (!lua_isnil(state, -1))
    {
        lua_remove(state, -2);
        return false;
    }
    lua_pop(state, 1);
    CreateRecord(state, type);
    lua_pushvalue(state, -1);
    lua_setfield(state, -3, type.name());
    lua_remove(state, -2);
    // A class declared lazily gets its members now, before anything uses the record.
    BVLuaState::InstallLazyType(state, type);
    return true;
}

std::string BVLuaUserdata::GetName(lua_State* state, const std::type_info& type)
{
    PushRecord(state, type);
    lua_getfield(state, -1, kNameField);
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    std::string name(text, length);
    lua_pop(state, 2);
    return name;
}

void BVLuaUserdata::SetName(lua_State* state, int record, const std::string& name)
{
    record = Absolute(state, record);
    lua_pushlstring(state, name.data(), name.size());
    lua_setfield(state, record, kNameField);
}

void BVLuaUserdata::PushClassTable(lua_State* state, int record)
{
    lua_getfield(state, record, kClassField);
}

void BVLuaUserdata::SetConstructor(lua_State* state, int record)
{
    record = Absolute(state, record);
    lua_getfield(state, record, kClassField);
    if (!lua_getmetatable(state, -1))
    {
        lua_newtable(state);
        lua_pushvalue(state, -1);
        lua_setmetatable(state, -3);
    }
    lua_pushvalue(state, -3);
    lua_pushcclosure(state, Construct, 1);
    lua_setfield(state, -2, "__call");
    lua_pop(state, 3);
}

void BVLuaUserdata::SetFunction(lua_State* state, int record, const std::string& name)
{
    record = Absolute(state, record);
    BVLuaOverloads::MakeFunction(state);
    lua_getfield(state, record, kClassField);
    lua_insert(state, -2);
    lua_setfield(state, -2, name.c_str());
    lua_pop(state, 1);
}

void BVLuaUserdata::SetProperty(lua_State* state, int record, const std::string& name, bool writable)
{
    record = Absolute(state, record);
    lua_getfield(state, record, kSettersField);
    if (writable)
        lua_insert(state, -2);
    else
        lua_pushboolean(state, 0); // marks the property read-only
    lua_setfield(state, -2, name.c_str());
    lua_pop(state, 1);
    lua_getfield(state, record, kGettersField);
    lua_insert(state, -2);
    lua_setfield(state, -2, name.c_str());
    lua_pop(state, 1);
}

void BVLuaUserdata::SetIndexFallback(lua_State* state, int record)
{
    lua_setfield(state, Absolute(state, record), kIndexField);
}

void BVLuaUserdata::SetNewIndexFallback(lua_State* state, int record)
{
    lua_setfield(state, Absolute(state, record), kNewIndexField);
}

void BVLuaUserdata::PushMetatable(lua_State* state, int record, BVLuaKind::Type kind)
{
    PushKindMetatable(state, record, kind);
}

void BVLuaUserdata::SetOperator(lua_State* state, int record, BVLuaOperator::Type op)
{
    record = Absolute(state, record);
    const bool unary = op == BVLuaOperator::UNM || op == BVLuaOperator::LEN;
    // Kept as {set, unary} under the event name for the metatables made later; the metatables
    // that exist already get their closures now.
    lua_getfield(state, record, kOperatorsField);
    if (lua_isnil(state, -1))
    {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_pushvalue(state, -1);
        lua_setfield(state, record, kOperatorsField);
    }
    lua_createtable(state, 2, 0);
    lua_pushvalue(state, -3);
    lua_rawseti(state, -2, 1);
    lua_pushboolean(state, unary);
    lua_rawseti(state, -2, 2);
    lua_setfield(state, -2, kEventNames[op]);
    lua_pop(state, 1);
    for (int kind = 0; kind < BVLuaKind::COUNT; ++kind)
    {
        lua_rawgeti(state, record, kind + 1);
        if (lua_istable(state, -1))
        {
            lua_pushvalue(state, -2);
            lua_pushboolean(state, unary);
            lua_pushcclosure(state, Operator, 2);
            lua_setfield(state, -2, kEventNames[op]);
        }
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
}
