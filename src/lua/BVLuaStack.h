#pragma once
#include "BVLuaUserdata.h"
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

// A parameter that takes any Lua value, nil included: the value's place on the stack during the
// call. It is valid only until the bound function returns.
struct BVLuaAny
{
    lua_State* state;
    int index;

    int GetType() const
    {
        return lua_type(state, index);
    }
    bool IsNil() const
    {
        return lua_isnoneornil(state, index);
    }
    void Push() const
    {
        lua_pushvalue(state, index);
    }
};

// The result of a bound function that pushed its results itself: how many it pushed.
struct BVLuaResults
{
    int count;
};

// True when a Lua number is a whole number that an integer parameter can take.
inline bool BVLuaIsWhole(lua_Number n)
{
    return std::isfinite(n) && n == std::trunc(n) && n >= -9223372036854775808.0 && n < 9223372036854775808.0;
}

template <class T>
struct BVLuaIsAutoPtr : std::false_type
{
};
template <class T>
struct BVLuaIsAutoPtr<Poco::AutoPtr<T>> : std::true_type
{
    using Object = T;
};
template <class T>
struct BVLuaIsLink : std::false_type
{
};
template <class T>
struct BVLuaIsLink<z::Link<T>> : std::true_type
{
};
template <class T>
struct BVLuaIsOptional : std::false_type
{
};
template <class T>
struct BVLuaIsOptional<std::optional<T>> : std::true_type
{
};
template <class T>
struct BVLuaIsReferenceWrapper : std::false_type
{
};
template <class T>
struct BVLuaIsReferenceWrapper<std::reference_wrapper<T>> : std::true_type
{
};

// Class types that scripts see as usertype objects (everything that is not a value of its own).
template <class T>
concept BVLuaUsertypeClass = std::is_class_v<T> && !std::is_same_v<T, std::string> &&
                             !std::is_same_v<T, std::string_view> && !std::is_same_v<T, BVLuaAny> &&
                             !std::is_same_v<T, BVLuaResults> && !BVLuaIsAutoPtr<T>::value &&
                             !BVLuaIsLink<T>::value && !BVLuaIsOptional<T>::value &&
                             !BVLuaIsReferenceWrapper<T>::value;

// Reading a parameter of type P from the stack: Check decides whether the Lua value matches (the
// rules overloads are chosen by), Get converts a value that matched. kCount is the number of Lua
// arguments P takes (the calling state takes none).
template <class P>
struct BVLuaArg;

template <class P>
    requires std::is_same_v<std::remove_cvref_t<P>, bool>
struct BVLuaArg<P>
{
    static constexpr int kCount = 1;
    static bool Check(lua_State* state, int index)
    {
        return lua_type(state, index) == LUA_TBOOLEAN;
    }
    static bool Get(lua_State* state, int index)
    {
        return lua_toboolean(state, index) != 0;
    }
};

template <class P>
    requires(std::is_integral_v<std::remove_cvref_t<P>> && !std::is_same_v<std::remove_cvref_t<P>, bool>)
struct BVLuaArg<P>
{
    using Integer = std::remove_cvref_t<P>;
    static constexpr int kCount = 1;
    static bool Check(lua_State* state, int index)
    {
        return lua_type(state, index) == LUA_TNUMBER && BVLuaIsWhole(lua_tonumber(state, index));
    }
    static Integer Get(lua_State* state, int index)
    {
        return static_cast<Integer>(static_cast<std::int64_t>(lua_tonumber(state, index)));
    }
};

template <class P>
    requires std::is_floating_point_v<std::remove_cvref_t<P>>
struct BVLuaArg<P>
{
    static constexpr int kCount = 1;
    static bool Check(lua_State* state, int index)
    {
        return lua_type(state, index) == LUA_TNUMBER;
    }
    static std::remove_cvref_t<P> Get(lua_State* state, int index)
    {
        return static_cast<std::remove_cvref_t<P>>(lua_tonumber(state, index));
    }
};

// An enumeration takes any number; one that is not whole is read as 0.
template <class P>
    requires std::is_enum_v<std::remove_cvref_t<P>>
struct BVLuaArg<P>
{
    using Enum = std::remove_cvref_t<P>;
    static constexpr int kCount = 1;
    static bool Check(lua_State* state, int index)
    {
        return lua_type(state, index) == LUA_TNUMBER;
    }
    static Enum Get(lua_State* state, int index)
    {
        const lua_Number n = lua_tonumber(state, index);
        return static_cast<Enum>(BVLuaIsWhole(n) ? static_cast<std::int64_t>(n) : 0);
    }
};

template <class P>
    requires std::is_same_v<std::remove_cvref_t<P>, std::string>
struct BVLuaArg<P>
{
    static constexpr int kCount = 1;
    static bool Check(lua_State* state, int index)
    {
        return lua_type(state, index) == LUA_TSTRING;
    }
    static std::string Get(lua_State* state, int index)
    {
        size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        return std::string(text, length);
    }
};

template <class P>
    requires std::is_same_v<std::remove_cvref_t<P>, BVLuaAny>
