/*
 * Drives BVControl trees through Update and InitScripts, with script callbacks stubbed in by
 * number, and checks the order and effect of each step. The fixture turns the editor off for each
 * test. Afterwards it turns the editor back on and empties the global touch handler, which
 * PointersTable fills. Make places every control at (10, 20), the origin from which pointer
 * coordinates are measured.
 */
#include "BVControl.h"

#include "BVLua.h"
#include "BVScript.h"
#include "Brev.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Node = Poco::AutoPtr<BVControl>;

Node Make(BVControlType::Type type)
{
    return new BVControl(type, z::Rectangle<float>(10, 20, 50, 50), z::ColorRGBA(1, 0, 0, 1));
}

struct Recorder
{
    // Records each value event as key:source, such as x:-1 for the change made by the default
    // pull.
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
    void SetUp() override
    {
        Brev::SetEditorActive(false);
    }
    void TearDown() override
    {
        Brev::SetEditorActive(true);
        // Clears the entries PointersTable puts into the shared handler so they don't reach later
        // tests.
        Brev::GetTouchHandler().records.clear();
        Brev::GetTouchHandler().creationTimes.clear();
    }
};

TEST_F(BVControlUpdateTest, DefaultPullMovesAndNotifiesEachFrame)
{
    Node fader = Make(BVControlType::FADER);
    BVValue& x = fader->GetValueMap().at("x");
    // With a pull of 50 from x = 1.0, each update that isn't held lowers x by 0.125, to 0.875 and
    // then 0.75.
    x.defaultPull = 50;
    x.Set(1.0f);
    Recorder recorder;
    fader->valueEvent.AddHandler(z::EventHandler<Recorder, BVValueEventData>(&recorder, &Recorder::On));
    int updates = 0;
    bool consume = false;
    BVScript& script = fader->GetScriptObject();
    // Callback 1 counts each update, and a true return from callback 3 stops the value event.
    script.Recompile(false);
    script.SetCallback(1, [&](const std::string&, int) { return ++updates, false; });
    script.SetCallback(3, [&](const std::string&, int) { return consume; });

    fader->Update();
    EXPECT_FLOAT_EQ(fader->GetValueFloat("x"), 0.875f);
    fader->SetPointerCount(1);
    fader->Update();
    EXPECT_FLOAT_EQ(fader->GetValueFloat("x"), 0.875f) << "a held control keeps its value";
    fader->SetPointerCount(0);
    consume = true;
    fader->Update();
    EXPECT_FLOAT_EQ(fader->GetValueFloat("x"), 0.75f) << "a consuming script stops the event, not the pull";
    // Only the first update notifies: the held update changed nothing and the third was consumed.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"x:-1"});
    // Callback 1 runs on all three updates, held or consumed.
    EXPECT_EQ(updates, 3);
}

TEST_F(BVControlUpdateTest, ScriptsStartChunksFirstThenInitParentsFirst)
{
    Node root = Make(BVControlType::GROUP);
    Node child = Make(BVControlType::GROUP);
    Node grandchild = Make(BVControlType::FADER);
    root->AddChild(child);
    child->AddChild(grandchild);
    std::vector<std::string> order;
    auto script = [&order](Node control, const std::string& name)
    {
        BVScript& s = control->GetScriptObject();
        s.SetChunk([&order, name] { order.push_back("chunk " + name); });
        s.SetCallback(0, [&order, name](const std::string&, int) { return order.push_back("init " + name), false; });
        s.SetText("-- " + name);
    };
    script(root, "root");
    script(child, "child");
    script(grandchild, "grandchild");
    // Compiled ahead and then wiped from the record, so only root and child have chunks pending in
    // the first InitScripts.
    grandchild->GetScriptObject().Recompile(false);
    order.clear();

    // Pending chunks run first, parents before children, then every init runs in pre-order.
    root->InitScripts();
    EXPECT_EQ(order, (std::vector<std::string>{"chunk root", "chunk child", "init root", "init child",
                                               "init grandchild"}));
    order.clear();
    root->InitScripts();
    EXPECT_EQ(order, (std::vector<std::string>{"init root", "init child", "init grandchild"}))
        << "unchanged scripts are not compiled again, but init again";
}

