/*
 * Replaces string.find, match, gmatch, gfind, gsub and rep in a Lua state with metered versions,
 * and removes string.dump. The matcher carries its work in MatchState: Step counts work and calls
 * BVScriptTimeLimit::Check every kStepsPerCheck steps, while Match bounds recursion with
 * kMaxMatchDepth. Find, match, gmatch and gsub all drive Match from successive start positions and
 * push results through PushCaptures. Rep compares the result's size against the state's memory
 * limit, which it holds as an upvalue, before building anything.
 */
#include "BVScriptStringLibrary.h"
#include "BVScriptTimeLimit.h"
#include <lua.hpp>
#include <cctype>
#include <cstddef>
#include <cstring>

// The matcher below is Lua 5.1's (lstrlib.c), changed in two places: every step counts towards a
// time check, and recursion is bounded, so no pattern can keep the program in C or run it out of
// stack. Patterns end at their first zero byte, as in 5.1.

namespace
{

constexpr char kEscape = '%';
constexpr const char* kSpecials = "^$*+?.([%-";
constexpr int kMaxCaptures = 32;
// Two negative length markers: unfinished means "(" was seen without its ")", and position means
// "()", which captures an index instead of text.
constexpr std::ptrdiff_t kCaptureUnfinished = -1;
constexpr std::ptrdiff_t kCapturePosition = -2;

// The state of one search: the subject's bounds, the open captures up to level, the recursion
// depth and the steps taken since the last time check.
struct MatchState
{
    const char* sourceBegin;
    const char* sourceEnd;
    lua_State* state;
    int level;
    int depth;
    std::size_t steps;
    struct
    {
        const char* init;
        std::ptrdiff_t length;
    } capture[kMaxCaptures];
};

// Converts to the range 0..255, so the ctype functions and byte comparisons never see a negative
// char.
unsigned char Byte(char c)
{
    return static_cast<unsigned char>(c);
}

// Counts work (one step per pattern item tried or byte scanned) towards the next time check.
void Step(MatchState* ms, std::size_t cost = 1)
{
    ms->steps += cost;
    // When cost is a capture's length, one call can pass the threshold by far; the counter then
    // restarts at zero rather than at the surplus.
    if (ms->steps >= BVScriptStringLibrary::kStepsPerCheck)
    {
        ms->steps = 0;
        BVScriptTimeLimit::Check(ms->state, 1);
    }
}

// Turns the digit character into a zero-based index, so '1' gives 0. It is an error for a capture
// not yet opened or still open, such as %1 inside its own capture.
int CheckCapture(MatchState* ms, int l)
{
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].length == kCaptureUnfinished)
        return luaL_error(ms->state, "invalid capture index");
    return l;
}

// Finds the innermost capture still open by searching down from the last; a ")" with none open is
// an error.
int CaptureToClose(MatchState* ms)
{
    int level = ms->level;
    for (level--; level >= 0; level--)
    {
        if (ms->capture[level].length == kCaptureUnfinished)
            return level;
    }
    return luaL_error(ms->state, "invalid pattern capture");
}

