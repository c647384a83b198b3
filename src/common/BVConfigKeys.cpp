/*
 * Fills a z::Config with the default of every setting and answers two questions about the key set:
 * the full list of names, and each name's value type. SetDefaultConfig switches the config's
 * notifications off and calls Set once per key with a literal whose C++ type fixes that key's
 * type. It then switches notifications back on. All and TypeOf hold the same names as string
 * literals of their own, and TypeOf restates the types of SetDefaultConfig's literals. Adding,
 * renaming or retyping a key therefore means editing the header constant, the Set call, the All
 * array and the TypeOf map together.
 */
#include "BVConfigKeys.h"

#include "z_Config.h"

#include <string>
#include <unordered_map>

using namespace BVConfigKeys;

void SetDefaultConfig(z::Config& config)
{
    // Switched off before the first Set so that entering a hundred defaults sends no change
    // notifications; the last line turns them back on, so every Set call must stay between the
    // two.
    config.SetNotificationsEnabled(false);
    config.Set(GeneralDebug, false);
    // A plain 0 is an int, which is why TypeOf lists this key as INT.
    config.Set(GeneralLang, 0);
    config.Set(GeneralUpdate, true);
    config.Set(GeneralUpdateBeta, false);
    // The u suffix makes this literal unsigned, matching UNSIGNED in TypeOf; a plain 86400 would
    // be an int.
    config.Set(GeneralUpdateInterval, 86400u);
    // Unsigned for the same reason as the interval above; these two are the only unsigned
    // defaults.
    config.Set(GeneralUpdateLast, 0u);
    // Passed as std::string rather than a bare literal, so the argument is a string and not a
    // const char pointer, matching TEXT in TypeOf.
    config.Set(GeneralUpdateURL, std::string(""));
    config.Set(GeneralUsage, false);
    config.Set(GeneralRenderer, std::string(""));
    config.Set(GeneralAudioEnable, true);
    config.Set(GeneralMidiEnable, true);
    config.Set(GeneralGamepadEnable, true);
    config.Set(GeneralWacomEnable, true);
    config.Set(GeneralCommentsShow, true);
    config.Set(GeneralNetworkInfoIpv6, true);
    config.Set(GeneralFontviewerFallback, true);
    // Written 1.0, not 1, so the value is a double and the key's type is DOUBLE; the same holds
    // for the two split values below.
    config.Set(GeneralUiScale, 1.0);
    config.Set(GeneralUiWindowPositionX, 100);
    config.Set(GeneralUiWindowPositionY, 50);
    config.Set(GeneralUiWindowSizeWidth, 1024);
    config.Set(GeneralUiWindowSizeHeight, 768);
    config.Set(GeneralUiWindowSplit1, 0.65);
    config.Set(GeneralUiWindowSplit2, 0.8);
    config.Set(GeneralUiEditor, true);
    config.Set(GeneralUiFullscreen, false);
    // Enters each of the ten recent keys as an empty string, indices 0 to 9. The loop follows the
    // GeneralRecent array, so changing that array's length changes how many keys are entered here.
    // All and TypeOf list the ten names by hand and would not follow.
    for (const char* key : GeneralRecent)
        config.Set(key, std::string());
    // Editor keys begin here; the Set calls follow the order of All, group by group, which the
    // header's comment on All relies on.
    config.Set(EditorGrid, true);
    config.Set(EditorGridStyle, 0);
    config.Set(EditorGridStep, 20);
    config.Set(EditorGridSnap, true);
    // Stored as text, so this key is TEXT and not a number; the eight characters are kept as
    // given.
    config.Set(EditorGridColor, std::string("FFFFFF33"));
    config.Set(EditorRulers, true);
    config.Set(EditorNavGroupAlt, false);
    config.Set(EditorAutoCreateOsc, true);
    config.Set(EditorAutoCreateMidi, true);
    config.Set(EditorAutoCopyName, true);
    config.Set(EditorDocumentNewWidth, 640);
    config.Set(EditorDocumentNewHeight, 860);
    config.Set(EditorPanelTree, true);
    config.Set(EditorPanelExpandNavigator, true);
    config.Set(EditorPanelExpandDocument, true);
    config.Set(EditorPanelExpandDocumentTree, true);
    config.Set(EditorPanelExpandProperties, true);
    config.Set(EditorPanelExpandPropertiesControl, true);
    config.Set(EditorPanelExpandPages, true);
    config.Set(EditorPanelExpandValues, true);
    config.Set(EditorPanelExpandMessages, true);
    config.Set(EditorPanelExpandScript, false);
    config.Set(EditorScriptFontSize, 12);
    config.Set(EditorScriptWordWrap, true);
    config.Set(EditorScriptCodeComplete, true);
    config.Set(EditorScriptCodeHighlight, true);
    // This and the control-surface positions below are text holding upper-case words; TypeOf only
    // reports TEXT, and nothing here checks the word against a set of allowed values.
    config.Set(ScriptRuntimeTimeout, std::string("SHORT"));
    config.Set(ScriptAccessInvalid, std::string("WARN"));
    config.Set(LogFontSize, 12);
    config.Set(LogLines, 100);
    config.Set(LogTimestamps, false);
    config.Set(LogControlPath, false);
    config.Set(LogWindow, false);
    config.Set(LogWindowPositionX, 100);
    config.Set(LogWindowPositionY, 200);
    config.Set(LogWindowSizeWidth, 700);
    config.Set(LogWindowSizeHeight, 400);
    config.Set(ImportStyleClassic, false);
    config.Set(ImportOscPing, false);
    config.Set(ImportOscAccelerometer, false);
    config.Set(ImportOscTouch, false);
    config.Set(ImportOscVisibility, true);
    config.Set(ImportOscPosition, true);
    config.Set(ImportOscSize, true);
    config.Set(ImportOscColor, true);
    config.Set(ControlsurfacePaddingTop, 0);
    config.Set(ControlsurfacePaddingBottom, 0);
    config.Set(ControlsurfacePaddingLeft, 0);
    config.Set(ControlsurfacePaddingRight, 0);
    config.Set(ControlsurfaceButtonPositionH, std::string("RIGHT"));
    config.Set(ControlsurfaceButtonPositionV, std::string("TOP"));
    // An int default, unlike the boolean flags around it, so its type is INT.
    config.Set(ControlsurfaceButtonTap, 1);
    config.Set(ControlsurfaceOrientation, std::string("NORTH"));
    config.Set(ControlsurfaceOrientationAuto, false);
    config.Set(ControlsurfaceFilter, 0);
    config.Set(ControlsurfaceSleep, false);
    config.Set(MidiInputCreate, false);
    config.Set(MidiOutputCreate, false);
    config.Set(MidiNoteOffVelocity, false);
    config.Set(HelpOptionsImportGeneral, true);
    config.Set(HelpOptionsLogGeneral, true);
    config.Set(HelpConnectionsBridgeGeneral, true);
    config.Set(HelpEditorNetworkServerGeneral, true);
    config.Set(HelpEditorNetworkClientGeneral, true);
    // The last key entered, matching its last place in All.
    config.Set(FirstRun115, false);
    // Re-enabled only after all keys hold their defaults, so Set calls made after this function
    // returns are no longer silenced.
    config.SetNotificationsEnabled(true);
}

