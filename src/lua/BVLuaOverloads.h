#pragma once
#include "BVLuaStack.h"
#include <array>
#include <memory>
#include <tuple>
#include <vector>

// The parameter and result types of a bound callable: a function pointer, a member function
// pointer (its object becomes the first parameter) or a function object with one call operator.
template <class F>
struct BVLuaSignature;

template <class R, class... A>
struct BVLuaSignature<R (*)(A...)>
{
    using Result = R;
    using Parameters = std::tuple<A...>;
};
template <class R, class... A>
struct BVLuaSignature<R (*)(A...) noexcept> : BVLuaSignature<R (*)(A...)>
{
};
template <class R, class C, class... A>
struct BVLuaSignature<R (C::*)(A...)>
{
    using Result = R;
    using Parameters = std::tuple<C&, A...>;
};
template <class R, class C, class... A>
struct BVLuaSignature<R (C::*)(A...) const>
{
    using Result = R;
    using Parameters = std::tuple<const C&, A...>;
};
template <class R, class C, class... A>
struct BVLuaSignature<R (C::*)(A...) noexcept> : BVLuaSignature<R (C::*)(A...)>
{
};
template <class R, class C, class... A>
struct BVLuaSignature<R (C::*)(A...) const noexcept> : BVLuaSignature<R (C::*)(A...) const>
{
};

// A function object's call operator, without its own object.
template <class M>
struct BVLuaCallOperator;
template <class R, class C, class... A>
struct BVLuaCallOperator<R (C::*)(A...)>
{
    using Result = R;
    using Parameters = std::tuple<A...>;
};
template <class R, class C, class... A>
struct BVLuaCallOperator<R (C::*)(A...) const> : BVLuaCallOperator<R (C::*)(A...)>
{
};
template <class R, class C, class... A>
struct BVLuaCallOperator<R (C::*)(A...) noexcept> : BVLuaCallOperator<R (C::*)(A...)>
{
};
template <class R, class C, class... A>
struct BVLuaCallOperator<R (C::*)(A...) const noexcept> : BVLuaCallOperator<R (C::*)(A...)>
{
};
template <class F>
    requires requires { &F::operator(); }
struct BVLuaSignature<F> : BVLuaCallOperator<decltype(&F::operator())>
{
};

// One form of an overloaded function.
class BVLuaForm
{
public:
    virtual ~BVLuaForm() = default;
    // True when the count Lua arguments from first on fit the form's parameters.
    virtual bool Matches(lua_State* state, int first, int count) const = 0;
    // Calls the form with the arguments from first on; returns the number of results pushed.
    virtual int Call(lua_State* state, int first) const = 0;
};

template <class F, class Parameters = typename BVLuaSignature<F>::Parameters>
class BVLuaFormOf;

template <class F, class... A>
class BVLuaFormOf<F, std::tuple<A...>> : public BVLuaForm
{
public:
    using Result = typename BVLuaSignature<F>::Result;

    explicit BVLuaFormOf(F f) : function(std::move(f))
    {
    }

    bool Matches(lua_State* state, int first, int count) const override
    {
        return count == kArity && Check(state, first, std::index_sequence_for<A...>());
    }

    int Call(lua_State* state, int first) const override
    {
        return Invoke(state, first, std::index_sequence_for<A...>());
    }

private:
    static constexpr int kArity = (0 + ... + BVLuaArg<A>::kCount);
    // Where each parameter's argument sits, counted from the first argument.
    static constexpr std::array<int, sizeof...(A) + 1> kOffsets = [] {
        std::array<int, sizeof...(A) + 1> offsets{};
        const int counts[] = {BVLuaArg<A>::kCount..., 0};
        for (size_t i = 0; i < sizeof...(A); ++i)
            offsets[i + 1] = offsets[i] + counts[i];
        return offsets;
    }();

    template <size_t... I>
    static bool Check([[maybe_unused]] lua_State* state, [[maybe_unused]] int first, std::index_sequence<I...>)
    {
        return (true && ... && BVLuaArg<A>::Check(state, first + kOffsets[I]));
    }

    template <size_t... I>
    int Invoke([[maybe_unused]] lua_State* state, [[maybe_unused]] int first, std::index_sequence<I...>) const
    {
        if constexpr (std::is_void_v<Result>)
        {
            std::invoke(function, BVLuaArg<A>::Get(state, first + kOffsets[I])...);
            return 0;
        }
        else
        {
            decltype(auto) result = std::invoke(function, BVLuaArg<A>::Get(state, first + kOffsets[I])...);
            // A reference to an object is pushed as a reference, tied to the first argument when
            // that is an object (a member of it, as far as we can tell), so it can not outlive it.
            using Object = std::remove_cvref_t<decltype(result)>;
            if constexpr (std::is_lvalue_reference_v<decltype(result)> && BVLuaUsertypeClass<Object>)
            {
                BVLuaUserdata::PushMember<Object>(state, const_cast<Object*>(&result), first);
                return 1;
            }
            else
                return BVLuaPush(state, std::forward<decltype(result)>(result));
        }
    }

    F function;
};

// The forms of one bound function, tried in the order they were added; the first that matches
// runs. A set with a self type checks its first argument first: nil, nothing, or an object of
// that type that refers to nothing (an empty link) raises the nil-'self' error.
class BVLuaOverloads
{
public:
    explicit BVLuaOverloads(const std::type_info* selfType);

    template <class F>
    void Add(F&& function)
    {
        forms.push_back(std::make_unique<BVLuaFormOf<std::decay_t<F>>>(std::forward<F>(function)));
    }

    // Calls the matching form with the arguments from first to the top; raises a Lua error when
    // none matches. Returns the number of results pushed.
    int Call(lua_State* state, int first) const;

    // Pushes a new, empty set as a userdata (collected with its state) and returns it.
    static BVLuaOverloads* PushNew(lua_State* state, const std::type_info* selfType);
    template <class... F>
    static BVLuaOverloads* Push(lua_State* state, const std::type_info* selfType, F&&... functions)
    {
        BVLuaOverloads* set = PushNew(state, selfType);
        (set->Add(std::forward<F>(functions)), ...);
        return set;
    }
    // The set of the userdata at index (one pushed by PushNew).
    static BVLuaOverloads* At(lua_State* state, int index);
    // Replaces the set at the top with a Lua function that calls it with the arguments from the
    // given one on (2 for a class table's __call, which gets the class first).
    static void MakeFunction(lua_State* state, int firstArgument = 1);

private:
    static int Dispatch(lua_State* state);

    const std::type_info* selfType;
    std::vector<std::unique_ptr<BVLuaForm>> forms;
};

// Pushes a Lua function made of the given forms.
template <class... F>
void BVLuaPushFunction(lua_State* state, F&&... functions)
{
    BVLuaOverloads::Push(state, nullptr, std::forward<F>(functions)...);
    BVLuaOverloads::MakeFunction(state);
}
