/*
 * Tests what one frame of `Update` does to a control, and how `InitScripts` runs across a tree of
 * controls. A fader's default pull moves its value each frame and sends value events unless a
 * pointer holds the control or the script's `onValueChanged` returns true. `InitScripts` runs
 * every chunk in the tree before any `init`. The `Update` walk covers the children it started with
 * even when a script removes one. A script that replaces its own text gets a new Lua state only
 * after its call returns. `ScriptOutput` collects what `print` writes, with each line ending in a
 * space, so tests can check the order of calls.
 */
#include "BVControl.h"

#include "BVLua.h"
#include "BVScript.h"
#include "FakeAppServices.h"
#include "ScriptOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Node = Poco::AutoPtr<BVControl>;

// Builds a control of the given type on a fixed rectangle and colour; the raw `new` is handed to
// `Poco::AutoPtr`, which takes over its first reference.
Node MakeUpdateControl(BVControlType::Type type)
{
    return new BVControl(type, z::Rectangle<float>(10, 20, 50, 50), z::ColorRGBA(1, 0, 0, 1));
}

struct UpdateRecorder
{
    // Records each value event as its key and source joined by a colon, so the fader test can
    // compare the list with `"x:-1"`.
    bool On(const void*, const BVValueEventData& data)
    {
        events.push_back(data.key + ":" + std::to_string(data.source));
        return false;
    }
    std::vector<std::string> events;
};

class BVControlUpdateTest : public ::testing::Test
{
protected:
    // First: the controls reach it until they are gone.
    quorbel::test::FakeAppServices services;
    // The editor flag is off for every test here and set back to true afterwards, so later tests
    // find it as it was before.
    void SetUp() override { services.editorActive = false; }
    void TearDown() override { services.editorActive = true; }
};

TEST_F(BVControlUpdateTest, DefaultPullMovesAndNotifiesEachFrame)
{
    Node fader = MakeUpdateControl(BVControlType::FADER);
    BVValue& x = fader->GetValueMap().at("x");
    // Starting at 1.0 with this pull, x reaches 0.875 after one free frame and 0.75 after the
    // next; a held frame leaves it where it is.
    x.defaultPull = 50;
    x.Set(1.0f);
    UpdateRecorder recorder;
    fader->valueEvent.AddHandler(z::EventHandler<UpdateRecorder, BVValueEventData>(&recorder, &UpdateRecorder::On));
    ScriptOutput output;
    BVScript& script = fader->GetScriptObject();
    // `onValueChanged` returns the Lua global `consume`, so the test can switch consuming on later
    // through `SetScriptGlobal` without reloading the script.
    RunScriptText(script, "consume = false\n"
                          "function update() print('update') end\n"
                          "function onValueChanged(key) return consume end");

    fader->Update();
    EXPECT_FLOAT_EQ(fader->GetValueFloat("x"), 0.875f);
    // One pointer marks the control as held, so the pull skips this frame and no value event is
    // sent.
    fader->SetPointerCount(1);
    fader->Update();
    EXPECT_FLOAT_EQ(fader->GetValueFloat("x"), 0.875f) << "a held control keeps its value";
    fader->SetPointerCount(0);
    // From this frame on, the script reports the change as consumed; the value still moves, but
    // the recorder should see nothing.
    SetScriptGlobal(script, "consume", true);
    fader->Update();
    EXPECT_FLOAT_EQ(fader->GetValueFloat("x"), 0.75f) << "a consuming script stops the event, not the pull";
    // Only the first frame reaches the recorder: the held frame changed nothing, and the script
    // consumed the third.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"x:-1"});
    // The script's `update` runs on all three frames, including the one where the control was
    // held.
    EXPECT_EQ(output.lines, (std::vector<std::string>{"update ", "update ", "update "}));
}

TEST_F(BVControlUpdateTest, ScriptsStartChunksFirstThenInitParentsFirst)
{
    Node root = MakeUpdateControl(BVControlType::GROUP);
    Node child = MakeUpdateControl(BVControlType::GROUP);
    Node grandchild = MakeUpdateControl(BVControlType::FADER);
    root->AddChild(child);
    child->AddChild(grandchild);
    // Each node gets a top-level print, which runs when the chunk runs, and an `init` that prints
    // the node's name, so the output shows both phases in order.
    for (auto [node, name] : {std::pair{root, "root"}, std::pair{child, "child"}, std::pair{grandchild, "grandchild"}})
    {
        const std::string n(name);
        node->GetScriptObject().SetText("print('chunk " + n + "') function init() print('init " + n + "') end");
    }
    // Compiled without running, as copies made in the editor are: its chunk still has to run.
    grandchild->GetScriptObject().Recompile(false);

    ScriptOutput output;
    // The first call runs the chunks root, child, grandchild, and only then each `init` in the
    // same parent-first order.
    root->InitScripts();
    EXPECT_EQ(output.lines, (std::vector<std::string>{"chunk root ", "chunk child ", "chunk grandchild ",
                                                      "init root ", "init child ", "init grandchild "}));
    output.lines.clear();
    // A second call prints no chunk lines, because no script text changed since the last compile.
    root->InitScripts();
    EXPECT_EQ(output.lines, (std::vector<std::string>{"init root ", "init child ", "init grandchild "}))
        << "unchanged scripts are not compiled again, but init again";
}

