#pragma once
#include "BVLuaContainer.h"
#include "BVLuaState.h"

// Registers the script class of the C++ type T in one Lua state: a global class table under the
// name, and the members of T's objects. Every member that takes arguments is a list of forms
// (callables: function pointers, member function pointers, lambdas), tried in the order given.
// Methods, properties and fallbacks get the object as their first parameter (T& or const T&); a
// parameter of type lua_State* receives the calling state without taking an argument.
//
//     BVLuaUsertype<Thing>(lua, "Thing")
//         .Constructors([] { return Thing(); }, [](float v) { return Thing(v); })
//         .Property("size", &Thing::size)                      // read and write
//         .Property("id", [](const Thing& t) { return t.ID(); }) // read only
//         .Method("grow", &Thing::Grow, [](Thing& t, int n) { t.Grow(n); })
//         .Index([](Thing& t, int position) { ... }, [](Thing& t, const std::string& key) { ... })
//         .Operator(BVLuaOperator::TOSTRING, [](const Thing&) { return "Thing"; });
template <class T>
class BVLuaUsertype
{
public:
    // Whether the class table becomes a global: types that scripts only receive (such as list
    // types, named in error messages) need no global.
    struct Global
    {
        enum Type
        {
            SET,
            NONE
        };
    };

    BVLuaUsertype(BVLuaState& lua, const std::string& name, typename Global::Type global = Global::SET)
        : state(lua.GetState())
    {
        BVLuaUserdata::PushRecord<T>(state);
        record = lua_gettop(state);
        BVLuaUserdata::SetName(state, record, name);
        if (global == Global::SET)
        {
            BVLuaUserdata::PushClassTable(state, record);
            lua_setfield(state, LUA_GLOBALSINDEX, name.c_str());
        }
    }
    ~BVLuaUsertype()
    {
        // A panic on the way empties the stack; then there is nothing left to remove.
        if (lua_gettop(state) >= record)
            lua_remove(state, record);
    }
    BVLuaUsertype(const BVLuaUsertype&) = delete;
    BVLuaUsertype& operator=(const BVLuaUsertype&) = delete;

    // Calling the class table constructs an object; each form returns the new T (or a pointer,
    // a Poco::AutoPtr, ...). The class table itself is not passed to the forms.
    template <class... F>
    BVLuaUsertype& Constructors(F&&... forms)
    {
        BVLuaOverloads::Push(state, nullptr, std::forward<F>(forms)...);
        BVLuaUserdata::SetConstructor(state, record);
        return *this;
    }

    // A function of the class table (reachable through objects too), called without an object.
    template <class... F>
    BVLuaUsertype& Function(const std::string& name, F&&... forms)
    {
        BVLuaOverloads::Push(state, nullptr, std::forward<F>(forms)...);
        BVLuaUserdata::SetFunction(state, record, name);
        return *this;
    }

    // A method, called with the colon; its forms take the object first.
    template <class... F>
    BVLuaUsertype& Method(const std::string& name, F&&... forms)
    {
        BVLuaOverloads::Push(state, &typeid(T), std::forward<F>(forms)...);
        BVLuaUserdata::SetFunction(state, record, name);
        return *this;
    }

    // A read-write field: a data member of T.
    template <class M>
    BVLuaUsertype& Property(const std::string& name, M T::*member)
        requires(!std::is_function_v<M>)
    {
        return Property(
            name, [member](T& object) -> M& { return object.*member; },
            [member](T& object, M value) { object.*member = std::move(value); });
    }
    // A read-only field: a getter (object) -> value.
    template <class G>
    BVLuaUsertype& Property(const std::string& name, G&& getter)
    {
        BVLuaOverloads::Push(state, &typeid(T), std::forward<G>(getter));
        BVLuaUserdata::SetProperty(state, record, name, false);
        return *this;
    }
    // A read-write field: a getter and a setter (object, value); a value that matches no setter
    // form raises the no-matching-function error.
    template <class G, class... S>
    BVLuaUsertype& Property(const std::string& name, G&& getter, S&&... setters)
    {
        BVLuaOverloads::Push(state, &typeid(T), std::forward<G>(getter));
        BVLuaOverloads::Push(state, &typeid(T), std::forward<S>(setters)...);
        BVLuaUserdata::SetProperty(state, record, name, true);
        return *this;
    }

    // Reading a key that is no member: forms (object, key). Without it such keys read nil.
    template <class... F>
    BVLuaUsertype& Index(F&&... forms)
    {
        BVLuaOverloads::Push(state, &typeid(T), std::forward<F>(forms)...);
        BVLuaUserdata::SetIndexFallback(state, record);
        return *this;
    }
    // Assigning a key that is no member: forms (object, key, value). Without it such an
    // assignment raises the no-new_index error.
    template <class... F>
    BVLuaUsertype& NewIndex(F&&... forms)
    {
        BVLuaOverloads::Push(state, &typeid(T), std::forward<F>(forms)...);
        BVLuaUserdata::SetNewIndexFallback(state, record);
        return *this;
    }

    // A metamethod; its forms take the operands as Lua gives them (either side may be the
    // object for the binary ones). Without EQ, objects are equal when they are the same C++
    // object; comparisons only run between objects of the same kind of reference.
    template <class... F>
    BVLuaUsertype& Operator(BVLuaOperator::Type op, F&&... forms)
    {
        BVLuaOverloads::Push(state, nullptr, std::forward<F>(forms)...);
        BVLuaUserdata::SetOperator(state, record, op);
        return *this;
    }

private:
    lua_State* state;
    int record;
};

// Declares the script class of T on the state without building it: install registers its
// members (with BVLuaUsertype<T>(lua, name, Global::NONE)) when the class's record is first made,
// that is when an object of T is first pushed or, with a global, when the global is first read,
// which gives the class table. Declare it before any object of T is pushed on the state.
template <class T>
void BVLuaLazyUsertype(BVLuaState& lua, const char* name, void (*install)(BVLuaState& lua), bool global = true)
{
    lua.SetLazyType(typeid(T), install);
    if (global)
    {
        lua.SetLazyGlobal(name, [](BVLuaState& l, const char*, const void*) {
            lua_State* state = l.GetState();
            BVLuaUserdata::PushRecord<T>(state);
            BVLuaUserdata::PushClassTable(state, -1);
            lua_remove(state, -2);
        });
    }
}
