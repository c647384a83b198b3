#pragma once
#include <Poco/AutoPtr.h>
#include <lua.hpp>
#include <new>
#include <string>
#include <typeinfo>
#include <utility>
#include "z_Link.h"

// How a Lua object refers to its C++ object.
struct BVLuaKind
{
    enum Type
    {
        VALUE = 0, // a copy lives inside the userdata
        POINTER,   // a plain pointer; the C++ side guarantees the object outlives the Lua value
        COUNTED,   // a Poco::AutoPtr: one reference count held while the Lua value lives
        LINK,      // a z::Link: reads null once the object is destroyed
        COUNT
    };
};

// The C++ part of every full userdata the binding creates. The userdata's __gc runs the holder's
// destructor, which drops the copy, the reference count or the link.
class BVLuaHolder
{
public:
    virtual ~BVLuaHolder() = default;
    // The object, or null (an empty link).
    virtual void* Get() = 0;
    virtual BVLuaKind::Type GetKind() const = 0;
};

template <class T>
class BVLuaValueHolder : public BVLuaHolder
{
public:
    template <class... A>
    explicit BVLuaValueHolder(A&&... arguments) : value(std::forward<A>(arguments)...)
    {
    }
    void* Get() override
    {
        return &value;
    }
    BVLuaKind::Type GetKind() const override
    {
        return BVLuaKind::VALUE;
    }

private:
    T value;
};

template <class T>
class BVLuaPointerHolder : public BVLuaHolder
{
public:
    explicit BVLuaPointerHolder(T* p) : pointer(p)
    {
    }
    void* Get() override
    {
        return pointer;
    }
    BVLuaKind::Type GetKind() const override
    {
        return BVLuaKind::POINTER;
    }

private:
    T* pointer;
};

template <class T>
class BVLuaCountedHolder : public BVLuaHolder
{
public:
    explicit BVLuaCountedHolder(const Poco::AutoPtr<T>& p) : pointer(p)
    {
    }
    void* Get() override
    {
        return pointer.get();
    }
    BVLuaKind::Type GetKind() const override
    {
        return BVLuaKind::COUNTED;
    }

private:
    Poco::AutoPtr<T> pointer;
};

template <class T>
class BVLuaLinkHolder : public BVLuaHolder
{
public:
    explicit BVLuaLinkHolder(T* p) : link(p)
    {
    }
    explicit BVLuaLinkHolder(const z::Link<T>& l) : link(l)
    {
    }
    void* Get() override
    {
        return link.Get();
    }
    BVLuaKind::Type GetKind() const override
    {
        return BVLuaKind::LINK;
    }

private:
    z::Link<T> link;
};

// A reference to an object that lives inside another one (a member handed out by reference). The
// owner's Lua value is kept alive through the userdata's environment table; once the owner
// refers to nothing (an empty link), neither does the member.
template <class T>
class BVLuaMemberHolder : public BVLuaHolder
{
public:
    BVLuaMemberHolder(T* m, BVLuaHolder* o) : member(m), owner(o)
    {
    }
    void* Get() override
    {
        return owner->Get() ? member : nullptr;
    }
    BVLuaKind::Type GetKind() const override
    {
        return BVLuaKind::POINTER;
    }

private:
    T* member;
    BVLuaHolder* owner;
};

// The metamethods a usertype can define.
struct BVLuaOperator
{
    enum Type
    {
        ADD = 0,
        SUB,
        MUL,
        DIV,
        UNM,
        EQ,
        LT,
        LE,
        TOSTRING,
        LEN,
        CONCAT,
        CALL,
        COUNT
    };
};

// Filled in by BVLuaContainer.h for the C++ types that scripts see as list objects.
template <class C>
struct BVLuaContainerTraits
{
    static constexpr bool kIsContainer = false;
};
template <class C>
struct BVLuaContainer;

// Per-state type records of the usertypes, kept in the registry, and the objects made from them.
// Each C++ type has one class table (the global scripts call to construct), tables of property
// getters and setters, optional fallbacks for unknown keys, and one metatable per BVLuaKind, made
// when the first object of that kind is pushed.
// Operators are installed per kind with their own closures, so Lua's comparisons, which need the
// same metamethod on both sides, do not mix kinds; arithmetic does.
class BVLuaUserdata
{
public:
    // The holder of the value at index when it is an object of the type (of any kind), else null.
    static BVLuaHolder* FindHolder(lua_State* state, int index, const std::type_info& type);
    // The holder of the value at index when it is an object of any usertype, else null.
    static BVLuaHolder* FindAnyHolder(lua_State* state, int index);
    // The object at index when it is a non-null object of T, else null.
    template <class T>
    static T* Find(lua_State* state, int index)
    {
        BVLuaHolder* holder = FindHolder(state, index, typeid(T));
        return holder ? static_cast<T*>(holder->Get()) : nullptr;
    }

