#pragma once
#include <exception>
#include <string>

struct lua_State;

// The error side of the binding: the texts scripts see, raising them as Lua errors, turning C++
// exceptions of bound functions into Lua errors, the message handler of protected calls and the
// panic function. Stateless; called on the thread that runs the Lua state.
struct BVLuaErrors
{
    // Texts scripts can rely on (kept as the binding library they come from wrote them).
    static const char* const kNoMatchingFunction;
    static const char* const kNilSelf;
    static const char* const kReadOnly;
    static const char* const kNoNewIndex;
    static const char* const kEnumerationReadOnly;
    static const char* const kUnknownException;
    static const char* const kUnknownError;

    // Raises a Lua error whose message is the text, without a position. Never returns: in the C++
    // build of Lua it throws the runtime's own exception.
    [[noreturn]] static void Raise(lua_State* state, const std::string& text);

    // Runs body (returning the number of results it pushed). A std::exception becomes a Lua error
    // with its what(), any other C++ exception "caught (...) exception"; Lua's own errors pass on.
    template <class Body>
    static int Guard(lua_State* state, Body&& body)
    {
        std::string message;
        try
        {
            return body();
        }
        catch (const std::exception& e)
        {
            message = e.what();
        }
        catch (...)
        {
            if (IsLuaErrorInFlight())
                throw;
            message = kUnknownException;
        }
        Raise(state, message);
    }

    // True inside a catch block that caught the Lua runtime's own error exception.
    static bool IsLuaErrorInFlight();

    // Message handler for protected calls: the error message (a string or number; any other value
    // gives kUnknownError) followed by "\nstack traceback:" and one line per level.
    static int MessageHandler(lua_State* state);

    // Panic function: throws BVLuaError with the message on top of the stack.
    static int Panic(lua_State* state);
};
