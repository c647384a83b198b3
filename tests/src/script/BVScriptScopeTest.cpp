#include "BVScriptScope.h"

#include "BVControl.h"
#include "BVLua.h"
#include "BVScript.h"
#include "BVScriptLimits.h"
#include "BVScriptTimeout.h"
#include "ScriptOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Node = Poco::AutoPtr<BVControl>;

// A clock the scripts move forward themselves, through advance(milliseconds).
std::int64_t now = 0;
std::int64_t ManualClock()
{
    return now;
}

class BVScriptScopeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedTimeout = BVScriptTimeout::Get();
        BVScriptTimeout::Set(50);
        now = 0;
        BVScriptScope::SetClock(&ManualClock);
    }
    void TearDown() override
    {
        BVScriptScope::SetClock(nullptr);
        BVScriptTimeout::Set(savedTimeout);
        BVScriptInvalidAccess::Set(BVScriptInvalidAccess::WARN);
    }

    // A control whose script can move the clock and poke another control's onValueChanged.
    static Node Scripted(const std::string& text, BVScript* other = nullptr)
    {
        Node control = new BVControl(BVControlType::FADER, z::Rectangle<float>(0, 0, 50, 50), z::ColorRGBA(1, 1, 1, 1));
        BVScript& script = control->GetScriptObject();
        RunScriptText(script, text);
        SetScriptFunction(script, "advance", [](double milliseconds) { now += static_cast<std::int64_t>(milliseconds * 1000); });
        SetScriptFunction(script, "poke",
                          [other] { return other && other->CallWithKey(BVScriptCallback::ON_VALUE_CHANGED, "x", -1); });
        return control;
    }

    // Enough instructions for the count hook to look at the clock.
    static constexpr const char* kSpin = "for i = 1, 3000 do end ";

    int savedTimeout = 0;
};

TEST_F(BVScriptScopeTest, NestedCallPausesTheCallersClock)
{
    Node b = Scripted(std::string("function onValueChanged() advance(45) ") + kSpin + "end");
    // 30 + 30 of its own: over the 50 only when the clock resumes rather than restarts.
    Node a = Scripted(std::string("function update() advance(30) poke() advance(30) ") + kSpin + "end",
                      &b->GetScriptObject());
    EXPECT_FALSE(a->GetScriptObject().Call(BVScriptCallback::UPDATE));
    EXPECT_EQ(b->GetScriptObject().GetErrorStatus(), -1) << "45 of its own";
    EXPECT_EQ(a->GetScriptObject().GetErrorMessage(), "RUNTIME ERROR: 1: Too many cycles!");

    // Under the limit on both sides: the time spent in b does not count for a.
    Node c = Scripted(std::string("function update() advance(20) poke() advance(20) ") + kSpin + "end",
                      &b->GetScriptObject());
    EXPECT_FALSE(c->GetScriptObject().Call(BVScriptCallback::UPDATE));
    EXPECT_EQ(c->GetScriptObject().GetErrorStatus(), -1);
    EXPECT_EQ(BVScriptScope::GetDepth(), 0);
}

TEST_F(BVScriptScopeTest, LoopThroughNestedCallsStops)
{
    // Each call of b stays under the limit and a's own time hardly grows: the overall bound of
    // the outermost call ends b, and then a runs out on its own.
    Node b = Scripted(std::string("function onValueChanged() advance(10) ") + kSpin + "end");
    Node a = Scripted("function update() while true do poke() advance(0.01) end end", &b->GetScriptObject());
    EXPECT_FALSE(a->GetScriptObject().Call(BVScriptCallback::UPDATE));
    EXPECT_EQ(b->GetScriptObject().GetErrorMessage(), "RUNTIME ERROR: 1: Too many cycles!");
    EXPECT_EQ(a->GetScriptObject().GetErrorMessage(), "RUNTIME ERROR: 1: Too many cycles!");
    EXPECT_GE(now, 4 * 50 * 1000);
}