TEST_F(BVControlUpdateTest, UpdateWalksPreOrderAndSurvivesTreeChanges)
{
    Node root = Make(BVControlType::GROUP);
    Node a = Make(BVControlType::GROUP);
    Node a1 = Make(BVControlType::FADER);
    Node b = Make(BVControlType::FADER);
    root->AddChild(a);
    a->AddChild(a1);
    root->AddChild(b);
    std::vector<std::string> order;
    for (auto [node, name] : {std::pair{root, "root"}, std::pair{a, "a"}, std::pair{a1, "a1"}, std::pair{b, "b"}})
    {
        node->GetScriptObject().Recompile(false);
        node->GetScriptObject().SetCallback(1, [&order, name = std::string(name)](const std::string&, int)
                                            { return order.push_back(name), false; });
    }
    // A script that removes its siblings while the frame runs.
    Node keep = root;
    // Replaces a's recorder with one that removes root's last child, b, during a's update.
    a->GetScriptObject().SetCallback(1, [&order, keep](const std::string&, int) mutable
                                     {
                                         order.push_back("a");
                                         Node doomed = keep->GetChildren().back();
                                         keep->RemoveChild(doomed);
                                         return false;
                                     });
    root->Update();
    // b still runs in this frame, so a removal made while the walk is under way doesn't cut it
    // short.
    EXPECT_EQ(order, (std::vector<std::string>{"root", "a", "a1", "b"}));
}

TEST_F(BVControlUpdateTest, ScriptWritingItsOwnScriptRecompilesAfterItReturns)
{
    Node fader = Make(BVControlType::FADER);
    BVScript& script = fader->GetScriptObject();
    script.Recompile(false);
    int inits = 0;
    int compilesSeenInside = -1;
    script.SetCallback(0, [&](const std::string&, int) { return ++inits, false; });
    script.SetCallback(1, [&](const std::string&, int)
                       {
                           // Setting the script property inside its own callback only queues a
                           // recompile, so the count read next is unchanged.
                           fader->SetProperty("script", std::string("-- new"));
                           compilesSeenInside = script.GetCompileCount();
                           return false;
                       });
    const int before = script.GetCompileCount();
    fader->Update();
    EXPECT_EQ(compilesSeenInside, before) << "not while it runs";
    EXPECT_EQ(script.GetCompileCount(), before + 1);
    EXPECT_EQ(script.GetText(), "-- new");
    // The recompile after the callback returns runs init exactly once.
    EXPECT_EQ(inits, 1);
}

TEST_F(BVControlUpdateTest, PointersTable)
{
    BVLuaState lua;
    lua.OpenLibraries();
    lua_State* L = lua.GetState();
    Node fader = Make(BVControlType::FADER);
    fader->GetScriptPointers(L);
    // With no pointer records the table is empty; it is popped to keep the Lua stack balanced.
    EXPECT_EQ(lua_objlen(L, -1), 0u);
    lua_pop(L, 1);

    BVTouchHandler& handler = Brev::GetTouchHandler();
    // Pointer positions are shifted by the control's origin (10, 20), so 60,70 becomes 50,50 and
    // 15,30 becomes 5,10.
    handler.records[fader.get()].lists[0].push_back({7, 15, 30, 2.5, 1});
    handler.records[fader.get()].lists[2].push_back({9, 60, 70, 3.5, 5});
    handler.creationTimes = {{7, 1.0}, {9, 2.0}};
    // The entry from list 2 comes before the one from list 0, and created is looked up by ID in
    // creationTimes.
    fader->GetScriptPointers(L);
    lua_setfield(L, LUA_GLOBALSINDEX, "p");
    std::string message;
    ASSERT_EQ(lua.RunText("assert(#p == 2)\n"
                          "assert(p[1].ID == 9 and p[1].x == 50 and p[1].y == 50 and p[1].state == 3)\n"
                          "assert(p[1].created == 2 and p[1].modified == 3.5)\n"
                          "assert(p[2].ID == 7 and p[2].x == 5 and p[2].y == 10 and p[2].state == 0)",
                          "=pointers", &message),
              0)
        << message;

    handler.creationTimes.erase(9);
    // An ID with no creation time makes that lookup throw out_of_range.
    EXPECT_THROW(fader->GetScriptPointers(L), std::out_of_range);
}

}
