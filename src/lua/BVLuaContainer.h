#pragma once
#include "BVLuaErrors.h"
#include "BVLuaOverloads.h"
#include <algorithm>
#include <array>
#include <bitset>
#include <concepts>
#include <cstdint>
#include <utility>
#include <vector>

// What makes a C++ type a list object for scripts: its element type and whether it can grow.
// Specialise it for further sequence types (with size(), operator[] and, when Resizable,
// push_back, insert, erase and clear).
template <class E, class A>
struct BVLuaContainerTraits<std::vector<E, A>>
{
    static constexpr bool kIsContainer = true;
    static constexpr bool kResizable = true;
    using Element = E;
};
template <class E, size_t N>
struct BVLuaContainerTraits<std::array<E, N>>
{
    static constexpr bool kIsContainer = true;
    static constexpr bool kResizable = false;
    using Element = E;
};
template <size_t N>
struct BVLuaContainerTraits<std::bitset<N>>
{
    static constexpr bool kIsContainer = true;
    static constexpr bool kResizable = false;
    using Element = bool;
};

// How a list object reads its size and its elements. Specialise it for a fixed-size type that
// has no size() and operator[] of its own (positions here count from 0 and are in range).
template <class C>
struct BVLuaContainerAccess
{
    using Element = typename BVLuaContainerTraits<C>::Element;

    static size_t Size(const C& c)
    {
        return c.size();
    }
    static Element Get(C& c, size_t i)
    {
        return static_cast<Element>(c[i]);
    }
    static void Set(C& c, size_t i, Element value)
    {
        c[i] = std::move(value);
    }
};

// The members of a list object, with 1-based positions: # and size, empty, reading with
// brackets, get and at (nil outside the list), writing with brackets and set (nil erases; the
// position just past the end appends), add, insert, erase, clear, find, index_of, pairs and next.
// Fixed-size lists refuse to grow or shrink.
template <class C>
struct BVLuaContainer
{
    using Element = typename BVLuaContainerTraits<C>::Element;
    static constexpr bool kResizable = BVLuaContainerTraits<C>::kResizable;

    static void Install(lua_State* state, int record)
    {
        const std::type_info* self = &typeid(C);
        BVLuaOverloads::Push(state, self, [](C& c) { return Size(c); });
        BVLuaUserdata::SetOperator(state, record, BVLuaOperator::LEN);
        BVLuaOverloads::Push(state, self, &Get, [](C&, BVLuaAny) { return nullptr; });
        BVLuaUserdata::SetIndexFallback(state, record);
        BVLuaOverloads::Push(state, self, &Set);
        BVLuaUserdata::SetNewIndexFallback(state, record);

        SetMethod(state, record, "size", [](C& c) { return Size(c); });
        SetMethod(state, record, "empty", [](C& c) { return Size(c) == 0; });
        SetMethod(state, record, "get", &Get);
        SetMethod(state, record, "at", &Get);
        SetMethod(state, record, "set", &Set);
        SetMethod(state, record, "add", &Add);
        SetMethod(state, record, "insert", &Insert);
        SetMethod(state, record, "erase", &Erase);
        SetMethod(state, record, "clear", &Clear);
        SetMethod(state, record, "find", [](lua_State* s, C& c, BVLuaAny value) -> BVLuaResults {
            const std::int64_t i = IndexOf(s, c, value);
            return {i ? Push(s, c, i - 1) : (lua_pushnil(s), 1)};
        });
        SetMethod(state, record, "index_of", [](lua_State* s, C& c, BVLuaAny value) -> BVLuaResults {
            const std::int64_t i = IndexOf(s, c, value);
            i ? lua_pushnumber(s, static_cast<lua_Number>(i)) : lua_pushnil(s);
            return {1};
        });
        SetMethod(state, record, "next", &Next);
        SetMethod(state, record, "pairs", [](lua_State* s, C&) -> BVLuaResults {
            lua_getfield(s, 1, "next");
            lua_pushvalue(s, 1);
            lua_pushnil(s);
            return {3};
        });
    }

private:
    template <class F>
    static void SetMethod(lua_State* state, int record, const char* name, F&& function)
    {
        BVLuaOverloads::Push(state, &typeid(C), std::forward<F>(function));
        BVLuaUserdata::SetFunction(state, record, name);
    }

    static std::int64_t Size(const C& c)
    {
        return static_cast<std::int64_t>(BVLuaContainerAccess<C>::Size(c));
    }

    static int Push(lua_State* state, C& c, std::int64_t i)
    {
        return BVLuaPush(state, BVLuaContainerAccess<C>::Get(c, static_cast<size_t>(i)));
    }

