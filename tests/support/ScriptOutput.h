#pragma once
#include "BVLua.h"
#include "BVScript.h"
#include "BVScriptOutput.h"

#include <string>
#include <utility>
#include <vector>

// Collects what scripts print and the error lines they report, while it lives.
class ScriptOutput
{
public:
    ScriptOutput()
    {
        BVScriptOutput::SetSink([this](BVControl* control, const std::string& text)
                                { lines.emplace_back(text), controls.push_back(control); });
    }
    ~ScriptOutput()
    {
        BVScriptOutput::SetSink(nullptr);
    }
    ScriptOutput(const ScriptOutput&) = delete;
    ScriptOutput& operator=(const ScriptOutput&) = delete;

    std::vector<std::string> lines;
    std::vector<BVControl*> controls;
};

// Compiles and runs the text as the script.
inline void RunScriptText(BVScript& script, const std::string& text)
{
    script.SetText(text);
    script.Recompile(true);
}

// Gives a compiled script a global function (the callbacks find globals when they run).
template <class F>
void SetScriptFunction(BVScript& script, const std::string& name, F&& function)
{
    script.GetLuaState()->SetGlobalFunction(name, std::forward<F>(function));
}

template <class V>
void SetScriptGlobal(BVScript& script, const std::string& name, V&& value)
{
    script.GetLuaState()->SetGlobal(name, std::forward<V>(value));
}
