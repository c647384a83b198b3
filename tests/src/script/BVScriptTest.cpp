/*
 * Tests the per-control script object: compiling from text, finding callbacks, running them, and
 * reporting errors. It also covers the restricted set of globals, the time limit, the per-script
 * and shared memory budgets, and the bounded pattern functions, which are compared against plain
 * Lua. The fixture puts the fake services in play mode and shortens the time limit to 30 ms, then
 * restores both and the invalid-access mode afterwards. Most tests build controls through
 * Scripted, which compiles and runs the text at once, and then inspect the script's status,
 * message and error line. ScriptOutput objects collect the printed lines while they live.
 */
#include "BVScript.h"

#include "BVControl.h"
#include "BVLua.h"
#include "BVLuaMemoryPool.h"
#include "BVScriptLimits.h"
#include "BVScriptScope.h"
#include "BVScriptTimeout.h"
#include "FakeAppServices.h"
#include "LogCapture.h"
#include "LuaScript.h"
#include "ScriptOutput.h"

#include <gtest/gtest.h>

#include <Poco/Logger.h>
#include <Poco/Message.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace
{

using Node = Poco::AutoPtr<BVControl>;

// Every test control gets the same 50 by 50 rectangle and dark grey colour; only the type can
// change, and its script starts with empty text.
Node MakeScriptedControl(BVControlType::Type type = BVControlType::FADER)
{
    return new BVControl(type, z::Rectangle<float>(0, 0, 50, 50), z::ColorRGBA(0.2f, 0.2f, 0.2f, 1));
}

// Bytes in one MiB, used to compare the pool's limit and usage.
constexpr std::size_t kScriptMiB = 1024 * 1024;

// A script clock that never moves: no time limit can end a call.
std::int64_t StoppedClock()
{
    return 0;
}

// Sets an integer key of the application's settings and puts back what was there; scripts
// compiled afterwards read the restored value.
class ScopedSetting
{
public:
    // Records whether the key existed before overwriting it, so the destructor can remove the key
    // instead of leaving a value behind.
    ScopedSetting(const std::string& key, int value) : key(key), had(BVAppServices::Get().GetConfig().HasKey(key))
    {
        // The old value is read only when the key exists; otherwise old keeps 0 and is never
        // written back.
        if (had)
            old = BVAppServices::Get().GetConfig().Get<int>(key, 0);
        BVAppServices::Get().GetConfig().Set(key, value);
    }
    ~ScopedSetting()
    {
        if (had)
            BVAppServices::Get().GetConfig().Set(key, old);
        else
            BVAppServices::Get().GetConfig().Remove(key);
        // The pool's limit is read only when a script compiles, so it is read again here; without
        // this the pool would keep the test's limit after the key is restored.
        BVScriptLimits::ReadTotalMemoryLimit(BVAppServices::Get().GetConfig());
    }
    // A copy would restore the key a second time.
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    std::string key;
    bool had;
    int old = 0;
};

// Scripts under a short time limit, restored afterwards.
class BVScriptTest : public ::testing::Test
{
protected:
    // First: the controls reach it until they are gone.
    quorbel::test::FakeAppServices services;
    void SetUp() override
    {
        // Saved so that TearDown can put back whatever limit was set before this test.
        savedTimeout = BVScriptTimeout::Get();
        // 30 ms is short enough that endless callbacks end quickly;
        // EndlessCallbackEndsAfterTheLimit checks the call took at least these 30 ms.
        BVScriptTimeout::Set(30);
        // Setting editorActive to false is the play mode that the scripts run in.
        services.editorActive = false;
    }
    void TearDown() override
    {
        BVScriptTimeout::Set(savedTimeout);
        // Tests that switch the invalid-access mode leave WARN behind for the next test.
        BVScriptInvalidAccess::Set(BVScriptInvalidAccess::WARN);
        services.editorActive = true;
    }

    // A control whose script is compiled and run from the text.
    static Node Scripted(const std::string& text)
    {
        Node control = MakeScriptedControl();
        // Compile and run errors stay in the script's status rather than failing here, so tests
        // can check them afterwards.
        RunScriptText(control->GetScriptObject(), text);
        return control;
    }

    int savedTimeout = 0;
};

TEST_F(BVScriptTest, CompileStatesAndCallbacks)
{
    Node control = MakeScriptedControl();
    BVScript& script = control->GetScriptObject();
    // With empty text, compiling creates no Lua state and reports no error: the status stays -1.
    script.Compile(true);
    EXPECT_EQ(script.GetLuaState(), nullptr) << "empty text: no state";
    EXPECT_EQ(script.GetErrorStatus(), -1);
    EXPECT_FALSE(script.HasCallback(BVScriptCallback::INIT));

    // These four globals should each be recognised as a callback: three functions and one table.
    script.SetText("function init() end\nfunction update() end\nfunction exit() end\nonPointer = JSON_null");
    EXPECT_TRUE(script.IsChanged());
    // Recompile(false) only loads the chunk. Nothing is defined yet, and the text still counts as
    // changed because it has not run.
    script.Recompile(false);
    EXPECT_NE(script.GetLuaState(), nullptr);
    EXPECT_EQ(script.GetCallbackSet(), 0u) << "a compile without running defines nothing";
    EXPECT_TRUE(script.IsChanged());

    // Running the chunk defines the globals, fills the callback set and clears the changed flag.
    script.Recompile(true);
    EXPECT_FALSE(script.IsChanged());
    // A callable class table counts like a function.
    EXPECT_EQ(script.GetCallbackSet(), (1u << BVScriptCallback::INIT) | (1u << BVScriptCallback::UPDATE) |
                                           (1u << BVScriptCallback::EXIT) | (1u << BVScriptCallback::ON_POINTER));
    // HasFunction looks for a global that is a function: print is one, json exists but is a table,
    // and missing does not exist.
    EXPECT_TRUE(script.HasFunction("print"));
    EXPECT_FALSE(script.HasFunction("json"));
    EXPECT_FALSE(script.HasFunction("missing"));

    // SetText compares against the current text; only a real difference, here a trailing space,
    // marks the script as changed.
    script.SetText(script.GetText());
    EXPECT_FALSE(script.IsChanged()) << "the same text";
    script.SetText(script.GetText() + " ");
    EXPECT_TRUE(script.IsChanged());
}

TEST_F(BVScriptTest, SyntaxErrorKeepsTheStateWithoutCallbacks)
{
    ScriptOutput output;
    // The error is on the second line. The message shows 2 while GetErrorLine gives 1, so the
    // stored line is the shown number minus one.
    Node control = Scripted("function init() end\nx = = 1");
    BVScript& script = control->GetScriptObject();
    // The state stays open after a syntax error, but no callbacks are registered.
    EXPECT_NE(script.GetLuaState(), nullptr);
    EXPECT_EQ(script.GetErrorStatus(), 3);
    EXPECT_EQ(script.GetErrorLine(), 1);
    EXPECT_EQ(script.GetErrorMessage(), "SYNTAX ERROR: 2: unexpected symbol near '='");
    EXPECT_EQ(script.GetCallbackSet(), 0u);
    EXPECT_TRUE(script.IsChanged());
    // The error is printed exactly once and attributed to this control.
    EXPECT_EQ(output.lines, std::vector<std::string>{script.GetErrorMessage()});
    EXPECT_EQ(output.controls, std::vector<BVControl*>{control.get()});

    // Text that begins like a precompiled chunk is rejected before loading, with the syntax-error
    // status 3.
    RunScriptText(script, "\x1BLua\x51 binary");
    EXPECT_EQ(script.GetErrorStatus(), 3);
    EXPECT_EQ(script.GetErrorMessage(),
              "SYNTAX ERROR: precompiled chunks are not accepted: scripts are loaded from source text");
}

TEST_F(BVScriptTest, CallbacksGetTheirArgumentsAndOnlyTrueCounts)
{
    ScriptOutput output;
    Node control = Scripted("function onValueChanged(key, source) print(key, source) return answer end\n"
                            "function onReceiveNotify(...) print(...) end\n"
                            "function init() function update() print('late update') end end");
    BVScript& script = control->GetScriptObject();
    // Only a returned boolean true counts as handled; 1, the string 'true', an empty table and nil
    // all give false.
    const std::pair<const char*, bool> answers[] = {
        {"answer = true", true}, {"answer = 1", false}, {"answer = 'true'", false},
        {"answer = {}", false},  {"answer = nil", false},
    };
    for (const auto& [assignment, expected] : answers)
    {
        // RunText runs in the same state, so each assignment changes what onValueChanged returns
        // next; 0 means it ran without error.
        ASSERT_EQ(script.GetLuaState()->RunText(assignment, "=test"), 0);
        // The key "x" and the value 2 arrive as the callback's two arguments.
        EXPECT_EQ(script.CallWithKey(BVScriptCallback::ON_VALUE_CHANGED, "x", 2), expected) << assignment;
    }
    // print puts a space after every argument, so key x and value 2 give "x 2 ".
    EXPECT_EQ(output.lines.front(), "x 2 ");

    output.lines.clear();
    // onReceiveNotify prints "ping " but returns nothing, so the call reports false.
    EXPECT_FALSE(script.CallNotify(BVScriptCallback::ON_RECEIVE_NOTIFY, "ping"));
    EXPECT_TRUE(script.Call(BVScriptCallback::INIT) == false);
    // update was defined by init, after the callbacks were looked up.
    EXPECT_FALSE(script.HasCallback(BVScriptCallback::UPDATE));
    // The callback set is not looked up again after init, so this call does nothing and prints
    // nothing.
    EXPECT_FALSE(script.Call(BVScriptCallback::UPDATE));
    EXPECT_EQ(output.lines, std::vector<std::string>{"ping "});
}

TEST_F(BVScriptTest, RuntimeErrorStopsEveryCallbackUntilTheNextCompile)
{
    ScriptOutput output;
    Node control = Scripted("function update()\n  local t = nil\n  return t.x\nend\nfunction init() print('init') end");
    BVScript& script = control->GetScriptObject();
    EXPECT_FALSE(script.Call(BVScriptCallback::UPDATE));
    EXPECT_EQ(script.GetErrorStatus(), 2);
    EXPECT_EQ(script.GetErrorLine(), 2);
    EXPECT_EQ(script.GetErrorMessage(), "RUNTIME ERROR: 3: attempt to index local 't' (a nil value)");
    EXPECT_TRUE(script.IsChanged()) << "compiled and run again at the next initialisation";
    // After a run-time error, all callbacks are dropped, so even the working init is no longer
    // called.
    EXPECT_FALSE(script.HasCallback(BVScriptCallback::INIT));
    EXPECT_FALSE(script.Call(BVScriptCallback::INIT));
    EXPECT_EQ(output.lines, std::vector<std::string>{script.GetErrorMessage()});

    // A new compile and run clears the status, line and message, and looks up the callbacks again.
    script.Recompile(true);
    EXPECT_EQ(script.GetErrorStatus(), -1);
    EXPECT_EQ(script.GetErrorLine(), -1);
    EXPECT_TRUE(script.GetErrorMessage().empty());
    script.Call(BVScriptCallback::INIT);
    EXPECT_EQ(output.lines.back(), "init ");
}

TEST_F(BVScriptTest, ErrorReportsCleanTheMessage)
{
    struct Case
    {
        int status;
        std::string message;
        std::string shown;
        int line;
    };
    const Case cases[] = {
        {2, "[string \"function update()...\"]:7: boom\nstack traceback:\n\t[C]: in ?", "RUNTIME ERROR: 7: boom", 6},
        {2, "lua: error: lua: error: [string \"x\"]:12: deep", "RUNTIME ERROR: 12: deep", 11},
        {2, "lua: error: no chunk name here", "RUNTIME ERROR: lua: error: no chunk name here", -1},
        {2, "[string \"x\"]:3: sol: no matching function call", "RUNTIME ERROR: 3: no matching function call", 2},
        {3, "[string \"x\"]:1: '=' expected near 'y'", "SYNTAX ERROR: 1: '=' expected near 'y'", 0},
        {4, "not enough memory", "MEMORY ERROR: not enough memory", -1},
        {5, "error in error handling", "ERROR: error in error handling", -1},
        {6, "cannot open", "FILE ERROR: cannot open", -1},
        {2, "[string \"x\"]:99999999999: far", "RUNTIME ERROR: 99999999999: far", -1},
        {2, "bad \xff byte", "RUNTIME ERROR: bad \xEF\xBF\xBD byte", -1},
    };
    // Captures logger "z" at debug level, so the raw message written by ReportError can be
    // checked.
    quorbel::test::LogCapture log("z", Poco::Message::PRIO_DEBUG);
    for (const Case& c : cases)
    {
        // A script without a control is enough for ReportError.
        BVScript script(nullptr);
        script.ReportError(c.status, c.message);
        EXPECT_EQ(script.GetErrorStatus(), c.status) << c.message;
        EXPECT_EQ(script.GetErrorMessage(), c.shown) << c.message;
        EXPECT_EQ(script.GetErrorLine(), c.line) << c.message;
        EXPECT_EQ(script.IsChanged(), c.status == 2) << "only run-time errors ask for a new compile";
    }
    // The log keeps the message whole, traceback and all.
    EXPECT_TRUE(log.Contains("]: RUNTIME ERROR(2): [string \"function update()...\"]:7: boom\nstack traceback:"));
}

TEST_F(BVScriptTest, PrintJoinsItsArgumentsWithSpaces)
{
    quorbel::test::LogCapture log("z", Poco::Message::PRIO_DEBUG);
    ScriptOutput output;
    // print(1, nil, 'a') gives "1 nil a ", with a space after each argument; print() gives an
    // empty line; onPrint passes its string as is, with no trailing space.
    Node control = Scripted("print(1, nil, 'a')\nprint()\nonPrint('direct')");
    EXPECT_EQ(output.lines, (std::vector<std::string>{"1 nil a ", "", "direct"}));
    // The log tags each line with the script object's address, written as a decimal number.
    const std::string number = std::to_string(reinterpret_cast<std::uintptr_t>(&control->GetScriptObject()));
    EXPECT_TRUE(log.Contains("BVScript[" + number + "]: 1 nil a "));
}

TEST_F(BVScriptTest, SandboxLeavesOnlyTheSafeGlobals)
{
    ScriptOutput output;
    // Every listed name is looked up in base; none is present, so the script prints a count of 0,
    // an empty list and a nil string.dump.
    Scripted("local names = {'assert', 'collectgarbage', 'dofile', 'getfenv', 'getmetatable', 'load', 'loadfile',\n"
             "  'loadstring', 'module', 'pcall', 'rawequal', 'rawget', 'rawset', 'require', 'setfenv', 'setmetatable',\n"
             "  'xpcall', 'gcinfo', 'newproxy', '_G', 'io', 'os', 'debug', 'package'}\n"
             "local present = {}\n"
             "for _, name in ipairs(names) do if base[name] ~= nil then present[#present + 1] = name end end\n"
             "print(#present, table.concat(present, ','), string.dump)\n"
             "print(type(table.pack), type(table.unpack), table.pack(1, nil).n, type(coroutine.wrap), type(bit32.band))\n"
             "print(type(self), type(root), type(json), type(error), type(onPrint))");
    // The other two lines show that table.pack and table.unpack, a pack count of 2 with a nil,
    // coroutine.wrap and bit32.band are all available, and that self and root are userdata.
    EXPECT_EQ(output.lines, (std::vector<std::string>{"0  nil ", "function function 2 function function ",
                                                      "userdata userdata table function function "}));
}

TEST_F(BVScriptTest, ChunkLoadedWithoutRunningRunsOnceInTheSameState)
{
    ScriptOutput output;
    Node control = MakeScriptedControl();
    BVScript& script = control->GetScriptObject();
    script.SetText("print('chunk') function init() print('init') end");
    // Loading alone runs nothing, so nothing is printed yet.
    script.Recompile(false);
    const BVLuaState* loaded = script.GetLuaState();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(output.lines.empty());

    // Running reuses the state the chunk was loaded into instead of creating a new one, and prints
    // "chunk" first.
    script.Recompile(true);
    EXPECT_EQ(script.GetLuaState(), loaded) << "the loaded chunk runs where it was loaded";
    script.Call(BVScriptCallback::INIT);
    EXPECT_EQ(output.lines, (std::vector<std::string>{"chunk ", "init "}));
    EXPECT_FALSE(script.IsChanged());

    // A text changed after loading is loaded again before it runs.
    script.Recompile(false);
    script.SetText("print('changed')");
    // The text changed after loading, so it is loaded again before running; the new text defines
    // no callbacks.
    script.Recompile(true);
    EXPECT_EQ(output.lines.back(), "changed ");
    EXPECT_EQ(script.GetCallbackSet(), 0u);
}

TEST_F(BVScriptTest, WalkingTheGlobalTableSeesTheWholeScriptAPI)
{
    ScriptOutput output;
    // pairs over base records the type of each key; every wanted name is present, and Control,
    // self and ControlType show table, userdata and table.
    Scripted("local wanted = {'Vec2', 'Vec3', 'Vec4', 'getMillis', 'Color', 'Colors', 'Rectangle', 'Orientation',\n"
             "  'GamepadInput', 'ControlType', 'Font', 'getVersion', 'bytesToFloat', 'JSON_null', 'json', 'sendOSC',\n"
             "  'sendMIDI', 'Properties', 'Values', 'Children', 'MIDIMessage', 'GamePadMessage', 'Messages',\n"
             "  'Control', 'self', 'root', 'onPrint'}\n"
             "local seen = {}\n"
             "for key, value in pairs(base) do seen[key] = type(value) end\n"
             "local missing = {}\n"
             "for _, name in ipairs(wanted) do if not seen[name] then missing[#missing + 1] = name end end\n"
             "print(#missing, seen.Control, seen.self, seen.ControlType)");
    EXPECT_EQ(output.lines, (std::vector<std::string>{"0 table userdata table "}));
}

// Each hostile script ends with its error and takes nothing else with it.
TEST_F(BVScriptTest, HostileScriptsEndWithTheirError)
{
    // Restored after the cases so that later tests keep the usual per-script limit.
    const std::size_t savedMemory = BVScriptLimits::GetMemoryLimit();
    // An 8 MiB limit makes the growing cases hit the memory error quickly.
    BVScriptLimits::SetMemoryLimit(8 * 1024 * 1024);
    struct Case
    {
        const char* text;
        int status;
        std::string message;
    };
    // Memory growth ends with status 4; huge string.rep counts fail before any memory is
    // allocated, with status 2. Backtracking patterns end through the cycle limit, and a pattern
    // that is far too long ends as too complex. Removed libraries and functions fail as nil
    // globals or fields.
    const Case cases[] = {
        {"while true do end", 2, "RUNTIME ERROR: 1: Too many cycles!"},
        {"local function f() return f() end\nf()", 2, "RUNTIME ERROR: 1: Too many cycles!"},
        {"local n = 0\nwhile true do\n  coroutine.resume(coroutine.create(function() while true do end end))\n  n = n + 1\nend",
         2, "Too many cycles!"},
        {"local t = {}\nfor i = 1, 1e9 do t[i] = {i, i, i, i} end", 4, "MEMORY ERROR: not enough memory"},
        {"local s = 'x'\nwhile true do s = s .. s end", 4, "MEMORY ERROR: not enough memory"},
        {"local s = string.rep('x', 1e12)", 2, "RUNTIME ERROR: 1: resulting string too large"},
        {"local s = ('ab'):rep(2^31)", 2, "RUNTIME ERROR: 1: resulting string too large"},
        {"local s = string.find(string.rep('a', 3000), string.rep('a*', 40) .. 'b')", 2,
         "RUNTIME ERROR: 1: Too many cycles!"},
        {"string.gsub(string.rep('a', 3000), string.rep('a-', 40) .. 'b', '')", 2, "RUNTIME ERROR: 1: Too many cycles!"},
        {"for w in string.gmatch(string.rep('a', 3000), string.rep('a?', 30) .. string.rep('a', 30) .. 'b') do end", 2,
         "RUNTIME ERROR: 1: Too many cycles!"},
        {"string.match('aaa', string.rep('a*', 100000))", 2, "RUNTIME ERROR: 1: pattern too complex"},
        {"io.write('x')", 2, "RUNTIME ERROR: 1: attempt to index global 'io' (a nil value)"},
        {"os.exit(1)", 2, "RUNTIME ERROR: 1: attempt to index global 'os' (a nil value)"},
        {"debug.sethook()", 2, "RUNTIME ERROR: 1: attempt to index global 'debug' (a nil value)"},
        {"package.loadlib('x', 'y')", 2, "RUNTIME ERROR: 1: attempt to index global 'package' (a nil value)"},
        {"require('io')", 2, "RUNTIME ERROR: 1: attempt to call global 'require' (a nil value)"},
        {"load(function() end)", 2, "RUNTIME ERROR: 1: attempt to call global 'load' (a nil value)"},
        {"loadstring('return 1')", 2, "RUNTIME ERROR: 1: attempt to call global 'loadstring' (a nil value)"},
        {"dofile('/etc/passwd')", 2, "RUNTIME ERROR: 1: attempt to call global 'dofile' (a nil value)"},
        {"getfenv(1).x = 1", 2, "RUNTIME ERROR: 1: attempt to call global 'getfenv' (a nil value)"},
        {"setfenv(1, {})", 2, "RUNTIME ERROR: 1: attempt to call global 'setfenv' (a nil value)"},
        {"string.dump(print)", 2, "RUNTIME ERROR: 1: attempt to call field 'dump' (a nil value)"},
        {"collectgarbage('stop')", 2, "RUNTIME ERROR: 1: attempt to call global 'collectgarbage' (a nil value)"},
        {"\x1BLuaQ binary", 3, "SYNTAX ERROR: precompiled chunks are not accepted: scripts are loaded from source text"},
    };
    for (const Case& c : cases)
    {
        // A script that would run for ever ends with the time limit at any speed. Every other one
        // has an error of its own, which on a busy machine the real clock may beat: for those the
        // clock stands still, so only that error can end them.
        const bool endless = c.message.find("Too many cycles!") != std::string::npos;
        // nullptr puts the default clock back, which the endless cases need to reach their time
        // limit.
        BVScriptScope::SetClock(endless ? nullptr : &StoppedClock);
        const auto start = std::chrono::steady_clock::now();
        Node control = Scripted(c.text);
        const auto took = std::chrono::steady_clock::now() - start;
        // Reset before the checks, so that a failed check cannot leave the stopped clock in place.
        BVScriptScope::SetClock(nullptr);
        const BVScript& script = control->GetScriptObject();
        EXPECT_EQ(script.GetErrorStatus(), c.status) << c.text;
        EXPECT_NE(script.GetErrorMessage().find(c.message), std::string::npos) << c.text << "\n" << script.GetErrorMessage();
        // A pattern search without the limit's check would run for hours, not a minute.
        EXPECT_LT(took, std::chrono::seconds(60)) << c.text;
    }
    BVScriptLimits::SetMemoryLimit(savedMemory);

    // The program goes on: the next script runs.
    ScriptOutput output;
    // A call to find that is not the last argument is cut to its first result, 5, so the line
    // reads "5 key value ".
    Scripted("print(string.find('hello world', 'o w'), string.match('key=value', '(%w+)=(%w+)'))");
    EXPECT_EQ(output.lines, std::vector<std::string>{"5 key value "});
}

// Scripts growing tables together draw on one budget: each that asks past it stops with the
// memory error and is closed, which hands its memory to the others.
TEST_F(BVScriptTest, ScriptsGrowingTogetherShareOneBudget)
{
    // 24 MiB shared across all scripts compiled while this setting holds.
    ScopedSetting total(BVScriptLimits::kTotalMemoryKey, 24);
    // Filling the memory takes longer than the short limit under the sanitizers.
    BVScriptTimeout::Set(5000);
    ScriptOutput output;
    const BVLuaMemoryPool& pool = BVScriptLimits::GetMemoryPool();
    // This small script must still work once the growers have used up the budget.
    Node small = Scripted("function update() local t = {1, 2, 3} print('small', #t) end");
    std::vector<Node> growers;
    for (int i = 0; i < 6; ++i)
        growers.push_back(Scripted("t = {}\nfunction update()\n  for i = 1, 10000 do t[#t + 1] = {i} end\nend"));
    // The scripts were compiled after the setting, so the pool already uses the 24 MiB limit.
    EXPECT_EQ(pool.GetLimit(), 24 * kScriptMiB);

    // A grower stops having update once it is stopped, so this is true only while some grower can
    // still run.
    const auto growing = [&]
    {
        return std::any_of(growers.begin(), growers.end(),
                           [](Node& g) { return g->GetScriptObject().HasCallback(BVScriptCallback::UPDATE); });
    };
    std::size_t peak = 0;
    // The cap of 500 rounds stops the loop even if the budget were never reached.
    for (int round = 0; round < 500 && growing(); ++round)
    {
        for (Node& grower : growers)
            grower->GetScriptObject().Call(BVScriptCallback::UPDATE);
        peak = std::max(peak, pool.GetUsed());
    }
    EXPECT_FALSE(growing());
    // The pool never went past its limit, yet the growers together used more than 16 MiB of it.
    EXPECT_LE(peak, pool.GetLimit());
    EXPECT_GT(peak, 16 * kScriptMiB) << "the scripts filled the budget between them";
    for (Node& grower : growers)
    {
        const BVScript& script = grower->GetScriptObject();
        // LUA_ERRMEM is the memory status, shown as 4 in the earlier tables.
        EXPECT_EQ(script.GetErrorStatus(), LUA_ERRMEM);
        EXPECT_EQ(script.GetErrorMessage(), "MEMORY ERROR: not enough memory");
        EXPECT_EQ(script.GetLuaState(), nullptr) << "a stopped script is closed";
    }
    // Closed states give their memory back, leaving less than 2 MiB in use.
    EXPECT_LT(pool.GetUsed(), 2 * kScriptMiB) << "the stopped scripts gave their memory back";

    output.lines.clear();
    small->GetScriptObject().Call(BVScriptCallback::UPDATE);
    EXPECT_EQ(output.lines, std::vector<std::string>{"small 3 "});
}

// However a script stops, its state is closed at once and every byte goes back to the budget;
// compiled again, it runs.
TEST_F(BVScriptTest, StoppedScriptIsClosedAndGivesItsMemoryBack)
{
    ScriptOutput output;
    const BVLuaMemoryPool& pool = BVScriptLimits::GetMemoryPool();
    // The baseline every case must return to once its script is stopped.
    const std::size_t before = pool.GetUsed();
    struct Case
    {
        const char* text;
        bool update;
        int status;
        const char* message;
        // For the call of update; generous but for the endless loop, as the machine may be busy.
        int timeout = 2000;
    };
    const Case cases[] = {
        {"function update() error('stop') end", true, LUA_ERRRUN, "RUNTIME ERROR: 2: stop"},
        {"error('in the chunk')", false, LUA_ERRRUN, "RUNTIME ERROR: 2: in the chunk"},
        {"function update() local t = {} while true do t[#t + 1] = big .. #t end end", true, LUA_ERRMEM,
         "MEMORY ERROR: not enough memory", 5000},
        {"function update() while true do end end", true, LUA_ERRRUN, "Too many cycles!", 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Building big under the 30 ms limit might fail, so compiling gets 2000 ms.
        BVScriptTimeout::Set(2000);
        // big is 1024 times 4096 bytes, so each script holds more than 4 MiB before update runs.
        Node control = Scripted(std::string("big = string.rep(string.rep('x', 1024), 4096)\n") + c.text);
        BVScript& script = control->GetScriptObject();
        if (c.update)
        {
            // Each case's own limit applies only to the update call: 5000 ms to fill memory, 100
            // ms for the endless loop.
            BVScriptTimeout::Set(c.timeout);
            EXPECT_GT(pool.GetUsed(), before + 4 * kScriptMiB);
            EXPECT_FALSE(script.Call(BVScriptCallback::UPDATE));
        }
        EXPECT_EQ(script.GetErrorStatus(), c.status);
        EXPECT_NE(script.GetErrorMessage().find(c.message), std::string::npos) << script.GetErrorMessage();
        // However the script stopped, its state is closed and usage is back at the baseline.
        EXPECT_EQ(script.GetLuaState(), nullptr);
        EXPECT_EQ(pool.GetUsed(), before) << "every byte back";
        EXPECT_FALSE(script.HasCallback(BVScriptCallback::UPDATE));

        // Setting new text and compiling gives a working script again.
        script.SetText("function update() print('again') end");
        script.Recompile(true);
        EXPECT_TRUE(script.Call(BVScriptCallback::UPDATE) == false);
        EXPECT_EQ(output.lines.back(), "again ");
    }
    EXPECT_EQ(pool.GetUsed(), before);
}

// The budget comes from the settings, read when a script is compiled; a value that is no
// positive number of MiB leaves the default.
TEST_F(BVScriptTest, TotalMemoryComesFromTheSettings)
{
    const BVLuaMemoryPool& pool = BVScriptLimits::GetMemoryPool();
    // Without a setting, the budget is 512 MiB.
    EXPECT_EQ(pool.GetLimit(), 512 * kScriptMiB);
    {
        ScopedSetting total(BVScriptLimits::kTotalMemoryKey, 1);
        // Writing the setting alone does not change the pool; only the next compile reads it.
        EXPECT_EQ(pool.GetLimit(), 512 * kScriptMiB) << "read when a script is compiled";
        ScriptOutput output;
        BVScriptTimeout::Set(2000);
        // A 2 MiB string cannot fit in a 1 MiB budget, so compiling this script ends with the
        // memory error.
        Node control = Scripted("big = string.rep(string.rep('x', 1024), 2048)");
        EXPECT_EQ(pool.GetLimit(), kScriptMiB);
        EXPECT_EQ(control->GetScriptObject().GetErrorMessage(), "MEMORY ERROR: not enough memory");
    }
    // The destructor of ScopedSetting read the setting again, so the default limit is back.
    EXPECT_EQ(pool.GetLimit(), 512 * kScriptMiB);
    // Zero and negative values leave the default limit, and the script runs without error.
    for (const int bad : {0, -5})
    {
        ScopedSetting total(BVScriptLimits::kTotalMemoryKey, bad);
        Node control = Scripted("x = 1");
        EXPECT_EQ(pool.GetLimit(), 512 * kScriptMiB) << bad;
        EXPECT_EQ(control->GetScriptObject().GetErrorStatus(), -1);
    }
}

TEST_F(BVScriptTest, EndlessCallbackEndsAfterTheLimit)
{
    Node control = Scripted("function update()\n  while true do end\nend");
    BVScript& script = control->GetScriptObject();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(script.Call(BVScriptCallback::UPDATE));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(script.GetErrorMessage(), "RUNTIME ERROR: 2: Too many cycles!");
    // The call runs for at least the fixture's 30 ms limit and ends well before 2 seconds.
    EXPECT_GE(took, std::chrono::milliseconds(30));
    EXPECT_LT(took, std::chrono::seconds(2));
    // After the error, no scope is left open and no script counts as running.
    EXPECT_EQ(BVScriptScope::GetDepth(), 0);
    EXPECT_EQ(BVScriptScope::GetCurrent(), nullptr);
}

// The bounded pattern functions give what Lua's own give, on the same code.
TEST_F(BVScriptTest, PatternFunctionsMatchLuasOwn)
{
    // emit turns each argument into a string, joins them with spaces and adds '|' to the global
    // out, so each snippet yields one string to compare.
    const std::string emit = "function emit(...) local t = {} for i = 1, select('#', ...) do "
                             "t[#t + 1] = tostring((select(i, ...))) end out = (out or '') .. table.concat(t, ' ') .. '|' end\n";
    const char* const snippets[] = {
        "emit(string.find('abc', 'b', 1, true)) emit(('x.y'):find('.', 1, true)) emit(string.find('abc', ''))",
        "emit(string.find('', 'a')) emit(string.find('abcabc', 'c', -2)) emit(string.find('abc', 'b', 10))",
        "emit(string.match(' key = val ', '^%s*(%w+)%s*=%s*(%w+)')) emit(string.match('f(a(b)c)', '%b()'))",
        "emit(string.match('THE (quick) fox', '%f[%a]%a+', 5)) emit(string.find('aXb', '()X()'))",
        "emit(string.match('2024-01-02', '(%d+)-(%d+)-(%d+)')) emit(string.match('abab', '(ab)%1'))",
        "emit(string.gsub('hello world', '(o)', '[%1]')) emit(string.gsub('abc', '%w', {a = 1, b = false}))",
        "emit(string.gsub('abc', '', '-')) emit(string.gsub('abc', '.', function(c) if c == 'b' then return nil end return c:upper() end, 2))",
        "emit(string.gsub('a.b', '%.', '%%')) emit(string.gsub('  trim  ', '^%s+', '')) emit(string.match('x', '[^%d]'))",
        "for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do emit(k, v) end for w in string.gfind('one two', '%a+') do emit(w) end",
        "for p in string.gmatch('abc', '()') do emit(p) end emit(string.rep('ab', 3), string.rep('x', 0), string.rep('', 5))",
        "emit(string.match('[x]', '%[(.-)%]')) emit(string.find('a+b', 'a+b')) emit(string.find('a+b', 'a%+b'))",
        "emit(string.match('hello', '.-(l+)(.*)')) emit(string.match('key', '^(%a*)$')) emit(string.match('k1', '^%a+$'))",
    };
    for (const char* snippet : snippets)
    {
        // A plain state with the standard libraries gives the reference result.
        BVLuaState plain;
        plain.OpenLibraries();
        // RunScript returns an empty string when the snippet runs without error.
        ASSERT_EQ(RunScript(plain, emit + snippet), "") << snippet;
        lua_getfield(plain.GetState(), LUA_GLOBALSINDEX, "out");
        const std::string expected = lua_tostring(plain.GetState(), -1);

        // The same code run as a control's script must produce exactly the same out.
        Node control = Scripted(emit + snippet);
        const BVScript& script = control->GetScriptObject();
        ASSERT_EQ(script.GetErrorStatus(), -1) << snippet << ": " << script.GetErrorMessage();
        lua_State* state = script.GetLuaState()->GetState();
        lua_getfield(state, LUA_GLOBALSINDEX, "out");
        EXPECT_EQ(lua_tostring(state, -1), expected) << snippet;
        // Pops the value pushed by lua_getfield from the script's stack.
        lua_pop(state, 1);
    }

    // Each error must match plain Lua's message, with "RUNTIME ERROR: 1: " in front.
    const std::pair<const char*, const char*> errors[] = {
        {"string.find('abc', '[a-')", "malformed pattern (missing ']')"},
        {"string.find('abc', '%')", "malformed pattern (ends with '%')"},
        {"string.find('abc', '(')", "unfinished capture"},
        {"string.match('abc', '%1')", "invalid capture index"},
        {"string.gsub('abc', 'b', true)", "bad argument #3 to 'gsub' (string/function/table expected)"},
    };
    for (const auto& [snippet, message] : errors)
    {
        BVLuaState plain;
        plain.OpenLibraries();
        EXPECT_NE(RunScript(plain, snippet).find(message), std::string::npos) << snippet;
        Node control = Scripted(snippet);
        EXPECT_EQ(control->GetScriptObject().GetErrorMessage(), std::string("RUNTIME ERROR: 1: ") + message) << snippet;
    }
}

}
