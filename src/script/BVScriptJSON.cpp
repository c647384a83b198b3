/*
 * Implements the json script library. Convert turns a Lua table into Poco JSON values, keeping the
 * chain of tables being visited in path to refuse cycles and cap depth, and chooses array or
 * object for each table. Reading first rewrites integers too wide for 64 bits. It then parses with
 * a handler that charges each parsed piece against the memory left in the state. The table is
 * built inside lua_cpcall and handed back through a registry slot. json.null is a pointer userdata
 * to one static Null.
 */
#include "BVScriptJSON.h"
#include "BVLua.h"
#include "BVScriptLimits.h"

#include <Poco/Exception.h>
#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>
#include <Poco/JSON/ParseHandler.h>
#include <Poco/JSON/Parser.h>
#include <Poco/JSON/Stringifier.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>
#include <vector>

namespace
{

// The default handler, counting roughly what the parsed values will take so that a large text
// cannot make the parser build far more than the script's state may hold.
class BudgetedParseHandler : public Poco::JSON::ParseHandler
{
public:
    // budget is the byte count ToTable receives: the memory still free in the owning state when
    // json.toTable is called.
    explicit BudgetedParseHandler(std::size_t budget) : budget(budget)
    {
    }
    void startObject() override
    {
        // Each kind of value has a fixed charge, and keys and strings add their length, so many
        // small values are bounded as well as one long string.
        Charge(96);
        ParseHandler::startObject();
    }
    void startArray() override
    {
        Charge(64);
        ParseHandler::startArray();
    }
    void key(const std::string& k) override
    {
        Charge(64 + k.size());
        ParseHandler::key(k);
    }
    void value(const std::string& s) override
    {
        Charge(48 + s.size());
        ParseHandler::value(s);
    }
    void value(int v) override
    {
        Charge(48);
        ParseHandler::value(v);
    }
    void value(unsigned v) override
    {
        Charge(48);
        ParseHandler::value(v);
    }
    void value(Poco::Int64 v) override
    {
        Charge(48);
        ParseHandler::value(v);
    }
    void value(Poco::UInt64 v) override
    {
        Charge(48);
        ParseHandler::value(v);
    }
    void value(double d) override
    {
        Charge(48);
        ParseHandler::value(d);
    }
    void value(bool b) override
    {
        Charge(48);
        ParseHandler::value(b);
    }
    void null() override
    {
        Charge(48);
        ParseHandler::null();
    }

private:
    void Charge(std::size_t bytes)
    {
        used += bytes;
        // used only grows. Once it passes budget, the exception unwinds out of parser.parse, and
        // ToTable's catch turns it into nil.
        if (used > budget)
            throw Poco::OutOfMemoryException("JSON text too large for the script's memory");
    }

