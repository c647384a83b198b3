/*
 * Tests what a control's script can reach through self and root, and how the document model
 * answers unknown names and bad keys. It also checks that two scripts rewriting each other's
 * script settle. SetUp gives FakeAppServices a new document with the editor off and adds faders a
 * and b to its root. TearDown restores the invalid-access mode and the services. Output from print
 * and warnings is collected line by line by ScriptOutput.
 */
#include "BVScriptBindings.h"

#include "BVControl.h"
#include "BVScript.h"
#include "FakeAppServices.h"
#include "ScriptOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Node = Poco::AutoPtr<BVControl>;

class BVScriptControlAccessTest : public ::testing::Test
{
protected:
    // First: the controls reach it until they are gone.
    quorbel::test::FakeAppServices services;
    // The editor flag is turned off before the controls are added, and a and b are looked up again
    // after being added to root.
    void SetUp() override
    {
        services.editorActive = false;
        services.document = new BVDocument;
        root = services.document->root;
        for (const char* name : {"a", "b"})
        {
            Node control = new BVControl(BVControlType::FADER, z::Rectangle<float>(0, 0, 50, 50), z::ColorRGBA(1, 1, 1, 1));
            control->SetProperty("name", std::string(name));
            root->AddChild(control);
        }
        a = root->FindByName("a", false);
        b = root->FindByName("b", false);
    }
    void TearDown() override
    {
        // Resets the invalid-access mode to WARN so the next test starts from it. The document is
        // then cleared before the editor flag is restored.
        BVScriptInvalidAccess::Set(BVScriptInvalidAccess::WARN);
        services.document = nullptr;
        services.editorActive = true;
    }

    Node root, a, b;
    ScriptOutput output;
};

TEST_F(BVScriptControlAccessTest, ControlsAndViewsReachTheDocumentModel)
{
    RunScriptText(a->GetScriptObject(),
                  "print(tostring(self.properties), tostring(self.values), tostring(self.children), tostring(self.messages))\n"
                  "print(#self.children, #root.children, #self.messages, #self.values == #self.values.keys)\n"
                  "print(self.name, self.properties.name, self.values.x, root.children[2].name, self.values.keys[#self.values.keys])\n"
                  "self.values.x = 0.5 root.children.b.properties.name = 5 self.label = 'L'\n"
                  "print(self.missing, self.properties[1] == self[1], type(self.pointers))");
    // A successful run leaves the error status at -1. The message is streamed in case it is not.
    EXPECT_EQ(a->GetScriptObject().GetErrorStatus(), -1) << a->GetScriptObject().GetErrorMessage();
    ASSERT_EQ(output.lines.size(), 6u);
    EXPECT_EQ(output.lines[0], "Properties Values Children Messages ");
    // The last field checks that #values equals #values.keys.
    EXPECT_EQ(output.lines[1], "0 2 4 true ");
    // values.x still reads 0 because this print runs before the assignment, and touch is the last
    // key in values.keys.
    EXPECT_EQ(output.lines[2], "a a 0 b touch ");
    // Scripts never create properties.
    EXPECT_EQ(output.lines[3], "WARNING: 4: No such property or function: 'label'");
    EXPECT_EQ(output.lines[4], "WARNING: 5: No such property or function: 'missing'");
    EXPECT_EQ(output.lines[5], "nil true table ");
    EXPECT_EQ(a->GetValueFloat("x"), 0.5f);
    // The number 5 is stored in the name property and read back as the text "5".
    EXPECT_EQ(b->GetName(), "5");
    EXPECT_EQ(a->GetProperties().count("label"), 0u);

    // Each text gives a runtime error whose message must contain the given fragment. Bad key
    // types, nil, and new children are all refused.
    const std::pair<const char*, const char*> errors[] = {
        {"self.values[1.5] = 1", "no matching function call"},
        {"local x = self.properties[nil]", "no matching function call"},
        {"self.properties[1] = 'x'", "no matching function call"},
        {"self.children.c = 1", "cannot set (new_index)"},
        {"self.name = nil", "no matching function call"},
    };
    for (const auto& [text, message] : errors)
    {
        RunScriptText(a->GetScriptObject(), text);
        EXPECT_NE(a->GetScriptObject().GetErrorMessage().find(message), std::string::npos)
            << text << ": " << a->GetScriptObject().GetErrorMessage();
    }
}

// Two scripts that rewrite each other's text from init settle instead of recursing.
TEST_F(BVScriptControlAccessTest, ScriptsRewritingEachOtherStop)
{
    // Each init sets the other control's script to its own script plus a space, so the text always
    // differs and would otherwise set off the other script again. The test only bounds the line
    // count between 2 and 9 and checks that the scope depth returns to 0 with neither script left
    // running.
    const std::string rewriteOther = "function init() print(self.name) n = (n or 0) + 1\n"
                                     "  local other = root.children[self.name == 'a' and 'b' or 'a']\n"
                                     "  other.script = self.script .. ' ' end";
    a->GetProperties().at("script") = BVProperty(rewriteOther);
    b->GetProperties().at("script") = BVProperty(rewriteOther);
    RunScriptText(a->GetScriptObject(), rewriteOther);
    a->GetScriptObject().Call(BVScriptCallback::INIT);
    EXPECT_LT(output.lines.size(), 10u);
    EXPECT_GE(output.lines.size(), 2u);
    EXPECT_EQ(BVScriptScope::GetDepth(), 0);
    EXPECT_FALSE(a->GetScriptObject().IsRunning());
    EXPECT_FALSE(b->GetScriptObject().IsRunning());
}

}