    // Booleans take the truth of any value, like the connection switches; other elements take
    // the values their parameter type matches.
    static bool Matches(lua_State* state, int index)
    {
        if constexpr (std::is_same_v<Element, bool>)
            return true;
        else
            return BVLuaArg<Element>::Check(state, index);
    }
    static Element Read(lua_State* state, int index)
    {
        if constexpr (std::is_same_v<Element, bool>)
            return lua_toboolean(state, index) != 0;
        else
            return BVLuaArg<Element>::Get(state, index);
    }
    static Element Read(const BVLuaAny& value)
    {
        if (!Matches(value.state, value.index))
            BVLuaErrors::Raise(value.state, BVLuaErrors::kNoMatchingFunction);
        return Read(value.state, value.index);
    }

    static std::string Describe(lua_State* state, const char* format)
    {
        const std::string name = BVLuaUserdata::GetName(state, typeid(C));
        std::string text(format);
        text.replace(text.find("%s"), 2, name);
        return text;
    }

    static BVLuaResults Get(lua_State* state, C& c, std::int64_t position)
    {
        if (position < 1 || position > Size(c))
        {
            lua_pushnil(state);
            return {1};
        }
        return {Push(state, c, position - 1)};
    }

    static void Set(lua_State* state, C& c, std::int64_t position, BVLuaAny value)
    {
        if (position < 1)
            BVLuaErrors::Raise(state, Describe(state, "sol: out of bounds (too small) for set on '%s'"));
        if (position == Size(c) + 1)
            return Add(state, c, value);
        if (position > Size(c))
            BVLuaErrors::Raise(state, Describe(state, "sol: out of bounds (too big) for set on '%s'"));
        if constexpr (kResizable && !std::is_same_v<Element, bool>)
        {
            if (value.IsNil())
                return Erase(state, c, position);
        }
        BVLuaContainerAccess<C>::Set(c, static_cast<size_t>(position - 1), Read(value));
    }

    static void Add(lua_State* state, C& c, BVLuaAny value)
    {
        if constexpr (kResizable)
            c.push_back(Read(value));
        else
            BVLuaErrors::Raise(
                state, Describe(state, "cannot call 'add' on type '%s': no suitable insert/push_back C++ functions"));
    }

    static void Insert(lua_State* state, C& c, std::int64_t position, BVLuaAny value)
    {
        if constexpr (kResizable)
        {
            if (position < 1 || position > Size(c) + 1)
                BVLuaErrors::Raise(state, Describe(state, "sol: out of bounds for insert on '%s'"));
            c.insert(c.begin() + (position - 1), Read(value));
        }
        else
            BVLuaErrors::Raise(
                state, Describe(state, "cannot call 'insert' on type '%s': no suitable insert C++ functions"));
    }

    static void Erase(lua_State* state, C& c, std::int64_t position)
    {
        if constexpr (kResizable)
        {
            if (position < 1 || position > Size(c))
                BVLuaErrors::Raise(state, Describe(state, "sol: out of bounds for erase on '%s'"));
            c.erase(c.begin() + (position - 1));
        }
        else
            BVLuaErrors::Raise(state, Describe(state, "cannot call 'erase' on type '%s': no suitable erase C++ functions"));
    }

    static void Clear(lua_State* state, C& c)
    {
        if constexpr (kResizable)
            c.clear();
        else
            BVLuaErrors::Raise(state, Describe(state, "cannot call 'clear' on type '%s': no suitable clear C++ functions"));
    }

    // The 1-based position of the first element equal to the value, 0 when there is none.
    static std::int64_t IndexOf(lua_State* state, C& c, const BVLuaAny& value)
    {
        if constexpr (std::equality_comparable<Element>)
        {
            if (!Matches(state, value.index))
                return 0;
            const Element wanted = Read(state, value.index);
            for (std::int64_t i = 0; i < Size(c); ++i)
            {
                if (BVLuaContainerAccess<C>::Get(c, static_cast<size_t>(i)) == wanted)
                    return i + 1;
            }
        }
        return 0;
    }

    // next(list, position): the following position and its element, or nil after the last.
    static BVLuaResults Next(lua_State* state, C& c, BVLuaAny key)
    {
        std::int64_t position = 1;
        if (!key.IsNil())
        {
            const lua_Number previous = lua_tonumber(state, key.index);
            position = BVLuaIsWhole(previous) ? static_cast<std::int64_t>(previous) + 1 : 0;
        }
        if (position < 1 || position > Size(c))
        {
            lua_pushnil(state);
            return {1};
        }
        lua_pushnumber(state, static_cast<lua_Number>(position));
        return {1 + Push(state, c, position - 1)};
    }
};
