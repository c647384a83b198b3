#pragma once
#include <Poco/Dynamic/Var.h>
#include <string>

class BVLuaState;
struct lua_State;

// The script library json: json.fromTable writes a Lua table as compact JSON text, json.toTable
// reads JSON text into a new table, and json.null stands for JSON's null (one C++ object shared
// by every state). Tables that contain themselves or nest deeper than the limit are refused,
// and what the parser builds counts against the state's memory limit. Main thread only.
class BVScriptJSON
{
public:
    // The type of json.null (script class "JSON_null").
    struct Null
    {
    };

    // Registers JSON_null and the global table json.
    static void Register(BVLuaState& lua);

    // The table at index as a JSON array or object; raises a Lua error for a table that
    // contains itself or nests too deeply.
    static Poco::Dynamic::Var ConvertTableToJSON(lua_State* state, int index);
    // Pushes a new table made from a JSON array or object; throws Poco::InvalidArgumentException
    // for any other value.
    static void ConvertJSONToTable(lua_State* state, const Poco::Dynamic::Var& value);

    static std::string FromTable(lua_State* state, int index);
    // Pushes the table, or nil when the text is not a JSON object or array or does not fit in
    // the given number of bytes.
    static int ToTable(lua_State* state, const std::string& text, std::size_t budget);

    static Null& GetNull();
};
