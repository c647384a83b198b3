/*
 * Declares the name of every application setting as a compile-time string constant, grouped by the
 * first part of the dotted name. It also declares the value types a key can have, plus three
 * functions defined alongside: TypeOf, All and SetDefaultConfig. Each constant is inline
 * constexpr, so every translation unit that includes the header refers to one definition. The same
 * names appear again as literals inside All and TypeOf, which must be kept in step with these
 * constants.
 */
#pragma once
#include <array>
#include <string>

namespace z
{
// A forward declaration is enough because SetDefaultConfig only takes a reference.
class Config;
}

// The names of the application's settings, one constant per key. Types and defaults are
// those SetDefaultConfig enters; a value read from a file or the command line takes the type
// of its default.
namespace BVConfigKeys
{
// Names are dotted and case-sensitive. Each identifier is the name with the dots removed and each
// part capitalised; GeneralUpdateURL is the one upper-case exception.
inline constexpr const char* GeneralDebug = "general.debug";
inline constexpr const char* GeneralLang = "general.lang";
inline constexpr const char* GeneralUpdate = "general.update";
inline constexpr const char* GeneralUpdateBeta = "general.update.beta";
// Unsigned, as is the next key; every other numeric default is an int or a double.
inline constexpr const char* GeneralUpdateInterval = "general.update.interval";
inline constexpr const char* GeneralUpdateLast = "general.update.last";
// The update server's feed base; empty: no server, so no check.
inline constexpr const char* GeneralUpdateURL = "general.update.url";
inline constexpr const char* GeneralUsage = "general.usage";
inline constexpr const char* GeneralRenderer = "general.renderer";
inline constexpr const char* GeneralAudioEnable = "general.audio.enable";
inline constexpr const char* GeneralMidiEnable = "general.midi.enable";
inline constexpr const char* GeneralGamepadEnable = "general.gamepad.enable";
inline constexpr const char* GeneralWacomEnable = "general.wacom.enable";
inline constexpr const char* GeneralCommentsShow = "general.comments.show";
inline constexpr const char* GeneralNetworkInfoIpv6 = "general.network.info.ipv6";
inline constexpr const char* GeneralFontviewerFallback = "general.fontviewer.fallback";
// A double, like the two split values; the window positions and sizes between them are ints.
inline constexpr const char* GeneralUiScale = "general.ui.scale";
inline constexpr const char* GeneralUiWindowPositionX = "general.ui.window.position.x";
inline constexpr const char* GeneralUiWindowPositionY = "general.ui.window.position.y";
inline constexpr const char* GeneralUiWindowSizeWidth = "general.ui.window.size.width";
inline constexpr const char* GeneralUiWindowSizeHeight = "general.ui.window.size.height";
inline constexpr const char* GeneralUiWindowSplit1 = "general.ui.window.split.1";
inline constexpr const char* GeneralUiWindowSplit2 = "general.ui.window.split.2";
inline constexpr const char* GeneralUiEditor = "general.ui.editor";
inline constexpr const char* GeneralUiFullscreen = "general.ui.fullscreen";
// Ten names indexed 0 to 9. SetDefaultConfig enters them through this array, while All and TypeOf
// spell them out. Resizing the array therefore also means editing those two lists and the 100 in
// All's return type.
inline constexpr std::array<const char*, 10> GeneralRecent = {
    "general.recent.0", "general.recent.1", "general.recent.2", "general.recent.3", "general.recent.4",
    "general.recent.5", "general.recent.6", "general.recent.7", "general.recent.8", "general.recent.9"};
inline constexpr const char* EditorGrid = "editor.grid";
inline constexpr const char* EditorGridStyle = "editor.grid.style";
inline constexpr const char* EditorGridStep = "editor.grid.step";
inline constexpr const char* EditorGridSnap = "editor.grid.snap";
inline constexpr const char* EditorGridColor = "editor.grid.color";
inline constexpr const char* EditorRulers = "editor.rulers";
inline constexpr const char* EditorNavGroupAlt = "editor.nav.group.alt";
inline constexpr const char* EditorAutoCreateOsc = "editor.auto.create.osc";
inline constexpr const char* EditorAutoCreateMidi = "editor.auto.create.midi";
inline constexpr const char* EditorAutoCopyName = "editor.auto.copy.name";
inline constexpr const char* EditorDocumentNewWidth = "editor.document.new.width";
inline constexpr const char* EditorDocumentNewHeight = "editor.document.new.height";
inline constexpr const char* EditorPanelTree = "editor.panel.tree";
inline constexpr const char* EditorPanelExpandNavigator = "editor.panel.expand.navigator";
inline constexpr const char* EditorPanelExpandDocument = "editor.panel.expand.document";
inline constexpr const char* EditorPanelExpandDocumentTree = "editor.panel.expand.document.tree";
inline constexpr const char* EditorPanelExpandProperties = "editor.panel.expand.properties";
inline constexpr const char* EditorPanelExpandPropertiesControl = "editor.panel.expand.properties.control";
inline constexpr const char* EditorPanelExpandPages = "editor.panel.expand.pages";
inline constexpr const char* EditorPanelExpandValues = "editor.panel.expand.values";
inline constexpr const char* EditorPanelExpandMessages = "editor.panel.expand.messages";
inline constexpr const char* EditorPanelExpandScript = "editor.panel.expand.script";
inline constexpr const char* EditorScriptFontSize = "editor.script.font.size";
// The one name with an upper-case letter inside a part; TypeOf matches it only with this exact
// spelling.
inline constexpr const char* EditorScriptWordWrap = "editor.script.wordWrap";
inline constexpr const char* EditorScriptCodeComplete = "editor.script.code.complete";
inline constexpr const char* EditorScriptCodeHighlight = "editor.script.code.highlight";
// Both script keys are text with upper-case word defaults; the header fixes only the name, not
// which words are accepted.
inline constexpr const char* ScriptRuntimeTimeout = "script.runtime.timeout";
inline constexpr const char* ScriptAccessInvalid = "script.access.invalid";
inline constexpr const char* LogFontSize = "log.font.size";
inline constexpr const char* LogLines = "log.lines";
inline constexpr const char* LogTimestamps = "log.timestamps";
inline constexpr const char* LogControlPath = "log.control.path";
inline constexpr const char* LogWindow = "log.window";
inline constexpr const char* LogWindowPositionX = "log.window.position.x";
inline constexpr const char* LogWindowPositionY = "log.window.position.y";
inline constexpr const char* LogWindowSizeWidth = "log.window.size.width";
inline constexpr const char* LogWindowSizeHeight = "log.window.size.height";
inline constexpr const char* ImportStyleClassic = "import.style.classic";
inline constexpr const char* ImportOscPing = "import.osc.ping";
inline constexpr const char* ImportOscAccelerometer = "import.osc.accelerometer";
inline constexpr const char* ImportOscTouch = "import.osc.touch";
inline constexpr const char* ImportOscVisibility = "import.osc.visibility";
inline constexpr const char* ImportOscPosition = "import.osc.position";
inline constexpr const char* ImportOscSize = "import.osc.size";
inline constexpr const char* ImportOscColor = "import.osc.color";
// Control-surface keys mix types: the four paddings, the tap and the filter are ints, the
// positions and orientation are text, and the rest are bools.
inline constexpr const char* ControlsurfacePaddingTop = "controlsurface.padding.top";
inline constexpr const char* ControlsurfacePaddingBottom = "controlsurface.padding.bottom";
inline constexpr const char* ControlsurfacePaddingLeft = "controlsurface.padding.left";
inline constexpr const char* ControlsurfacePaddingRight = "controlsurface.padding.right";
inline constexpr const char* ControlsurfaceButtonPositionH = "controlsurface.button.position.h";
inline constexpr const char* ControlsurfaceButtonPositionV = "controlsurface.button.position.v";
inline constexpr const char* ControlsurfaceButtonTap = "controlsurface.button.tap";
inline constexpr const char* ControlsurfaceOrientation = "controlsurface.orientation";
inline constexpr const char* ControlsurfaceOrientationAuto = "controlsurface.orientation.auto";
inline constexpr const char* ControlsurfaceFilter = "controlsurface.filter";
inline constexpr const char* ControlsurfaceSleep = "controlsurface.sleep";
inline constexpr const char* MidiInputCreate = "midi.input.create";
inline constexpr const char* MidiOutputCreate = "midi.output.create";
inline constexpr const char* MidiNoteOffVelocity = "midi.note.off.velocity";
// All five help keys default to true.
inline constexpr const char* HelpOptionsImportGeneral = "help.options.import.general";
inline constexpr const char* HelpOptionsLogGeneral = "help.options.log.general";
inline constexpr const char* HelpConnectionsBridgeGeneral = "help.connections.bridge.general";
inline constexpr const char* HelpEditorNetworkServerGeneral = "help.editor.network.server.general";
inline constexpr const char* HelpEditorNetworkClientGeneral = "help.editor.network.client.general";
// The digits are part of the name; the key is a bool with default false, entered last by
// SetDefaultConfig.
inline constexpr const char* FirstRun115 = "first.run.1.1.5";

// The C++ type of each key's default as SetDefaultConfig writes it. NONE comes first, so a
// value-initialised ValueType is NONE, the same result TypeOf gives for an unknown name.
enum class ValueType
{
    NONE,
    BOOL,
    INT,
    // Used only by general.update.interval and general.update.last, whose defaults are unsigned
    // literals.
    UNSIGNED,
    DOUBLE,
    // Covers every std::string default, the empty ones included.
    TEXT
};
// The type of the key's default; NONE for a name that is no key.
ValueType TypeOf(const std::string& key);

// Every key, in the order SetDefaultConfig enters them.
const std::array<const char*, 100>& All();
}

// Enters every key with its default, in the order of the groups above, without sending change
// notifications.
void SetDefaultConfig(z::Config& config);