    std::size_t budget;
    std::size_t used = 0;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsNumberPart(char c)
{
    return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// Digits without sign or leading zeros.
bool FitsInt64(std::string_view digits, bool negative)
{
    // Digit strings of equal length compare the same as text and as numbers. The limits differ
    // only in the last digit, so -9223372036854775808 fits but 9223372036854775808 does not.
    const std::string_view limit = negative ? "9223372036854775808" : "9223372036854775807";
    if (digits.size() != limit.size())
        return digits.size() < limit.size();
    return digits <= limit;
}

// Poco reads an integer outside the 64-bit range with an unsigned parse that wraps (2^64 reads
// as 0) or throws. Such integers get an exponent, so that the parser reads them as doubles, as
// scripts get every number anyway. Strings are skipped; text that was not JSON stays not JSON.
// Returns false, leaving result alone, when no integer needs it.
bool WithWideIntegersAsFloats(const std::string& text, std::string& result)
{
    // How far text has been moved into result; it stays 0 while nothing is rewritten.
    std::size_t copied = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            // Skips the escaped character, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
        {
            inString = true;
            continue;
        }
        if (c != '-' && !IsDigit(c))
            continue;
        // A lone minus leaves end equal to first, and the end > first test below keeps it from
        // counting as an integer.
        const bool negative = c == '-';
        const std::size_t first = negative ? i + 1 : i;
        std::size_t end = first;
        while (end < text.size() && IsDigit(text[end]))
            ++end;
        // Digits followed by '.', 'e' or 'E' are a fraction or exponent, which the parser already
        // reads as a double, so they are left as they are.
        const bool integer = end == text.size() || (text[end] != '.' && text[end] != 'e' && text[end] != 'E');
        if (integer && end > first && !FitsInt64(std::string_view(text).substr(first, end - first), negative))
        {
            // In [18446744073709551616] the digits fail FitsInt64, so the text up to them is
            // copied and e0 appended, giving [18446744073709551616e0].
            result.append(text, copied, end - copied);
            result += "e0";
            copied = end;
        }
        // The rest of the token (fraction, exponent) is no integer of its own.
        while (end < text.size() && IsNumberPart(text[end]))
            ++end;
        // The loop's ++i then resumes just after the token.
        i = end - 1;
    }
    if (copied == 0)
        return false;
    result.append(text, copied, std::string::npos);
    return true;
}

double RoundHalfAway(double n)
{
    return std::round(n);
}

Poco::Dynamic::Var Convert(lua_State* state, int index, std::vector<const void*>& path);

Poco::Dynamic::Var ConvertValue(lua_State* state, int index, std::vector<const void*>& path)
{
    switch (lua_type(state, index))
    {
    case LUA_TBOOLEAN:
        return lua_toboolean(state, index) != 0;
    case LUA_TNUMBER:
    {
        // JSON has no NaN or infinities; the stringifier would write them as bare words.
        const double number = lua_tonumber(state, index);
        return std::isfinite(number) ? Poco::Dynamic::Var(number) : Poco::Dynamic::Var();
    }
    case LUA_TSTRING:
    {
        size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        return std::string(text, length);
    }
    case LUA_TTABLE:
        return Convert(state, index, path);
    default:
        return Poco::Dynamic::Var();
    }
}

Poco::Dynamic::Var Convert(lua_State* state, int index, std::vector<const void*>& path)
{
    // Made absolute, because the pushes below move the top and a negative index would then name
    // another slot.
    index = index < 0 ? lua_gettop(state) + index + 1 : index;
    const void* identity = lua_topointer(state, index);
    if (std::find(path.begin(), path.end(), identity) != path.end())
        BVLuaErrors::Raise(state, "json: a table that contains itself can not be written");
    if (static_cast<int>(path.size()) >= BVScriptLimits::kMaxTableDepth)
        BVLuaErrors::Raise(state, "json: tables nested too deeply");
    luaL_checkstack(state, 3, "json: tables nested too deeply");
    path.push_back(identity);

    // A table is an array only if lua_next visits keys 1, 2, 3 and so on, in order, with no other
    // key. {10, 20} becomes [10,20], and an empty table becomes {}. {[2] = 20} is an object whose
    // only key is not a string, so it also becomes {}.
    bool isArray = false;
    int position = 1;
    lua_pushnil(state);
    while (lua_next(state, index))
    {
        lua_pop(state, 1);
        if (lua_type(state, -1) != LUA_TNUMBER || RoundHalfAway(lua_tonumber(state, -1)) != position)
        {
            // Popping the key as well ends the walk; lua_next is not called again with it.
            lua_pop(state, 1);
            isArray = false;
            break;
        }
        isArray = true;
        ++position;
    }

    Poco::Dynamic::Var result;
    if (isArray)
    {
        Poco::JSON::Array::Ptr array = new Poco::JSON::Array();
        lua_pushnil(state);
        while (lua_next(state, index))
        {
            // Poco's slots start at 0, so Lua key 1 goes to slot 0.
            const unsigned at = static_cast<unsigned>(RoundHalfAway(lua_tonumber(state, -2)) - 1);
            array->set(at, ConvertValue(state, lua_gettop(state), path));
            lua_pop(state, 1);
        }
        result = array;
    }
    else
    {
        Poco::JSON::Object::Ptr object = new Poco::JSON::Object();
        lua_pushnil(state);
        while (lua_next(state, index))
        {
            // lua_tolstring on a number key would change the key under lua_next.
            if (lua_type(state, -2) == LUA_TSTRING)
            {
                size_t length = 0;
                const char* key = lua_tolstring(state, -2, &length);
                object->set(std::string(key, length), ConvertValue(state, lua_gettop(state), path));
            }
            // The value is popped whether or not it was written, leaving the key for lua_next.
            lua_pop(state, 1);
        }
        result = object;
    }
    path.pop_back();
    return result;
}

void PushJSONValue(lua_State* state, const Poco::Dynamic::Var& value, int depth)
{
    // An empty Var, which Convert makes for non-finite numbers and for values it cannot write,
    // reads back as json.null.
    if (value.isEmpty())
        BVLuaUserdata::PushPointer(state, &BVScriptJSON::GetNull());
    else if (value.type() == typeid(Poco::JSON::Object::Ptr) || value.type() == typeid(Poco::JSON::Array::Ptr))
        BVScriptJSON::ConvertJSONToTable(state, value);
    else if (value.type() == typeid(bool))
        lua_pushboolean(state, value.extract<bool>() ? 1 : 0);
    else if (value.isString())
    {
        const std::string& text = value.extract<std::string>();
        lua_pushlstring(state, text.data(), text.size());
    }
    else if (value.isNumeric())
        lua_pushnumber(state, value.convert<double>());
    else
        BVLuaUserdata::PushPointer(state, &BVScriptJSON::GetNull());
    (void)depth;
}

struct ToTableCall
{
    const Poco::Dynamic::Var* value;
};

int ToTableProtected(lua_State* state)
{
    // lua_cpcall passes the ToTableCall pointer as a light userdata at index 1. Popping it leaves
    // the new table as the only value.
    const ToTableCall* call = static_cast<const ToTableCall*>(lua_touserdata(state, 1));
    lua_pop(state, 1);
    BVScriptJSON::ConvertJSONToTable(state, *call->value);
    // lua_cpcall drops results: keep the table where the caller finds it.
    lua_setfield(state, LUA_REGISTRYINDEX, "BVScriptJSON.result");
    return 0;
}

}

void BVScriptJSON::Register(BVLuaState& lua)
{
    BVLuaUsertype<Null>(lua, "JSON_null")
        .Constructors([] { return Null(); })
        .Operator(BVLuaOperator::TOSTRING, [](const Null&) { return "null"; });

    // The state is captured so that each toTable call reads the memory still available at that
    // moment.
    BVLuaState* owner = &lua;
    lua_State* state = lua.GetState();
    lua_createtable(state, 0, 3);
    BVLuaUserdata::PushPointer(state, &GetNull());
    lua_setfield(state, -2, "null");
    // A non-table argument gives an empty string rather than an error.
    BVLuaPushFunction(state, [](lua_State* s, BVLuaAny value)
                      { return value.GetType() == LUA_TTABLE ? FromTable(s, value.index) : std::string(); });
    lua_setfield(state, -2, "fromTable");
    BVLuaPushFunction(state,
                      [owner](lua_State* s, const std::string& text)
                      { return BVLuaResults{ToTable(s, text, owner->GetMemoryAvailable())}; });
    lua_setfield(state, -2, "toTable");
    lua_setfield(state, LUA_GLOBALSINDEX, "json");
}

Poco::Dynamic::Var BVScriptJSON::ConvertTableToJSON(lua_State* state, int index)
{
    std::vector<const void*> path;
    return Convert(state, index, path);
}

void BVScriptJSON::ConvertJSONToTable(lua_State* state, const Poco::Dynamic::Var& value)
{
    // Checked again at each nesting level, since nested containers come back here through
    // PushJSONValue. Inside ToTable's protected call, a failure ends in nil.
    luaL_checkstack(state, 4, "json: values nested too deeply");
    if (value.type() == typeid(Poco::JSON::Array::Ptr))
    {
        const Poco::JSON::Array::Ptr array = value.extract<Poco::JSON::Array::Ptr>();
        // At most 2^20 slots are reserved; larger arrays grow as they are filled.
        lua_createtable(state, static_cast<int>(std::min<std::size_t>(array->size(), 1 << 20)), 0);
        for (unsigned i = 0; i < array->size(); ++i)
        {
            PushJSONValue(state, array->get(i), 0);
            lua_rawseti(state, -2, static_cast<int>(i + 1));
        }
    }
    else if (value.type() == typeid(Poco::JSON::Object::Ptr))
    {
        const Poco::JSON::Object::Ptr object = value.extract<Poco::JSON::Object::Ptr>();
        lua_createtable(state, 0, static_cast<int>(std::min<std::size_t>(object->size(), 1 << 20)));
        for (const auto& member : *object)
        {
            lua_pushlstring(state, member.first.data(), member.first.size());
            PushJSONValue(state, member.second, 0);
            lua_rawset(state, -3);
        }
    }
    else
        throw Poco::InvalidArgumentException("not a JSON object or array");
}

std::string BVScriptJSON::FromTable(lua_State* state, int index)
{
    const Poco::Dynamic::Var json = ConvertTableToJSON(state, index);
    std::ostringstream out;
    // Indent 0 writes compact text; JSON_WRAP_STRINGS wraps string values in double quotes.
    Poco::JSON::Stringifier::stringify(json, out, 0, -1, Poco::JSON_WRAP_STRINGS);
    return out.str();
}

int BVScriptJSON::ToTable(lua_State* state, const std::string& text, std::size_t budget)
{
    Poco::Dynamic::Var parsed;
    try
    {
        Poco::JSON::Parser parser(new BudgetedParseHandler(budget));
        // Reading uses the same depth limit as writing.
        parser.setDepth(BVScriptLimits::kMaxTableDepth);
        std::string rewritten;
        // The rewritten copy is parsed only when some integer needed rewriting.
        parsed = parser.parse(WithWideIntegersAsFloats(text, rewritten) ? rewritten : text);
    }
    catch (const std::exception&) // Poco's exceptions too
    {
        lua_pushnil(state);
        return 1;
    }
    // A top-level string, number, boolean or null parses but gives nil, since only objects and
    // arrays become tables.
    if (parsed.type() != typeid(Poco::JSON::Object::Ptr) && parsed.type() != typeid(Poco::JSON::Array::Ptr))
    {
        lua_pushnil(state);
        return 1;
    }
    // Built under protection: running out of the state's memory gives nil, not an error.
    ToTableCall call{&parsed};
    if (lua_cpcall(state, &ToTableProtected, &call) != 0)
    {
        // Pops the error value that lua_cpcall left, then clears the slot so that no table from
        // this call stays referenced from the registry.
        lua_pop(state, 1);
        lua_pushnil(state);
        lua_setfield(state, LUA_REGISTRYINDEX, "BVScriptJSON.result");
        lua_pushnil(state);
        return 1;
    }
    // Fetches the table and clears the slot, so the registry does not keep the table alive.
    lua_getfield(state, LUA_REGISTRYINDEX, "BVScriptJSON.result");
    lua_pushnil(state);
    lua_setfield(state, LUA_REGISTRYINDEX, "BVScriptJSON.result");
    return 1;
}

BVScriptJSON::Null& BVScriptJSON::GetNull()
{
    // One static object; json.null in every state points at it.
    static Null null;
    return null;
}
