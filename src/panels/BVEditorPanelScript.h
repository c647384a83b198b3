#pragma once
#include "BVEditorPanelBase.h"

#include "z_Event.h"

#include <Poco/AutoPtr.h>

#include <memory>

class BVControl;
class BVPanelHost;
class BVSyntaxHighlightingLua;

namespace z
{
class ConfigNotification;
class GUIButton;
class GUILabel;
class GUITextArea;
class SyntaxHighlighting;
struct CompletionList;
}

// The "Script" section: a Lua editor for the single selected control, or the document's root when
// nothing is selected, with its last error shown, a log button and a run button. Stores the text
// as the control's "script" property through one undo step and compiles it. Owns its two
// highlighters and its completion list; follows the "editor.script.*" keys. Main thread only.
class BVEditorPanelScript : public BVEditorPanelBase
{
public:
    // The completion words of the script editor, '|'-separated.
    static const std::string& GetCompletionWords();

    explicit BVEditorPanelScript(BVPanelHost& host);
    ~BVEditorPanelScript() override;

    void Refresh() override;
    // Stores the editor's text without trailing white space and compiles it; run also runs it.
    void ApplyScript(bool run);

    bool OnTextCommitted(const void* sender, const z::VoidEventArg& arg);
    bool OnButton(const void* sender, const bool& pressed);
    void OnConfigChanged(z::ConfigNotification* notification);

    const Poco::AutoPtr<BVControl>& GetControl() const { return control; }
    z::GUITextArea* GetEditor() const { return editor; }
    z::GUILabel* GetErrorLabel() const { return errorLabel; }
    z::GUIButton* GetLogButton() const { return logButton; }
    z::GUIButton* GetRunButton() const { return runButton; }
    BVSyntaxHighlightingLua* GetLuaHighlighter() const { return luaHighlighter.get(); }
    z::CompletionList* GetCompletionList() const { return completionList.get(); }

private:
    void ApplyConfig(const std::string& key);

    Poco::AutoPtr<BVControl> control;
    z::GUITextArea* editor = nullptr;
    z::GUILabel* errorLabel = nullptr;
    z::GUIButton* logButton = nullptr;
    z::GUIButton* runButton = nullptr;
    std::unique_ptr<z::SyntaxHighlighting> errorHighlighter;
    std::unique_ptr<BVSyntaxHighlightingLua> luaHighlighter;
    std::unique_ptr<z::CompletionList> completionList;
};
