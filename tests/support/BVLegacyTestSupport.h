#pragma once
#include "BVAppServices.h"
#include "BVControl.h"
#include "BVDocument.h"
#include "BVDocumentLoaderLegacy.h"
#include "BVOSCMessageDesc.h"
#include "z_Config.h"

#include "TemporaryDirectory.h"

#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>
#include <Poco/StreamCopier.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Helpers of the legacy import tests: real Lua 5.1 tools, the fixture archives, option set-ups
// and reading addresses back from converted controls.
namespace legacy_test
{

using Control = Poco::AutoPtr<BVControl>;
using Document = Poco::AutoPtr<BVDocument>;

// Runs a program to its end; its standard output and error together, and its exit code.
inline std::pair<int, std::string> RunProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    Poco::Pipe output;
    Poco::ProcessHandle handle = Poco::Process::launch(program, arguments, nullptr, &output, &output);
    Poco::PipeInputStream in(output);
    std::string text;
    Poco::StreamCopier::copyToString(in, text);
    const int code = handle.wait();
    return {code, text};
}

inline quorbel::test::TemporaryDirectory& ScratchDirectory()
{
    static quorbel::test::TemporaryDirectory directory;
    return directory;
}

// luac5.1's complaint about the script, empty when it compiles.
inline std::string LuacErrors(const std::string& script)
{
    const std::string path = ScratchDirectory().File("script.lua");
    quorbel::test::WriteWholeFile(path, script);
    const auto [code, text] = RunProgram("/usr/bin/luac5.1", {"-p", path});
    return code == 0 ? std::string() : text.empty() ? std::string("luac5.1 failed") : text;
}

// luac5.1's complaints about any of the scripts, checked in one run; empty when all compile.
inline std::string LuacErrors(const std::vector<std::string>& scripts)
{
    std::vector<std::string> arguments{"-p"};
    for (std::size_t i = 0; i < scripts.size(); ++i)
    {
        arguments.push_back(ScratchDirectory().File("script" + std::to_string(i) + ".lua"));
        quorbel::test::WriteWholeFile(arguments.back(), scripts[i]);
    }
    const auto [code, text] = RunProgram("/usr/bin/luac5.1", arguments);
    return code == 0 ? std::string() : text.empty() ? std::string("luac5.1 failed") : text;
}

// What the chunk writes to standard output under lua5.1.
inline std::string RunLua(const std::string& chunk)
{
    const std::string path = ScratchDirectory().File("chunk.lua");
    quorbel::test::WriteWholeFile(path, chunk);
    return RunProgram("/usr/bin/lua5.1", {path}).second;
}

// The fixture archives written by tests/data/legacy/make_layouts.py, made once per run.
inline std::string Fixture(const std::string& name)
{
    static quorbel::test::TemporaryDirectory directory;
    static const bool made =
        RunProgram("/usr/bin/python3", {std::string(QUORBEL_TEST_DATA_DIR) + "/legacy/make_layouts.py",
                                        directory.Path()})
            .first == 0;
    return made ? directory.File(name) : std::string();
}

// The eight import switches; the constructor's defaults are the application's.
struct Options
{
    bool classic = false;
    bool ping = false;
    bool accelerometer = false;
    bool touch = false;
    bool visibility = true;
    bool position = true;
    bool size = true;
    bool color = true;

    void Apply() const
    {
        z::Config& config = BVAppServices::Get().GetConfig();
        config.Set("import.style.classic", classic);
        config.Set("import.osc.ping", ping);
        config.Set("import.osc.accelerometer", accelerometer);
        config.Set("import.osc.touch", touch);
        config.Set("import.osc.visibility", visibility);
        config.Set("import.osc.position", position);
        config.Set("import.osc.size", size);
        config.Set("import.osc.color", color);
    }

    static Options None()
    {
        Options options;
        options.visibility = options.position = options.size = options.color = false;
        return options;
    }
};

inline void RemoveOptions()
{
    for (const char* key : {"import.style.classic", "import.osc.ping", "import.osc.accelerometer", "import.osc.touch",
                            "import.osc.visibility", "import.osc.position", "import.osc.size", "import.osc.color"})
        BVAppServices::Get().GetConfig().Remove(key);
}

inline Document LoadXML(const std::string& xml)
{
    return BVDocumentLoaderLegacy::Instance().LoadFromXMLText(xml);
}

inline Document LoadFixture(const std::string& name)
{
    return BVDocumentLoaderLegacy::Instance().LoadFromZipFile(Fixture(name));
}

// A version-4 layout (no Base64 anywhere) of one page "p" holding the given control elements.
inline std::string OnePage(const std::string& controls, const std::string& layoutAttributes = "")
{
    return "<layout version=\"4\" " + layoutAttributes + "><tabpage name=\"p\">" + controls + "</tabpage></layout>";
}

inline Control Find(const Document& document, const std::string& name)
{
    return document ? document->root->FindByName(name, true) : Control();
}

inline Control Pager(const Document& document)
{
    return document->root->GetChildren().at(0);
}

// The address a control sends for the message, evaluated on the control.
inline std::string AddressOf(const BVControl& control, const BVOSCMessageDesc& message)
{
    std::ostringstream text;
    for (const BVMessagePartial& part : message.path)
        control.WritePartialText(part, text);
    return text.str();
}

inline std::vector<std::string> AddressesOf(const BVControl& control)
{
    std::vector<std::string> addresses;
    for (const auto& message : control.GetOSCMessages())
        addresses.push_back(AddressOf(control, *message));
    return addresses;
}

inline z::Rectangle<float> FrameOf(const Control& control)
{
    return control->GetFrame();
}

inline int OrientationOf(const Control& control)
{
    return control->GetPropertyInt("orientation", -1);
}

// Every script text in the tree, with the control it belongs to.
inline void CollectScripts(const Control& control, std::vector<std::pair<std::string, std::string>>& scripts)
{
    std::string name;
    control->GetProperty("name").GetString(name);
    if (!control->GetScript().empty())
        scripts.emplace_back(name, control->GetScript());
    for (const Control& child : control->GetChildren())
        CollectScripts(child, scripts);
}

}