// Returns one array built on the first call; a local static is initialised once, even if threads
// race on that first call, and lives until exit, so the returned reference stays valid.
const std::array<const char*, 100>& BVConfigKeys::All()
{
    // The size 100 must equal the number of names. More fails to compile, while fewer leaves the
    // trailing elements as null pointers. The names are separate literals from the header
    // constants, so compare them by content, not by pointer.
    static const std::array<const char*, 100> keys = {
        "general.debug",
        "general.lang",
        "general.update",
        "general.update.beta",
        "general.update.interval",
        "general.update.last",
        "general.update.url",
        "general.usage",
        "general.renderer",
        "general.audio.enable",
        "general.midi.enable",
        "general.gamepad.enable",
        "general.wacom.enable",
        "general.comments.show",
        "general.network.info.ipv6",
        "general.fontviewer.fallback",
        "general.ui.scale",
        "general.ui.window.position.x",
        "general.ui.window.position.y",
        "general.ui.window.size.width",
        "general.ui.window.size.height",
        "general.ui.window.split.1",
        "general.ui.window.split.2",
        "general.ui.editor",
        "general.ui.fullscreen",
        "general.recent.0",
        "general.recent.1",
        "general.recent.2",
        "general.recent.3",
        "general.recent.4",
        "general.recent.5",
        "general.recent.6",
        "general.recent.7",
        "general.recent.8",
        "general.recent.9",
        "editor.grid",
        "editor.grid.style",
        "editor.grid.step",
        "editor.grid.snap",
        "editor.grid.color",
        "editor.rulers",
        "editor.nav.group.alt",
        "editor.auto.create.osc",
        "editor.auto.create.midi",
        "editor.auto.copy.name",
        "editor.document.new.width",
        "editor.document.new.height",
        "editor.panel.tree",
        "editor.panel.expand.navigator",
        "editor.panel.expand.document",
        "editor.panel.expand.document.tree",
        "editor.panel.expand.properties",
        "editor.panel.expand.properties.control",
        "editor.panel.expand.pages",
        "editor.panel.expand.values",
        "editor.panel.expand.messages",
        "editor.panel.expand.script",
        "editor.script.font.size",
        "editor.script.wordWrap",
        "editor.script.code.complete",
        "editor.script.code.highlight",
        "script.runtime.timeout",
        "script.access.invalid",
        "log.font.size",
        "log.lines",
        "log.timestamps",
        "log.control.path",
        "log.window",
        "log.window.position.x",
        "log.window.position.y",
        "log.window.size.width",
        "log.window.size.height",
        "import.style.classic",
        "import.osc.ping",
        "import.osc.accelerometer",
        "import.osc.touch",
        "import.osc.visibility",
        "import.osc.position",
        "import.osc.size",
        "import.osc.color",
        "controlsurface.padding.top",
        "controlsurface.padding.bottom",
        "controlsurface.padding.left",
        "controlsurface.padding.right",
        "controlsurface.button.position.h",
        "controlsurface.button.position.v",
        "controlsurface.button.tap",
        "controlsurface.orientation",
        "controlsurface.orientation.auto",
        "controlsurface.filter",
        "controlsurface.sleep",
        "midi.input.create",
        "midi.output.create",
        "midi.note.off.velocity",
        "help.options.import.general",
        "help.options.log.general",
        "help.connections.bridge.general",
        "help.editor.network.server.general",
        "help.editor.network.client.general",
        "first.run.1.1.5",
    };
    return keys;
}

