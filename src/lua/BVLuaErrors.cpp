/*
 * Holds the error texts scripts see and the routines around them. Raise pushes a text and throws
 * through lua_error, and IsLuaErrorInFlight lets Guard rethrow Lua's own exception unchanged.
 * MessageHandler appends a traceback for protected calls, and Panic turns an unprotected error
 * into a BVLuaError.
 */
#include "BVLuaErrors.h"
#include "BVLuaCompat.h"
#include "BVLuaError.h"
#include <cxxabi.h>
#include <typeinfo>

// What the C++ build of Lua throws (a pointer to its jump record).
struct lua_longjmp;

const char* const BVLuaErrors::kNoMatchingFunction =
    "sol: no matching function call takes this number of arguments and the specified types";
const char* const BVLuaErrors::kNilSelf =
    "sol: received nil for 'self' argument (use ':' for accessing member functions, make sure member "
    "variables are preceeded by the actual object with '.' syntax)";
const char* const BVLuaErrors::kReadOnly = "sol: cannot write to a readonly property";
const char* const BVLuaErrors::kNoNewIndex =
    "sol: cannot set (new_index) into this object: no defined new_index operation on usertype";
const char* const BVLuaErrors::kEnumerationReadOnly = "sol: cannot modify the elements of an enumeration table";
const char* const BVLuaErrors::kUnknownException = "caught (...) exception";
const char* const BVLuaErrors::kUnknownError = "An unknown error has triggered the default error handler";

void BVLuaErrors::Raise(lua_State* state, const std::string& text)
{
    lua_pushlstring(state, text.data(), text.size());
    lua_error(state);
    // lua_error throws; this keeps the compiler's view of [[noreturn]] honest.
    std::terminate();
}

bool BVLuaErrors::IsLuaErrorInFlight()
{
    const std::type_info* type = abi::__cxa_current_exception_type();
    // The C++ build of Lua throws a lua_longjmp pointer, so comparing the current exception's type
    // with that pointer type tells it apart from exceptions of bound functions; outside a catch
    // block the type is null and the result is false.
    return type && *type == typeid(lua_longjmp*);
}

int BVLuaErrors::MessageHandler(lua_State* state)
{
    // lua_isstring is also true for numbers, which lua_tostring converts; level 1 starts the
    // traceback at the function that raised the error.
    const char* message = lua_isstring(state, 1) ? lua_tostring(state, 1) : kUnknownError;
    luaL_traceback(state, state, message, 1);
    return 1;
}

int BVLuaErrors::Panic(lua_State* state)
{
    std::string message;
    if (const char* text = lua_tostring(state, -1))
        message = text;
    else
        message = "an unexpected error occurred and panic has been invoked";
    // The message was already copied into a std::string, so it no longer depends on the Lua value
    // once the stack is cleared before throwing.
    lua_settop(state, 0);
    throw BVLuaError(message);
}