struct BVLuaArg<P>
{
    static constexpr int kCount = 1;
    static bool Check(lua_State*, int)
    {
        return true;
    }
    static BVLuaAny Get(lua_State* state, int index)
    {
        return BVLuaAny{state, index};
    }
};

// The calling Lua state, handed to the function without taking an argument.
template <>
struct BVLuaArg<lua_State*>
{
    static constexpr int kCount = 0;
    static bool Check(lua_State*, int)
    {
        return true;
    }
    static lua_State* Get(lua_State* state, int)
    {
        return state;
    }
};

// A usertype parameter (by reference, by value or by pointer) takes only a non-null object of
// that usertype, of any kind.
template <class P>
    requires BVLuaUsertypeClass<std::remove_cvref_t<P>>
struct BVLuaArg<P>
{
    using Object = std::remove_cvref_t<P>;
    static constexpr int kCount = 1;
    static bool Check(lua_State* state, int index)
    {
        return BVLuaUserdata::Find<Object>(state, index) != nullptr;
    }
    static Object& Get(lua_State* state, int index)
    {
        return *BVLuaUserdata::Find<Object>(state, index);
    }
};

template <class P>
    requires(std::is_pointer_v<P> && BVLuaUsertypeClass<std::remove_cv_t<std::remove_pointer_t<P>>>)
struct BVLuaArg<P>
{
    using Object = std::remove_cv_t<std::remove_pointer_t<P>>;
    static constexpr int kCount = 1;
    static bool Check(lua_State* state, int index)
    {
        return BVLuaUserdata::Find<Object>(state, index) != nullptr;
    }
    static Object* Get(lua_State* state, int index)
    {
        return BVLuaUserdata::Find<Object>(state, index);
    }
};

// A counted reference takes an object that is not held by value (a copy inside a userdata can not
// be shared through a reference count).
template <class P>
    requires BVLuaIsAutoPtr<std::remove_cvref_t<P>>::value
struct BVLuaArg<P>
{
    using Object = typename BVLuaIsAutoPtr<std::remove_cvref_t<P>>::Object;
    static constexpr int kCount = 1;
    static bool Check(lua_State* state, int index)
    {
        BVLuaHolder* holder = BVLuaUserdata::FindHolder(state, index, typeid(Object));
        return holder && holder->Get() && holder->GetKind() != BVLuaKind::VALUE;
    }
    static Poco::AutoPtr<Object> Get(lua_State* state, int index)
    {
        return Poco::AutoPtr<Object>(BVLuaUserdata::Find<Object>(state, index), true);
    }
};

// Pushing a C++ value. Usertype objects given by value are copied into the userdata; a
// std::reference_wrapper or a pointer pushes a plain reference, a Poco::AutoPtr a counted one and
// a z::Link a link. Returns the number of values pushed.
template <class V>
int BVLuaPush(lua_State* state, V&& value)
{
    using T = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<T, BVLuaResults>)
        return value.count;
    else if constexpr (std::is_same_v<T, bool>)
        lua_pushboolean(state, value ? 1 : 0);
    else if constexpr (std::is_arithmetic_v<T>)
        lua_pushnumber(state, static_cast<lua_Number>(value));
    else if constexpr (std::is_enum_v<T>)
        lua_pushnumber(state, static_cast<lua_Number>(static_cast<std::underlying_type_t<T>>(value)));
    else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>)
        lua_pushlstring(state, value.data(), value.size());
    else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*> ||
                       (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>))
    {
        if (value)
            lua_pushstring(state, value);
        else
            lua_pushnil(state);
    }
    else if constexpr (std::is_same_v<T, std::nullptr_t>)
        lua_pushnil(state);
    else if constexpr (std::is_same_v<T, BVLuaAny>)
        lua_pushvalue(state, value.index);
    else if constexpr (BVLuaIsOptional<T>::value)
    {
        if (!value)
        {
            lua_pushnil(state);
            return 1;
        }
        return BVLuaPush(state, *std::forward<V>(value));
    }
    else if constexpr (BVLuaIsReferenceWrapper<T>::value)
    {
        using Object = std::remove_cv_t<typename T::type>;
        if constexpr (BVLuaUsertypeClass<Object>)
            BVLuaUserdata::PushPointer<Object>(state, const_cast<Object*>(&value.get()));
        else
            return BVLuaPush(state, value.get());
    }
    else if constexpr (std::is_pointer_v<T>)
    {
        using Object = std::remove_cv_t<std::remove_pointer_t<T>>;
        static_assert(BVLuaUsertypeClass<Object>, "only pointers to usertype objects can be pushed");
        BVLuaUserdata::PushPointer<Object>(state, const_cast<Object*>(value));
    }
    else if constexpr (BVLuaIsAutoPtr<T>::value)
        BVLuaUserdata::PushCounted<typename BVLuaIsAutoPtr<T>::Object>(state, value);
    else if constexpr (BVLuaIsLink<T>::value)
        BVLuaUserdata::PushLink(state, value.Get());
    else
    {
        static_assert(BVLuaUsertypeClass<T>, "no way to push this type");
        BVLuaUserdata::PushValue<T>(state, std::forward<V>(value));
    }
    return 1;
}