// Looks the name up in a map built once on the first call. The match is exact and case-sensitive:
// editor.script.wordwrap yields NONE because the key is spelled with a capital W.
BVConfigKeys::ValueType BVConfigKeys::TypeOf(const std::string& key)
{
    // Each entry restates the type of the literal SetDefaultConfig passes for that key: false
    // gives BOOL, 0 INT, 0u UNSIGNED, 1.0 DOUBLE and std::string TEXT.
    static const std::unordered_map<std::string, ValueType> types = {
        {"general.debug", ValueType::BOOL},
        {"general.lang", ValueType::INT},
        {"general.update", ValueType::BOOL},
        {"general.update.beta", ValueType::BOOL},
        {"general.update.interval", ValueType::UNSIGNED},
        {"general.update.last", ValueType::UNSIGNED},
        {"general.update.url", ValueType::TEXT},
        {"general.usage", ValueType::BOOL},
        {"general.renderer", ValueType::TEXT},
        {"general.audio.enable", ValueType::BOOL},
        {"general.midi.enable", ValueType::BOOL},
        {"general.gamepad.enable", ValueType::BOOL},
        {"general.wacom.enable", ValueType::BOOL},
        {"general.comments.show", ValueType::BOOL},
        {"general.network.info.ipv6", ValueType::BOOL},
        {"general.fontviewer.fallback", ValueType::BOOL},
        {"general.ui.scale", ValueType::DOUBLE},
        {"general.ui.window.position.x", ValueType::INT},
        {"general.ui.window.position.y", ValueType::INT},
        {"general.ui.window.size.width", ValueType::INT},
        {"general.ui.window.size.height", ValueType::INT},
        {"general.ui.window.split.1", ValueType::DOUBLE},
        {"general.ui.window.split.2", ValueType::DOUBLE},
        {"general.ui.editor", ValueType::BOOL},
        {"general.ui.fullscreen", ValueType::BOOL},
        {"general.recent.0", ValueType::TEXT},
        {"general.recent.1", ValueType::TEXT},
        {"general.recent.2", ValueType::TEXT},
        {"general.recent.3", ValueType::TEXT},
        {"general.recent.4", ValueType::TEXT},
        {"general.recent.5", ValueType::TEXT},
        {"general.recent.6", ValueType::TEXT},
        {"general.recent.7", ValueType::TEXT},
        {"general.recent.8", ValueType::TEXT},
        {"general.recent.9", ValueType::TEXT},
        {"editor.grid", ValueType::BOOL},
        {"editor.grid.style", ValueType::INT},
        {"editor.grid.step", ValueType::INT},
        {"editor.grid.snap", ValueType::BOOL},
        {"editor.grid.color", ValueType::TEXT},
        {"editor.rulers", ValueType::BOOL},
        {"editor.nav.group.alt", ValueType::BOOL},
        {"editor.auto.create.osc", ValueType::BOOL},
        {"editor.auto.create.midi", ValueType::BOOL},
        {"editor.auto.copy.name", ValueType::BOOL},
        {"editor.document.new.width", ValueType::INT},
        {"editor.document.new.height", ValueType::INT},
        {"editor.panel.tree", ValueType::BOOL},
        {"editor.panel.expand.navigator", ValueType::BOOL},
        {"editor.panel.expand.document", ValueType::BOOL},
        {"editor.panel.expand.document.tree", ValueType::BOOL},
        {"editor.panel.expand.properties", ValueType::BOOL},
        {"editor.panel.expand.properties.control", ValueType::BOOL},
        {"editor.panel.expand.pages", ValueType::BOOL},
        {"editor.panel.expand.values", ValueType::BOOL},
        {"editor.panel.expand.messages", ValueType::BOOL},
        {"editor.panel.expand.script", ValueType::BOOL},
        {"editor.script.font.size", ValueType::INT},
        {"editor.script.wordWrap", ValueType::BOOL},
        {"editor.script.code.complete", ValueType::BOOL},
        {"editor.script.code.highlight", ValueType::BOOL},
        {"script.runtime.timeout", ValueType::TEXT},
        {"script.access.invalid", ValueType::TEXT},
        {"log.font.size", ValueType::INT},
        {"log.lines", ValueType::INT},
        {"log.timestamps", ValueType::BOOL},
        {"log.control.path", ValueType::BOOL},
        {"log.window", ValueType::BOOL},
        {"log.window.position.x", ValueType::INT},
        {"log.window.position.y", ValueType::INT},
        {"log.window.size.width", ValueType::INT},
        {"log.window.size.height", ValueType::INT},
        {"import.style.classic", ValueType::BOOL},
        {"import.osc.ping", ValueType::BOOL},
        {"import.osc.accelerometer", ValueType::BOOL},
        {"import.osc.touch", ValueType::BOOL},
        {"import.osc.visibility", ValueType::BOOL},
        {"import.osc.position", ValueType::BOOL},
        {"import.osc.size", ValueType::BOOL},
        {"import.osc.color", ValueType::BOOL},
        {"controlsurface.padding.top", ValueType::INT},
        {"controlsurface.padding.bottom", ValueType::INT},
        {"controlsurface.padding.left", ValueType::INT},
        {"controlsurface.padding.right", ValueType::INT},
        {"controlsurface.button.position.h", ValueType::TEXT},
        {"controlsurface.button.position.v", ValueType::TEXT},
        {"controlsurface.button.tap", ValueType::INT},
        {"controlsurface.orientation", ValueType::TEXT},
        {"controlsurface.orientation.auto", ValueType::BOOL},
        {"controlsurface.filter", ValueType::INT},
        {"controlsurface.sleep", ValueType::BOOL},
        {"midi.input.create", ValueType::BOOL},
        {"midi.output.create", ValueType::BOOL},
        {"midi.note.off.velocity", ValueType::BOOL},
        {"help.options.import.general", ValueType::BOOL},
        {"help.options.log.general", ValueType::BOOL},
        {"help.connections.bridge.general", ValueType::BOOL},
        {"help.editor.network.server.general", ValueType::BOOL},
        {"help.editor.network.client.general", ValueType::BOOL},
        {"first.run.1.1.5", ValueType::BOOL},
    };
    // find rather than at, so a miss returns end instead of throwing.
    const auto found = types.find(key);
    // A name not in the map yields NONE, so callers test the result instead of catching an
    // exception.
    return found == types.end() ? ValueType::NONE : found->second;
}
