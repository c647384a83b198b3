/*
 * Builds the Script section: a Lua text area with its highlighting, completion, font size and wrap
 * taken from config keys, above a bar holding an error label and log and run buttons, all inside a
 * box with a resize handle. Refresh loads the "script" property of the single selected control, or
 * of the root, into the editor and shows that control's script error. A text commit or the run
 * button stores the trimmed text through the document view, recompiles it, and then refreshes. The
 * config handler is added in the constructor and removed in the destructor. The highlighter and
 * completion list belong to this section and are only pointed to by the editor.
 */
#include "BVEditorPanelScript.h"

#include "BVConfigKeys.h"
#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorPanelBase.h"
#include "BVEditorShell.h"
#include "BVLogView.h"
#include "BVPanelColors.h"
#include "BVPanelHost.h"
#include "BVResizeView.h"
#include "BVScript.h"
#include "BVSyntaxHighlightingLua.h"

#include "z_CompletionList.h"
#include "z_Config.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUITextArea.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

#include <Poco/String.h>

#include <algorithm>

#include "BVSyntaxHighlightingScriptLog.h"

namespace
{

using EditorPanelScriptConfigHandler = z::NotificationHandler<BVEditorPanelScript, z::ConfigNotification>;

// A missing key reads as 0 and becomes 8, and anything above 48 becomes 48.
int ClampFontSize(int size)
{
    return std::clamp(size, 8, 48);
}

// Space, tab, line feed, vertical tab, form feed and carriage return, ASCII only.
std::string TrimTrailingWhiteSpace(std::string text)
{
    // Empty or all-blank text gives npos, and erasing from 0 leaves an empty string. "x = 1\n\n"
    // becomes "x = 1".
    const std::size_t end = text.find_last_not_of(" \t\n\v\f\r");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// 24 wide and full height. The icon font is used only when the shell reports an id of 0 or more;
// otherwise the label keeps its default font.
z::GUIButton* MakeIconButton(const char* glyph)
{
    auto* button = new z::GUIButton();
    button->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    button->SetWidth(24.0f);
    if (BVEditorShell::Get().GetIconFontId() >= 0)
        button->label->SetFontId(BVEditorShell::Get().GetIconFontId());
    button->label->SetText(glyph);
    return button;
}

}

const std::string& BVEditorPanelScript::GetCompletionWords()
{
    // Built on the first call and shared afterwards. Some words, such as "unpack", appear twice in
    // the list.
    static const std::string words =
        "local|nil|function|end|do|for|while|break|if|else|elseif|then|true|false|return|not|or|and|repeat|until|"
        "print|tonumber|tostring|type|error|ipairs|pairs|next|select|unpack|table|concat|insert|maxn|remove|sort|"
        "pack|unpack|math|abs|acos|asin|atan|atan2|ceil|cos|cosh|deg|exp|floor|fmod|frexp|huge|ldexp|log|log10|max|"
        "min|modf|pi|pow|rad|random|randomseed|sin|sinh|sqrt|tan|tanh|clamp|string|byte|char|dump|find|format|"
        "gmatch|gsub|len|lower|match|rep|reverse|sub|upper|bit32|arshift|band|bnot|bor|btest|bxor|extract|lrotate|"
        "lshift|replace|rrotate|rshift|getVersion|getMillis|getDate|getTime|hasAccelerometer|getAccelerometer|"
        "hasGyroscope|getGyroscope|getBatteryLevel|bytesToInt|bytesToFloat|sendMIDI|sendOSC|Colors|clear|black|"
        "white|red|green|blue|orange|yellow|cyan|purple|violet|gray|darkGray|lightGray|Vec2|Vec3|Vec4|Color|"
        "Rectangle|ControlType|Shape|OutlineStyle|ButtonType|RadioType|Response|Orientation|AlignH|AlignV|"
        "PointerState|ValueType|ValueField|ValueProperty|MIDIMessageType|Font|GamepadInput|init|update|"
        "onValueChanged|onPointer|onReceiveMIDI|onReceiveOSC|onReceiveNotify|onReceiveGamepad|notify";
    return words;
}

BVEditorPanelScript::BVEditorPanelScript(BVPanelHost& host) : BVEditorPanelBase(host)
{
    SetupPropertyRows();
    backgroundColor = z::ColorRGBA(0.33f, 0.33f, 0.33f, 0.85f);

    // A fixed 155-high box holds the editor and the button bar; the resize view added below is
    // handed this box.
    auto* box = new z::GUIView();
    box->SetupPropertyRows();
    box->layout->SetSpacing(0.0f, 1.0f);
    box->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    box->SetHeight(155.0f);
    AddView(box);
    box->release();

    luaHighlighter = std::make_unique<BVSyntaxHighlightingLua>();
    completionList = std::make_unique<z::CompletionList>("Lua");
    std::string::size_type start = 0;
    const std::string& words = GetCompletionWords();
    // Using <= lets the text after the last '|' be read. When no '|' remains, end becomes size,
    // start moves past size, and the loop ends. Empty pieces are trimmed and skipped.
    while (start <= words.size())
    {
        std::string::size_type end = words.find('|', start);
        if (end == std::string::npos)
            end = words.size();
        const std::string word = Poco::trim(words.substr(start, end - start));
        if (!word.empty())
            completionList->words.Insert(word);
        start = end + 1;
    }

    editor = new z::GUITextArea();
    editor->indentWidth = 2;
    editor->commentShortcut = true;
    editor->commentPrefix = "--";
    editor->autoIndent = true;
    editor->duplicateShortcut = true;
    editor->smartHome = true;
    editor->highlightCurrentLine = true;
    editor->pulseCurrentLine = true;
    editor->SetShowLineNumbers(true);
    if (BVEditorShell::Get().GetMonospacedFontId() >= 0)
        editor->SetFont(BVEditorShell::Get().GetMonospacedFontId());
    editor->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    // ApplyConfig dereferences editor, so these calls must come after the editor is created.
    ApplyConfig(BVConfigKeys::EditorScriptFontSize);
    ApplyConfig(BVConfigKeys::EditorScriptWordWrap);
    ApplyConfig(BVConfigKeys::EditorScriptCodeHighlight);
    ApplyConfig(BVConfigKeys::EditorScriptCodeComplete);
    // A commit stores and compiles the text but does not run it.
    editor->changedEvent.AddHandler(PanelHandler(this, &BVEditorPanelScript::OnTextCommitted));
    box->AddView(editor);
    editor->release();

    auto* bar = new z::GUIView();
    bar->SetHeight(24.0f);
    auto* columns = new z::GUILayoutHorizontal();
    columns->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    columns->SetSpacing(1.0f, 0.0f);
    bar->SetLayout(columns);
    box->AddView(bar);
    bar->release();

    errorLabel = new z::GUILabel("");
    if (BVEditorShell::Get().GetMonospacedFontId() >= 0)
        errorLabel->SetFontId(BVEditorShell::Get().GetMonospacedFontId());
    errorLabel->textAlignment = z::GUIAlignment{1, 2};
    bar->AddView(errorLabel);
    errorLabel->release();
    logButton = MakeIconButton("\xEE\xA6\xBD"); // U+E9BD, the list
    logButton->pressedEvent.AddHandler(PanelHandler(this, &BVEditorPanelScript::OnButton));
    bar->AddView(logButton);
    logButton->release();
    runButton = MakeIconButton("\xEE\xA8\x9C"); // U+EA1C, play
    runButton->pressedEvent.AddHandler(PanelHandler(this, &BVEditorPanelScript::OnButton));
    bar->AddView(runButton);
    runButton->release();
    errorHighlighter = std::make_unique<BVSyntaxHighlightingScriptLog>();

    auto* resize = new BVResizeView(box);
    resize->backgroundColor = BVPanelColors::Background;
    resize->SetHeight(10.0f);
    AddView(resize);
    resize->release();

    // Removed in the destructor through an equal handler built from the same object and method.
    BVEditorShell::Get().GetNotificationQueue().AddHandler(
        EditorPanelScriptConfigHandler(this, &BVEditorPanelScript::OnConfigChanged));
}

BVEditorPanelScript::~BVEditorPanelScript()
{
    BVEditorShell::Get().GetNotificationQueue().RemoveHandler(
        EditorPanelScriptConfigHandler(this, &BVEditorPanelScript::OnConfigChanged));
    // The editor may outlive this section in the tree's teardown; it must not point at our lists.
    if (editor)
    {
        editor->SetSyntaxHighlighting(nullptr);
        editor->completionList = nullptr;
    }
}

void BVEditorPanelScript::ApplyConfig(const std::string& key)
{
    // Each key sets one editor option, and other keys are ignored. A missing key reads as false,
    // which turns highlighting and completion off by giving the editor null.
    z::Config& config = BVEditorShell::Get().GetConfig();
    if (key == BVConfigKeys::EditorScriptFontSize)
        editor->SetFontSize(ClampFontSize(config.Get<int>(key, 0)));
    else if (key == BVConfigKeys::EditorScriptWordWrap)
        editor->SetWordWrap(config.Get<bool>(key, false));
    else if (key == BVConfigKeys::EditorScriptCodeHighlight)
        editor->SetSyntaxHighlighting(config.Get<bool>(key, false) ? luaHighlighter.get() : nullptr);
    else if (key == BVConfigKeys::EditorScriptCodeComplete)
        editor->completionList = config.Get<bool>(key, false) ? completionList.get() : nullptr;
}

void BVEditorPanelScript::OnConfigChanged(z::ConfigNotification* notification)
{
    ApplyConfig(notification->GetKey());
}

void BVEditorPanelScript::Refresh()
{
    Poco::AutoPtr<BVDocument>& document = BVEditorShell::Get().GetDocument();
    if (!document)
        return;
    const auto& selected = document->selection.GetControls();
    // With several controls selected, the editor is emptied and control cleared, so a later
    // ApplyScript does nothing.
    if (selected.size() >= 2)
    {
        control = nullptr;
        editor->SetText("");
        editor->errorMarker = false;
        errorLabel->SetText("");
        return;
    }
    // Holds the previous control for the comparison below.
    const Poco::AutoPtr<BVControl> shown = control;
    // No selection means the root is edited. A null root leaves control null, the editor
    // unchanged, and ApplyScript inert.
    control = selected.empty() ? document->root : selected.front();
    if (!control)
        return;
    const std::string stored = control->GetPropertyString("script", "");
    // A commit while the user goes on typing (a save, say) stored what the editor shows: setting
    // it again would move the caret to the start and drop the editor's own undo history.
    if (!(editor->focused && control == shown && TrimTrailingWhiteSpace(editor->GetText()) == stored))
        editor->SetText(stored);
    const BVScript& script = control->GetScriptObject();
    const int line = script.GetErrorLine();
    // A negative line means no error, so the marker is turned off.
    editor->errorMarker = line >= 0;
    editor->errorLine = line;
    std::string message = script.GetErrorMessage();
    if (errorHighlighter)
        errorHighlighter->Highlight(message);
    errorLabel->SetText(message);
}

void BVEditorPanelScript::ApplyScript(bool run)
{
    if (!control)
        return;
    // The refresh below may replace the control; keep this one alive through the edit.
    Poco::AutoPtr<BVControl> target = control;
    const std::string text = TrimTrailingWhiteSpace(editor->GetText());
    // Without a document view, nothing is stored, but the control still recompiles from its
    // existing property.
    if (BVEditorDocumentView* view = GetHost().GetDocumentView())
        view->SetControlPropertyString(target, "script", text);
    target->SetScriptFromProperty(run);
    // Reloads the editor and the error line and message after compiling.
    Refresh();
}

bool BVEditorPanelScript::OnTextCommitted(const void*, const z::VoidEventArg&)
{
    ApplyScript(false);
    return true;
}

bool BVEditorPanelScript::OnButton(const void* sender, const bool& pressed)
{
    // The press itself is consumed; the action happens on release.
    if (pressed)
        return true;
    if (sender == runButton)
    {
        ApplyScript(true);
        // Running can change the control, so the host's panel is updated afterwards.
        GetHost().UpdatePanel();
    }
    else if (sender == logButton)
    {
        BVEditorShell::Get().ShowScriptLog();
    }
    return true;
}