TEST_F(BVScriptScopeTest, ScopesTrackTheRunningScript)
{
    BVScript first(nullptr);
    BVScript second(nullptr);
    EXPECT_EQ(BVScriptScope::GetCurrent(), nullptr);
    {
        BVScriptScope outer(first);
        now += 10;
        {
            BVScriptScope inner(second);
            EXPECT_EQ(BVScriptScope::GetCurrent(), &second);
            EXPECT_EQ(BVScriptScope::GetDepth(), 2);
            now += 5;
            EXPECT_EQ(BVScriptScope::GetElapsed(), 5);
            EXPECT_EQ(BVScriptScope::GetOverallElapsed(), 15);
        }
        EXPECT_EQ(BVScriptScope::GetCurrent(), &first);
        now += 1;
        EXPECT_EQ(BVScriptScope::GetElapsed(), 11);
        EXPECT_EQ(BVScriptScope::GetOverallElapsed(), 16);
    }
    EXPECT_EQ(BVScriptScope::GetCurrent(), nullptr);
}

// A chain of scripts each calling the next stops at the nesting limit instead of the C stack.
TEST_F(BVScriptScopeTest, NestingHasALimit)
{
    std::vector<Node> chain;
    for (int i = 0; i < BVScriptLimits::kMaxNesting + 10; ++i)
        chain.push_back(Scripted("function onValueChanged() depth = poke() return true end",
                                 chain.empty() ? nullptr : &chain.back()->GetScriptObject()));
    chain.back()->GetScriptObject().CallWithKey(BVScriptCallback::ON_VALUE_CHANGED, "x", 0);
    int stopped = 0;
    for (Node& control : chain)
    {
        if (control->GetScriptObject().GetErrorStatus() == 2)
        {
            ++stopped;
            EXPECT_EQ(control->GetScriptObject().GetErrorMessage(), "RUNTIME ERROR: calls between scripts nested too deeply");
        }
    }
    EXPECT_EQ(stopped, 1);
}

TEST_F(BVScriptScopeTest, InvalidAccessByMode)
{
    ScriptOutput output;
    const char* text = "function update()\n  local before = 1\n  touch()\n  print('went on')\nend";
    for (BVScriptInvalidAccess::Type mode :
         {BVScriptInvalidAccess::WARN, BVScriptInvalidAccess::ERROR, BVScriptInvalidAccess::IGNORE})
    {
        BVScriptInvalidAccess::Set(mode);
        output.lines.clear();
        Node control = Scripted(text);
        BVScript& script = control->GetScriptObject();
        SetScriptFunction(script, "touch",
                          [](lua_State* state)
                          { BVScriptScope::GetCurrent()->ReportInvalidAccess(state, "No such value: 'q'"); });
        script.Call(BVScriptCallback::UPDATE);
        switch (mode)
        {
        case BVScriptInvalidAccess::WARN:
            EXPECT_EQ(output.lines, (std::vector<std::string>{"WARNING: 3: No such value: 'q'", "went on "}));
            EXPECT_EQ(script.GetErrorStatus(), -1);
            EXPECT_EQ(script.GetErrorLine(), 2);
            EXPECT_EQ(script.GetErrorMessage(), "WARNING: 3: No such value: 'q'");
            break;
        case BVScriptInvalidAccess::ERROR:
            EXPECT_EQ(output.lines, (std::vector<std::string>{"RUNTIME ERROR: 3: No such value: 'q'"}));
            EXPECT_EQ(script.GetErrorStatus(), 2);
            break;
        default:
            EXPECT_EQ(output.lines, (std::vector<std::string>{"went on "}));
            EXPECT_EQ(script.GetErrorMessage(), "");
            break;
        }
    }

    // Without the state at hand the error travels as an exception the binding turns into the
    // Lua error of the calling thread, inside a coroutine too.
    BVScriptInvalidAccess::Set(BVScriptInvalidAccess::ERROR);
    output.lines.clear();
    Node control = Scripted("function update()\n  local ok, message = coroutine.resume(coroutine.create(function() touch() end))\n"
                            "  print(ok, message)\n  touch()\nend");
    SetScriptFunction(control->GetScriptObject(), "touch",
                      [] { BVScriptScope::GetCurrent()->ReportInvalidAccess("No such property or function: 'z'"); });
    control->GetScriptObject().Call(BVScriptCallback::UPDATE);
    ASSERT_EQ(output.lines.size(), 2u) << output.lines[0];
    EXPECT_EQ(output.lines[0].rfind("false ", 0), 0u) << output.lines[0];
    EXPECT_NE(output.lines[0].find("No such property or function: 'z'"), std::string::npos);
    EXPECT_EQ(output.lines[1], "RUNTIME ERROR: 4: No such property or function: 'z'");
}

}