TEST_F(BVControlUpdateTest, UpdateWalksPreOrderAndSurvivesTreeChanges)
{
    Node root = MakeUpdateControl(BVControlType::GROUP);
    Node a = MakeUpdateControl(BVControlType::GROUP);
    Node a1 = MakeUpdateControl(BVControlType::FADER);
    Node b = MakeUpdateControl(BVControlType::FADER);
    root->AddChild(a);
    a->AddChild(a1);
    root->AddChild(b);
    for (auto [node, name] : {std::pair{root, "root"}, std::pair{a, "a"}, std::pair{a1, "a1"}, std::pair{b, "b"}})
        RunScriptText(node->GetScriptObject(), "function update() print('" + std::string(name) + "') end");
    // A script that removes its parent's last child while the frame runs.
    RunScriptText(a->GetScriptObject(), "function update() print('a') removeLast() end");
    // A raw pointer is enough inside the lambda, because `root` stays alive for the whole test.
    BVControl* parent = root.get();
    SetScriptFunction(a->GetScriptObject(), "removeLast",
                      [parent]
                      {
                          // Holding the removed child in a `Node` keeps it alive until the lambda
                          // ends, even after the parent lets go of it.
                          Node doomed = parent->GetChildren().back();
                          parent->RemoveChild(doomed);
                      });
    ScriptOutput output;
    root->Update();
    // b still prints even though a removed it before its turn, so the walk goes over the child
    // list as it was when the walk began.
    EXPECT_EQ(output.lines, (std::vector<std::string>{"root ", "a ", "a1 ", "b "}))
        << "the walk finishes over the children it started with";
    // After the frame, root keeps only a: the removal itself took effect.
    EXPECT_EQ(root->GetChildren().size(), 1u);
}

TEST_F(BVControlUpdateTest, ScriptWritingItsOwnScriptRecompilesAfterItReturns)
{
    Node fader = MakeUpdateControl(BVControlType::FADER);
    BVScript& script = fader->GetScriptObject();
    RunScriptText(script, "function update() rewrite() end");
    const BVLuaState* before = script.GetLuaState();
    const BVLuaState* seenInside = nullptr;
    BVControl* control = fader.get();
    SetScriptFunction(script, "rewrite",
                      [control, &seenInside]
                      {
                          // Setting the `script` property from inside `update` changes the text of
                          // the script that is running at that moment.
                          control->SetProperty("script", std::string("print('new chunk') function init() "
                                                                     "print('new init') end"));
                          seenInside = control->GetScriptObject().GetLuaState();
                      });
    ScriptOutput output;
    fader->Update();
    // Inside the callback the state pointer is still the old one, so the state that is running
    // stays in place.
    EXPECT_EQ(seenInside, before) << "the running state is not replaced while it runs";
    // Once `Update` returns, the script has been compiled into a new state.
    EXPECT_NE(script.GetLuaState(), before);
    // The new chunk and its `init` both run after the recompile; nothing prints from the old
    // `update`, which only called `rewrite`.
    EXPECT_EQ(output.lines, (std::vector<std::string>{"new chunk ", "new init "}));
}

// The records themselves come from the player view (its tests fill them through real frames).
TEST_F(BVControlUpdateTest, PointersTableIsEmptyWithoutAPlayer)
{
    // A standalone Lua state with its libraries open gives `GetScriptPointers` a stack to push
    // onto, without any control script.
    BVLuaState lua;
    lua.OpenLibraries();
    lua_State* L = lua.GetState();
    Node fader = MakeUpdateControl(BVControlType::FADER);
    ASSERT_EQ(services.playerView, nullptr);
    // The call leaves one table on the stack; with no player view it has no entries, and it is
    // popped so the stack ends balanced.
    fader->GetScriptPointers(L);
    EXPECT_EQ(lua_objlen(L, -1), 0u);
    lua_pop(L, 1);
}

}