// Returns the pointer just past one class: a plain character, a %x escape or a bracket set. In
// "[%]]" the escape skips the inner "]", so the set ends at the second one.
const char* ClassEnd(MatchState* ms, const char* p)
{
    switch (*p++)
    {
    case kEscape:
        if (*p == '\0')
            luaL_error(ms->state, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^')
            p++;
        // The do-while takes the first character as a member before testing for "]", so "[]]" is a
        // set that holds "]".
        do
        {
            if (*p == '\0')
                luaL_error(ms->state, "malformed pattern (missing ']')");
            if (*(p++) == kEscape && *p != '\0')
                p++;
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

// A letter picks a ctype test, and its upper-case form negates it, so %D matches any non-digit.
// Any other character matches only itself, as %. matches a literal dot.
int MatchClass(int c, int cl)
{
    int result;
    switch (std::tolower(cl))
    {
    case 'a':
        result = std::isalpha(c);
        break;
    case 'c':
        result = std::iscntrl(c);
        break;
    case 'd':
        result = std::isdigit(c);
        break;
    case 'l':
        result = std::islower(c);
        break;
    case 'p':
        result = std::ispunct(c);
        break;
    case 's':
        result = std::isspace(c);
        break;
    case 'u':
        result = std::isupper(c);
        break;
    case 'w':
        result = std::isalnum(c);
        break;
    case 'x':
        result = std::isxdigit(c);
        break;
    case 'z':
        result = (c == 0);
        break;
    default:
        return cl == c;
    }
    return std::islower(cl) ? result : !result;
}

// p points at "[" and ec at the closing "]". A hit returns sig, so a leading "^" flips every
// result.
int MatchBracketClass(int c, const char* p, const char* ec)
{
    int sig = 1;
    if (*(p + 1) == '^')
    {
        sig = 0;
        p++;
    }
    while (++p < ec)
    {
        if (*p == kEscape)
        {
            p++;
            if (MatchClass(c, Byte(*p)))
                return sig;
        }
        else if (*(p + 1) == '-' && p + 2 < ec)
        {
            p += 2;
            if (Byte(*(p - 2)) <= c && c <= Byte(*p))
                return sig;
        }
        else if (Byte(*p) == c)
            return sig;
    }
    return !sig;
}

// ep is just past the class, so ep - 1 is a bracket set's closing "]".
int SingleMatch(int c, const char* p, const char* ep)
{
    switch (*p)
    {
    case '.':
        return 1;
    case kEscape:
        return MatchClass(c, Byte(*(p + 1)));
    case '[':
        return MatchBracketClass(c, p, ep - 1);
    default:
        return Byte(*p) == c;
    }
}

const char* Match(MatchState* ms, const char* s, const char* p);

// %bxy needs the subject to start with x and counts nesting up to the matching y. %b() on
// "(a(b))c" ends just before the c; with no match before the end, it fails.
const char* MatchBalance(MatchState* ms, const char* s, const char* p)
{
    if (*p == 0 || *(p + 1) == 0)
        luaL_error(ms->state, "unbalanced pattern");
    if (*s != *p)
        return nullptr;
    const int b = *p;
    const int e = *(p + 1);
    int count = 1;
    while (++s < ms->sourceEnd)
    {
        Step(ms);
        if (*s == e)
        {
            if (--count == 0)
                return s + 1;
        }
        else if (*s == b)
            count++;
    }
    return nullptr;
}

// Greedy: counts how many bytes the item matches, then tries the rest of the pattern from the
// longest run back to zero. For "a*b" on "aab", the first try after two a's succeeds.
const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    std::ptrdiff_t i = 0;
    while (s + i < ms->sourceEnd && SingleMatch(Byte(*(s + i)), p, ep))
    {
        Step(ms);
        i++;
    }
    while (i >= 0)
    {
        const char* result = Match(ms, s + i, ep + 1);
        if (result)
            return result;
        i--;
    }
    return nullptr;
}

// Lazy: tries the rest of the pattern first and takes one more matching byte only after that
// fails. Each try is counted when Match enters MatchItems.
const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    for (;;)
    {
        const char* result = Match(ms, s, ep + 1);
        if (result)
            return result;
        if (s < ms->sourceEnd && SingleMatch(Byte(*s), p, ep))
            s++;
        else
            return nullptr;
    }
}

// Opens a capture with its start and marker, then matches the rest. On failure the level drops
// back, so other alternatives see the old count. There is a limit of 32 captures.
const char* StartCapture(MatchState* ms, const char* s, const char* p, std::ptrdiff_t what)
{
    const int level = ms->level;
    if (level >= kMaxCaptures)
        luaL_error(ms->state, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].length = what;
    ms->level = level + 1;
    const char* result = Match(ms, s, p);
    if (!result)
        ms->level--;
    return result;
}

// Sets the length of the innermost open capture and resets it to unfinished if the rest fails, so
// backtracking finds it open again.
const char* EndCapture(MatchState* ms, const char* s, const char* p)
{
    const int l = CaptureToClose(ms);
    ms->capture[l].length = s - ms->capture[l].init;
    const char* result = Match(ms, s, p);
    if (!result)
        ms->capture[l].length = kCaptureUnfinished;
    return result;
}

// A back-reference compares the captured text at s, counting one step per byte of the capture.
const char* MatchCapture(MatchState* ms, const char* s, int l)
{
    l = CheckCapture(ms, l);
    const std::size_t length = static_cast<std::size_t>(ms->capture[l].length);
    Step(ms, length);
    if (static_cast<std::size_t>(ms->sourceEnd - s) >= length && std::memcmp(ms->capture[l].init, s, length) == 0)
        return s + length;
    return nullptr;
}

// Walks the pattern in a loop (goto init) for plain items and recurses through Match only where
// backtracking needs it. Each pass through init counts one step.
const char* MatchItems(MatchState* ms, const char* s, const char* p)
{
init:
    Step(ms);
    switch (*p)
    {
    case '(':
        if (*(p + 1) == ')')
            return StartCapture(ms, s, p + 2, kCapturePosition);
        return StartCapture(ms, s, p + 1, kCaptureUnfinished);
    case ')':
        return EndCapture(ms, s, p + 1);
    case kEscape:
        // After %, the letter b means balance, f means frontier, a digit means a back-reference,
        // and anything else is a class item.
        switch (*(p + 1))
        {
        case 'b':
            s = MatchBalance(ms, s, p + 2);
            if (!s)
                return nullptr;
            p += 4;
            goto init;
        case 'f':
        {
            p += 2;
            if (*p != '[')
                luaL_error(ms->state, "missing '[' after '%%f' in pattern");
            const char* ep = ClassEnd(ms, p);
            // The frontier %f[set] matches where the previous byte (zero at the start) is outside
            // the set and the current byte is inside it; %f[%a] matches at the start of each word.
            const char previous = (s == ms->sourceBegin) ? '\0' : *(s - 1);
            if (MatchBracketClass(Byte(previous), p, ep - 1) || !MatchBracketClass(Byte(*s), p, ep - 1))
                return nullptr;
            p = ep;
            goto init;
        }
        default:
            if (std::isdigit(Byte(*(p + 1))))
            {
                s = MatchCapture(ms, s, Byte(*(p + 1)));
                if (!s)
                    return nullptr;
                p += 2;
                goto init;
            }
            goto item;
        }
    // At the end of the pattern the match succeeds, returning how far the subject was consumed.
    case '\0':
        return s;
    // "$" anchors only as the pattern's last character; anywhere else it is a literal.
    case '$':
        if (*(p + 1) == '\0')
            return (s == ms->sourceEnd) ? s : nullptr;
        goto item;
    default:
    item:
    {
        const char* ep = ClassEnd(ms, p);
        // m tells whether the current byte matches the item; it is false at the end of the
        // subject.
        const int m = s < ms->sourceEnd && SingleMatch(Byte(*s), p, ep);
        switch (*ep)
        {
        // "?" first tries with the byte consumed, then without it.
        case '?':
        {
            const char* result;
            if (m && (result = Match(ms, s + 1, ep + 1)) != nullptr)
                return result;
            p = ep + 1;
            goto init;
        }
        case '*':
            return MaxExpand(ms, s, p, ep);
        case '+':
            // "+" is one required match followed by the greedy "*".
            return m ? MaxExpand(ms, s + 1, p, ep) : nullptr;
        case '-':
            return MinExpand(ms, s, p, ep);
        // A plain item consumes one byte and moves on to the next pattern item without recursing.
        default:
            if (!m)
                return nullptr;
            s++;
            p = ep;
            goto init;
        }
    }
    }
}

// Every recursive descent passes through here, so depth counts the nesting of captures, "?", "*",
// "+" and "-". Past kMaxMatchDepth it raises a Lua error instead of growing the C stack further.
const char* Match(MatchState* ms, const char* s, const char* p)
{
    if (++ms->depth > BVScriptStringLibrary::kMaxMatchDepth)
        luaL_error(ms->state, "pattern too complex");
    const char* result = MatchItems(ms, s, p);
    ms->depth--;
    return result;
}

void InitState(MatchState* ms, lua_State* state, const char* source, std::size_t length)
{
    ms->state = state;
    ms->sourceBegin = source;
    ms->sourceEnd = source + length;
    ms->level = 0;
    ms->depth = 0;
    ms->steps = 0;
}

// Pushes capture i as a Lua value; with no captures, index 0 stands for the whole match s..e. A
// position capture pushes a 1-based index, so "()" at the third byte gives 3.
void PushOneCapture(MatchState* ms, int i, const char* s, const char* e)
{
    if (i >= ms->level)
    {
        if (i == 0)
            lua_pushlstring(ms->state, s, static_cast<std::size_t>(e - s));
        else
            luaL_error(ms->state, "invalid capture index");
        return;
    }
    const std::ptrdiff_t l = ms->capture[i].length;
    if (l == kCaptureUnfinished)
        luaL_error(ms->state, "unfinished capture");
    if (l == kCapturePosition)
        lua_pushinteger(ms->state, ms->capture[i].init - ms->sourceBegin + 1);
    else
        lua_pushlstring(ms->state, ms->capture[i].init, static_cast<std::size_t>(l));
}

// Pushes every capture, or the whole match when the pattern has none and s is given. Find passes
// null, so with no captures it adds nothing beyond its two indices.
int PushCaptures(MatchState* ms, const char* s, const char* e)
{
    const int levels = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->state, levels, "too many captures");
    for (int i = 0; i < levels; i++)
        PushOneCapture(ms, i, s, e);
    return levels;
}

// Counts a negative position from the end, so -1 on a 5-byte string gives 5; a position before the
// start becomes 0.
std::ptrdiff_t RelativePosition(std::ptrdiff_t position, std::size_t length)
{
    if (position < 0)
        position += static_cast<std::ptrdiff_t>(length) + 1;
    return position >= 0 ? position : 0;
}

int FindAux(lua_State* state, bool find)
{
    std::size_t l1 = 0;
    std::size_t l2 = 0;
    const char* s = luaL_checklstring(state, 1, &l1);
    const char* p = luaL_checklstring(state, 2, &l2);
    // init is zero-based and clamped to 0..l1. An init of 0 or 1 starts at the first byte, and one
    // past the end starts at the end.
    std::ptrdiff_t init = RelativePosition(luaL_optinteger(state, 3, 1), l1) - 1;
    if (init < 0)
        init = 0;
    else if (static_cast<std::size_t>(init) > l1)
        init = static_cast<std::ptrdiff_t>(l1);
    // A plain search is used when the fourth argument is true or the pattern has no special
    // character.
    if (find && (lua_toboolean(state, 4) || std::strpbrk(p, kSpecials) == nullptr))
    {
        // glibc's memmem is linear, unlike the naive search.
        const void* found = l2 == 0 ? s + init : memmem(s + init, l1 - static_cast<std::size_t>(init), p, l2);
        if (found)
        {
            const char* s2 = static_cast<const char*>(found);
            lua_pushinteger(state, s2 - s + 1);
            // The end is inclusive: "lo" found in "hello" gives 4 and 5.
            lua_pushinteger(state, static_cast<lua_Integer>(s2 - s + static_cast<std::ptrdiff_t>(l2)));
            return 2;
        }
    }
    else
    {
        MatchState ms;
        // "^" ties the search to init, so the loop tries only that one start.
        const bool anchor = (*p == '^');
        if (anchor)
            p++;
        const char* s1 = s + init;
        InitState(&ms, state, s, l1);
        // Tries each start from init up to and including the end of the subject, so an empty match
        // at the very end is found.
        do
        {
            // Level and depth are reset for each start but steps are not, so work on failed starts
            // still counts toward the next time check.
            ms.level = 0;
            ms.depth = 0;
            const char* result = Match(&ms, s1, p);
            if (result)
            {
                if (find)
                {
                    lua_pushinteger(state, s1 - s + 1);
                    // result - s is the 1-based index of the last matched byte.
                    lua_pushinteger(state, result - s);
                    return PushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return PushCaptures(&ms, s1, result);
            }
        } while (s1++ < ms.sourceEnd && !anchor);
    }
    lua_pushnil(state);
    return 1;
}

int Find(lua_State* state)
{
    return FindAux(state, true);
}

int MatchFunction(lua_State* state)
{
    return FindAux(state, false);
}

// One gmatch iteration. Upvalue 3 holds the zero-based offset to resume from, and a leading "^"
// reaches the matcher as a literal character.
int GMatchStep(lua_State* state)
{
    MatchState ms;
    std::size_t length = 0;
    const char* s = lua_tolstring(state, lua_upvalueindex(1), &length);
    const char* p = lua_tostring(state, lua_upvalueindex(2));
    InitState(&ms, state, s, length);
    for (const char* source = s + static_cast<std::size_t>(lua_tointeger(state, lua_upvalueindex(3)));
         source <= ms.sourceEnd; source++)
    {
        ms.level = 0;
        ms.depth = 0;
        const char* e = Match(&ms, source, p);
        if (e)
        {
            lua_Integer next = e - s;
            // An empty match advances one byte past itself, so the same empty match is never
            // returned again. "x*" on "ab" yields three empty matches, at offsets 0, 1 and 2, and
            // then ends.
            if (e == source)
                next++;
            lua_pushinteger(state, next);
            lua_replace(state, lua_upvalueindex(3));
            return PushCaptures(&ms, source, e);
        }
    }
    return 0;
}

// settop drops any extra arguments, so the closure's three upvalues are exactly the subject, the
// pattern and a zero offset.
int GMatch(lua_State* state)
{
    luaL_checkstring(state, 1);
    luaL_checkstring(state, 2);
    lua_settop(state, 2);
    lua_pushinteger(state, 0);
    lua_pushcclosure(state, &GMatchStep, 3);
    return 1;
}

// Expands the replacement string: %0 is the whole match, %1..%9 are the captures, and % before any
// other character gives that character, so "%%" gives "%".
void AddString(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    std::size_t l = 0;
    const char* replacement = lua_tolstring(ms->state, 3, &l);
    for (std::size_t i = 0; i < l; i++)
    {
        if (replacement[i] != kEscape)
            luaL_addchar(b, replacement[i]);
        else
        {
            i++;
            if (!std::isdigit(Byte(replacement[i])))
                luaL_addchar(b, replacement[i]);
            else if (replacement[i] == '0')
                luaL_addlstring(b, s, static_cast<std::size_t>(e - s));
            else
            {
                PushOneCapture(ms, replacement[i] - '1', s, e);
                luaL_addvalue(b);
            }
        }
    }
}

// A function receives the captures, and a table is indexed by the first capture. A false or nil
// result keeps the matched text; any other value that is not a string is an error.
void AddValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    lua_State* state = ms->state;
    switch (lua_type(state, 3))
    {
    case LUA_TNUMBER:
    case LUA_TSTRING:
        AddString(ms, b, s, e);
        return;
    case LUA_TFUNCTION:
    {
        lua_pushvalue(state, 3);
        const int n = PushCaptures(ms, s, e);
        lua_call(state, n, 1);
        break;
    }
    case LUA_TTABLE:
        PushOneCapture(ms, 0, s, e);
        lua_gettable(state, 3);
        break;
    }
    if (!lua_toboolean(state, -1))
    {
        lua_pop(state, 1);
        lua_pushlstring(state, s, static_cast<std::size_t>(e - s));
    }
    else if (!lua_isstring(state, -1))
        luaL_error(state, "invalid replacement value (a %s)", luaL_typename(state, -1));
    luaL_addvalue(b);
}

int GSub(lua_State* state)
{
    std::size_t sourceLength = 0;
    const char* source = luaL_checklstring(state, 1, &sourceLength);
    const char* p = luaL_checkstring(state, 2);
    const int replacementType = lua_type(state, 3);
    // The default limit is one more than the subject's length, enough for an empty match at every
    // position.
    const int maxCount = luaL_optint(state, 4, static_cast<int>(sourceLength + 1));
    const bool anchor = (*p == '^');
    if (anchor)
        p++;
    luaL_argcheck(state,
                  replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                      replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                  3, "string/function/table expected");
    MatchState ms;
    luaL_Buffer b;
    luaL_buffinit(state, &b);
    InitState(&ms, state, source, sourceLength);
    int n = 0;
    while (n < maxCount)
    {
        ms.level = 0;
        ms.depth = 0;
        const char* e = Match(&ms, source, p);
        if (e)
        {
            n++;
            AddValue(&ms, &b, source, e);
        }
        // After a non-empty match, it continues at the match's end. Otherwise it copies one byte
        // and moves on, so an empty match never repeats at the same position.
        if (e && e > source)
            source = e;
        else if (source < ms.sourceEnd)
            luaL_addchar(&b, *source++);
        else
            break;
        if (anchor)
            break;
    }
    // Appends whatever is left of the subject after the last match, or after the count limit stops
    // the loop.
    luaL_addlstring(&b, source, static_cast<std::size_t>(ms.sourceEnd - source));
    luaL_pushresult(&b);
    lua_pushinteger(state, n);
    // Step checks only every kStepsPerCheck steps, so the time is checked once more after the
    // whole substitution and its buffer copying.
    BVScriptTimeLimit::Check(state, 1);
    return 2;
}

// The result's size is checked before anything is built: an empty text repeated a billion times
// costs nothing, and a result larger than the state may hold fails at once.
int Rep(lua_State* state)
{
    std::size_t length = 0;
    const char* s = luaL_checklstring(state, 1, &length);
    const lua_Number count = luaL_checknumber(state, 2);
    // !(count >= 1) is also true for NaN, so NaN, counts below 1 and an empty text all return ""
    // without allocating.
    if (length == 0 || !(count >= 1))
    {
        lua_pushliteral(state, "");
        return 1;
    }
    const lua_Number limit = lua_tonumber(state, lua_upvalueindex(1));
    // The product is taken in floating point, so a huge count cannot wrap around as a size_t
    // would: 10 bytes times 1e18 is 1e19, and that is what meets the limit.
    if (static_cast<lua_Number>(length) * count > limit)
        return luaL_error(state, "resulting string too large");
    // A fractional count is truncated, so 2.7 repeats the text twice.
    const std::size_t n = static_cast<std::size_t>(count);
    luaL_Buffer b;
    luaL_buffinit(state, &b);
    for (std::size_t i = 0; i < n; i++)
        luaL_addlstring(&b, s, length);
    luaL_pushresult(&b);
    BVScriptTimeLimit::Check(state, 1);
    return 1;
}

void SetFunction(lua_State* state, int table, const char* name, lua_CFunction function)
{
    lua_pushcfunction(state, function);
    lua_setfield(state, table, name);
}

}

// Overwrites fields of the existing global string table, so the standard string library must
// already be open; all other string functions keep their standard definitions.
void BVScriptStringLibrary::Install(lua_State* state, std::size_t memoryLimit)
{
    lua_getfield(state, LUA_GLOBALSINDEX, "string");
    const int table = lua_gettop(state);
    SetFunction(state, table, "find", &Find);
    SetFunction(state, table, "match", &MatchFunction);
    SetFunction(state, table, "gmatch", &GMatch);
    SetFunction(state, table, "gfind", &GMatch);
    SetFunction(state, table, "gsub", &GSub);
    // The memory limit becomes Rep's upvalue and is read back as a number on every call.
    lua_pushnumber(state, static_cast<lua_Number>(memoryLimit));
    lua_pushcclosure(state, &Rep, 1);
    lua_setfield(state, table, "rep");
    // Byte code has no use without a loader, and scripts have none.
    lua_pushnil(state);
    lua_setfield(state, table, "dump");
    lua_pop(state, 1);
}