    // Pushes the type record of the type, creating it on first use; returns true when created.
    static bool PushRecord(lua_State* state, const std::type_info& type);
    // The record of T with its members set up (container types get their list members here).
    template <class T>
    static void PushRecord(lua_State* state)
    {
        if (PushRecord(state, typeid(T)))
        {
            if constexpr (BVLuaContainerTraits<T>::kIsContainer)
                BVLuaContainer<T>::Install(state, lua_gettop(state));
        }
    }
    // The name used in messages: the registered name, or the C++ type's name before registration.
    static std::string GetName(lua_State* state, const std::type_info& type);

    // Setting up a record (at index record); each call pops the overload set (BVLuaOverloads)
    // it installs from the top of the stack.
    static void SetName(lua_State* state, int record, const std::string& name);
    static void PushClassTable(lua_State* state, int record);
    static void SetConstructor(lua_State* state, int record);
    static void SetFunction(lua_State* state, int record, const std::string& name);
    // A read-only property pops its getter; a read-write one pops the setter and then the getter.
    static void SetProperty(lua_State* state, int record, const std::string& name, bool writable);
    static void SetIndexFallback(lua_State* state, int record);
    static void SetNewIndexFallback(lua_State* state, int record);
    static void SetOperator(lua_State* state, int record, BVLuaOperator::Type op);
    // Pushes the record's metatable for objects of the kind, making it on first use.
    static void PushMetatable(lua_State* state, int record, BVLuaKind::Type kind);

    // Pushing objects; a null pointer or an empty link pushes nil.
    template <class T, class... A>
    static void PushValue(lua_State* state, A&&... arguments)
    {
        PushHolder<T, BVLuaValueHolder<T>>(state, BVLuaKind::VALUE, std::forward<A>(arguments)...);
    }
    template <class T>
    static void PushPointer(lua_State* state, T* object)
    {
        if (!object)
            return lua_pushnil(state);
        PushHolder<T, BVLuaPointerHolder<T>>(state, BVLuaKind::POINTER, object);
    }
    template <class T>
    static void PushCounted(lua_State* state, const Poco::AutoPtr<T>& object)
    {
        if (!object)
            return lua_pushnil(state);
        PushHolder<T, BVLuaCountedHolder<T>>(state, BVLuaKind::COUNTED, object);
    }
    template <class T>
    static void PushLink(lua_State* state, T* object)
    {
        if (!object)
            return lua_pushnil(state);
        PushHolder<T, BVLuaLinkHolder<T>>(state, BVLuaKind::LINK, object);
    }

    // A link reference made from a link, also when it refers to nothing any more.
    template <class T>
    static void PushLink(lua_State* state, const z::Link<T>& link)
    {
        PushHolder<T, BVLuaLinkHolder<T>>(state, BVLuaKind::LINK, link);
    }

    // A reference to part of the object at ownerIndex (an absolute index), which stays alive as
    // long as the reference; a plain reference when that value is no object of ours.
    template <class T>
    static void PushMember(lua_State* state, T* member, int ownerIndex)
    {
        BVLuaHolder* owner = FindAnyHolder(state, ownerIndex);
        if (!owner)
            return PushPointer(state, member);
        PushHolder<T, BVLuaMemberHolder<T>>(state, BVLuaKind::POINTER, member, owner);
        lua_createtable(state, 1, 0);
        lua_pushvalue(state, ownerIndex);
        lua_rawseti(state, -2, 1);
        lua_setfenv(state, -2);
    }

private:
    template <class T, class Holder, class... A>
    static void PushHolder(lua_State* state, BVLuaKind::Type kind, A&&... arguments)
    {
        // Lua 5.1 aligns userdata blocks like LUAI_USER_ALIGNMENT_T: double, void* or long.
        static_assert(alignof(Holder) <= alignof(double) || alignof(Holder) <= alignof(void*) ||
                          alignof(Holder) <= alignof(long),
                      "the object needs more alignment than Lua gives userdata");
        // Metatable first: once the holder is built nothing may fail before it has its __gc.
        PushRecord<T>(state);
        PushMetatable(state, -1, kind);
        lua_remove(state, -2);
        void* block = lua_newuserdata(state, sizeof(Holder));
        new (block) Holder(std::forward<A>(arguments)...);
        lua_insert(state, -2);
        lua_setmetatable(state, -2);
    }
};
