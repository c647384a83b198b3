/*
 * Checks that what scripts print, and their run-time errors, reach a log view once a sink is set.
 * Each line starts with CONTROL( and the control's name, or ROOT for the document's root.
 * ScriptLogScope sets up fake app services in play mode with a new document and clears the sink
 * when it ends, so the sink never outlasts the test.
 */
#include "BVScriptOutput.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "FakeAppServices.h"
#include "ScriptOutput.h"

#include "z_GUILogView.h"

#include <Poco/AutoPtr.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A document in play mode while it lives; restores the sink.
struct ScriptLogScope
{
    quorbel::test::FakeAppServices services;

    ScriptLogScope()
    {
        services.editorActive = false;
        services.document = new BVDocument;
    }
    ~ScriptLogScope() { BVScriptOutput::SetSink(nullptr); }
    ScriptLogScope(const ScriptLogScope&) = delete;
    ScriptLogScope& operator=(const ScriptLogScope&) = delete;
};

}

TEST(BVScriptOutput, PrintReachesTheScriptLog)
{
    ScriptLogScope scope;
    Poco::AutoPtr<BVControl> root = scope.services.document->root;
    Poco::AutoPtr<BVControl> button =
        new BVControl(BVControlType::BUTTON, z::Rectangle<float>(0, 0, 50, 50), z::ColorRGBA(1, 1, 1, 1));
    button->SetProperty("name", std::string("b1"));
    root->AddChild(button);
    Poco::AutoPtr<z::GUILogView> log(new z::GUILogView);
    // Until this sink is set, nothing the scripts print goes to the log view.
    BVScriptOutput::SetSink(BVScriptOutput::LogTo(log.get()));

    RunScriptText(button->GetScriptObject(), "print('hello')");
    RunScriptText(root->GetScriptObject(), "print('from the root')");
    RunScriptText(button->GetScriptObject(), "error('boom')");
    // Printed texts arrive as the script engine hands them over.
    const auto& lines = log->GetLines();
    ASSERT_EQ(3u, lines.size()) << log->GetText();
    // A find result of 0 means the line starts with the expected prefix; text after it may vary.
    EXPECT_EQ(0u, lines[0].text.find("CONTROL(b1) hello")) << lines[0].text;
    EXPECT_EQ(0u, lines[1].text.find("CONTROL(ROOT) from the root")) << lines[1].text;
    EXPECT_EQ(0u, lines[2].text.find("CONTROL(b1) RUNTIME ERROR: ")) << lines[2].text;
    // The error text follows the RUNTIME ERROR prefix with more around it, so only its presence is
    // checked.
    EXPECT_NE(std::string::npos, lines[2].text.find("boom")) << lines[2].text;
}
