/*
 * Runs the application object from construction to destruction. The constructor registers the
 * single instance and creates the host. OnInit loads the configuration, applies the command line,
 * picks a renderer, opens the main window, registers fonts, builds the view tree, attaches
 * notification handlers, starts connections and makes sure one document exists. Afterwards
 * OnUpdate and OnRender drive either the player or the editor, depending on editorMode, and
 * OnConfig reacts to changed keys. OnExit resets a few start-up options, saves the configuration
 * and tears down the network, updater and graphics resources before the destructor clears the
 * instance.
 */
#include "BVAboutData.h"
#include "BVApplicationModes.h"
#include "BVBuiltInFonts.h"
#include "BVCommentsDialogNotification.h"
#include "BVConfigKeys.h"
#include "BVConnections.h"
#include "BVConnectionsDialogNotification.h"
#include "BVControl.h"
#include "BVControlSurfaceView.h"
#include "BVDocument.h"
#include "BVEditorNetwork.h"
#include "BVEditorNetworkDialogNotification.h"
#include "BVEditorView.h"
#include "BVExportNotification.h"
#include "BVFileMenuNotification.h"
#include "BVFontViewerDialogNotification.h"
#include "BVGroupNotification.h"
#include "BVHandOffRefusedNotification.h"
#include "BVMappingOverviewDialogNotification.h"
#include "BVMenuProperties.h"
#include "BVMenuValues.h"
#include "BVMenubar.h"
#include "BVMessageClipboard.h"
#include "BVMessageClipboardNotification.h"
#include "BVRoutingDialogNotification.h"
#include "BVScriptInvalidAccess.h"
#include "BVSelectNoneNotification.h"
#include "BVSelection.h"
#include "BVToggleEditorNotification.h"
#include "BVTranslationTable.h"
#include "BVUngroupNotification.h"
#include "BVUpdater.h"
#include "Brev.h"
#include "BrevHost.h"

#include "z_Audio.h"
#include "z_Config.h"
#include "z_Display.h"
#include "z_EventHandler.h"
#include "z_File.h"
#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUIDefaultFont.h"
#include "z_GUIDialogAlert.h"
#include "z_GUILayout.h"
#include "z_GUIMenu.h"
#include "z_GUISplitView.h"
#include "z_GUITextArea.h"
#include "z_Graphics2D.h"
#include "z_Graphics2DResources.h"
#include "z_Key.h"
#include "z_Log.h"
#include "z_MIDI.h"
#include "z_Monitors.h"
#include "z_NotificationHandler.h"
#include "z_NotificationQueue.h"
#include "z_PdrDisplay.h"
#include "z_Platform.h"
#include "z_RenderContext.h"
#include "z_RenderDevice.h"
#include "z_RenderState.h"

#include <Poco/Logger.h>
#include <Poco/String.h>

#include <algorithm>
#include <cstdlib>
#include <exception>

using namespace BVConfigKeys;

namespace
{

// The documentation page on enabling the hardware driver of the boards that fall back to
// software rendering.
const char* const kFullKMSPage = "https://www.raspberrypi.com/documentation/computers/config_txt.html";

// Shown by WarnSoftwareRenderer with the documentation page constant appended directly after the
// final blank line.
const char* const kSoftwareRendererText =
    "Your system appears to be running a software rendered graphics driver causing the application to run "
    "extremely slow.\n\nPlease see the following link on how to enable the 'GL (Full KMS)' driver:\n\n";

// The view that holds the menu bar, the editor and the player.
class BVRootView : public z::GUIView
{
public:
    // A fully transparent background, so the root draws nothing of its own behind the menu bar,
    // player and editor.
    BVRootView() { backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f); }
};

// The framework's and the application's loggers with all their descendants: a child logger keeps
// the level it was made with until it is set by name.
void SetLogLevel(Poco::Logger& framework, Poco::Logger& application, int level)
{
    Poco::Logger::setLevel(framework.name(), level);
    Poco::Logger::setLevel(application.name(), level);
}

}

Brev::Brev()
    : z::App(GetIdentity()), controlClipboard(std::make_unique<BVSelection>()),
      messageClipboard(std::make_unique<BVMessageClipboard>())
{
    // instance is set before Services() and before the host is made, so both can already reach the
    // application through it.
    poco_assert_msg(instance == nullptr, "only one application object may exist");
    instance = this;
    // The lower layers reach the application through its services from here on.
    Services();
    host = std::make_unique<BrevHost>(*this);
    logger = &Poco::Logger::get("bv");
    if (logger->information())
        logger->information("CONSTRUCTOR");
    // The program opens no audio channels.
    z::Audio::Options["inputChannels"] = 0;
    z::Audio::Options["outputChannels"] = 0;
}

// The message clipboard is emptied before the host goes. instance is cleared only if it still
// points at this object.
Brev::~Brev()
{
    messageClipboard->Clear();
    host.reset();
    if (instance == this)
        instance = nullptr;
}

BVMenubar* Brev::GetMenubarView() const
{
    // menubar is set to a BVMenubar in BuildMainContent; before that it is null and so is the
    // result.
    return static_cast<BVMenubar*>(menubar);
}

void Brev::OnInit()
{
    logger->notice("Init...");
    // The log window keys are looked up under these names while the file loads.
    const z::Config::AliasMap aliases = {
        {LogWindow, "general.ui.window.log"},
        {LogWindowPositionX, "general.ui.window.log.position.x"},
        {LogWindowPositionY, "general.ui.window.log.position.y"},
        {LogWindowSizeWidth, "general.ui.window.log.size.width"},
        {LogWindowSizeHeight, "general.ui.window.log.size.height"},
    };
    z::Config& config = App::GetConfig();
    // Defaults are applied before the file loads, so keys missing from the file keep their
    // defaults.
    SetDefaultConfig(config);
    config.Load(z::JoinPath(GetConfPath(), "app.cfg"), aliases);

    // Runs after the file has loaded, so its options act on the loaded configuration; the files it
    // names are queued and open only when the queue is processed.
    ProcessCommandLine();

    if (config.Get<bool>(GeneralDebug, false))
    {
        SetLogLevel(z::GetFrameworkLogger(), *logger, Poco::Message::PRIO_DEBUG);
        logger->debug("Enabled debug logging.");
    }
    BVSetLanguage(config.Get<int>(GeneralLang, 0));

    ChooseRenderer();
    // Every window draws through its GUI root's 2D renderer, so a frame like the last is skipped.
    SetDrawOnlyChangedFrames(true);
    // Set before CreateMainWindow so that the window's context is created with a 24-bit depth
    // buffer.
    z::RenderDevice::DefaultContextOptions["depth"] = 24;
    CreateMainWindow();
    // Fonts are registered after the window and renderer exist and before BuildMainContent, which
    // makes the UI font the default.
    RegisterFonts();

    connections = &BVConnections::GetInstance();
    editorNetwork = new BVEditorNetwork();
    editorNetwork->connectedEvent.AddHandler(z::EventHandler<Brev, bool>(this, &Brev::OnEditorNetworkConnected));
    editorNetwork->errorEvent.AddHandler(z::EventHandler<Brev, std::string>(this, &Brev::OnEditorNetworkError));

    BuildMainContent();
    AddApplicationHandlers();
    connections->Start();
    ApplyUIScale();

    // Makes sure one document and tab exist after start-up.
    if (GetDocuments().empty())
        NewDocument();
    // The editor is the start-up mode unless the configuration turns it off, in which case one
    // toggle switches to the player.
    if (!config.Get<bool>(GeneralUiEditor, true))
        ToggleEditor();
    if (mainDisplay != nullptr)
    {
        mainDisplay->Show();
        if (config.Get<bool>(GeneralUiFullscreen, false))
            mainDisplay->SetFullscreen(true);
    }

    // The updater is created last, after the window has been shown.
    updater = new BVUpdater();
    updater->AddHandler(z::EventHandler<Brev, z::VoidEventArg>(this, &Brev::OnUpdaterChecked));
    WarnSoftwareRenderer();
    logger->notice("Init... DONE!");
}

void Brev::ProcessCommandLine()
{
    const std::vector<std::string>& args = GetArgs();
    // The first argument is dropped. With {"brev", "a.bv"} the rest is {"a.bv"}; an empty argument
    // list gives an empty rest instead of begin()+1 on an empty vector.
    const std::vector<std::string> rest(args.empty() ? args.end() : args.begin() + 1, args.end());
    for (const std::string& path : ApplyCommandLine(App::GetConfig(), rest, *logger))
        GetQueue()->Enqueue(new z::FileNotification(0, path));
}

void Brev::ChooseRenderer()
{
    z::Config& config = App::GetConfig();
    // The configured renderer name goes first, followed by the four fixed names in that order.
    z::RenderDevice::PreferredNames = {config.Get<std::string>(GeneralRenderer, "")};
    if (!config.Get<bool>(FirstRun115, false))
        config.Set(FirstRun115, true);
    for (const char* name : {"GL3", "GL2", "ES3", "ES2"})
        z::RenderDevice::PreferredNames.push_back(name);
    z::RenderDevice* device = z::RenderDevice::GetInstance(true);
    // Without a render device start-up cannot continue: the message box is shown and the process
    // exits with status 1.
    if (device == nullptr)
    {
        logger->fatal("ERROR: RenderDevice::GetDefaultRenderDevice() failed!");
        z::ShowMessageBox("Error", "Failed to initialize renderer!\nPlease contact us at\n" + GetContactURL());
        std::exit(1);
    }
    rendererName = device->GetName();
    // The name of the device actually chosen is written back, so the next start tries it first.
    config.Set(GeneralRenderer, rendererName);
}

void Brev::CreateMainWindow()
{
    z::Config& config = App::GetConfig();
    // Only the size is clamped, to 640–8000 by 480–8000: a stored width of 300 becomes 640. The
    // position is not clamped and is checked against the monitors next.
    z::Rectangle<int> rect(config.Get<int>(GeneralUiWindowPositionX, 100),
                           config.Get<int>(GeneralUiWindowPositionY, 50),
                           std::clamp(config.Get<int>(GeneralUiWindowSizeWidth, 1024), 640, 8000),
                           std::clamp(config.Get<int>(GeneralUiWindowSizeHeight, 768), 480, 8000));
    z::Monitors* monitors = z::Monitors::GetInstance(true);
    // A rectangle on no monitor, or no monitor information at all, falls back to 100,50 with
    // 1024×768, the same values as the defaults.
    if (monitors == nullptr || !monitors->IsOnAnyMonitor(rect))
        rect = z::Rectangle<int>(100, 50, 1024, 768);
    mainDisplay = CreateDisplay(rect.w, rect.h);
    if (mainDisplay == nullptr)
    {
        logger->fatal("ERROR: the main window could not be created!");
        z::ShowMessageBox("Error", "Failed to initialize renderer!\nPlease contact us at\n" + GetContactURL());
        std::exit(1);
    }
    // The minimum matches the lower clamp bounds above; position and size are applied again after
    // creation.
    mainDisplay->SetMinimumSize(640, 480);
    mainDisplay->SetTitle(AppName);
    mainDisplay->SetPosition(rect.x, rect.y);
    mainDisplay->SetSize(rect.w, rect.h);
    AttachDisplayHandlers(mainDisplay);
}

void Brev::AttachDisplayHandlers(z::PdrDisplay* display)
{
    display->closeEvent.AddHandler(z::EventHandler<Brev, z::VoidEventArg>(this, &Brev::OnMainClose));
    display->resizeEvent.AddHandler(z::EventHandler<Brev, z::Display::ResizeEventData>(this, &Brev::OnDisplayResize));
    display->dropEvent.AddHandler(z::EventHandler<Brev, std::vector<std::string>>(this, &Brev::OnDisplayDrop));
    display->keyEvent.AddHandler(z::EventHandler<Brev, z::Display::KeyEventData>(this, &Brev::OnDisplayKey));
}

bool Brev::OnMainClose(const void*, const z::VoidEventArg&)
{
    // Closing the window only queues a quit request, so quitting goes through the notification
    // queue like any other quit.
    GetQueue()->Enqueue(new z::QuitNotification(1));
    return false;
}

bool Brev::OnDisplayResize(const void* sender, const z::Display::ResizeEventData& size)
{
    // Only the GUI of the display that sent the event is resized, and only if it is the main or
    // the log display.
    for (z::PdrDisplay* display : {mainDisplay, logDisplay})
        if (display != nullptr && sender == display)
            display->GetGUI()->SetSize(static_cast<float>(size.width), static_cast<float>(size.height));
    return false;
}

bool Brev::OnDisplayDrop(const void*, const std::vector<std::string>& paths)
{
    // Each dropped path is loaded in turn, in the order the list gives them.
    for (const std::string& path : paths)
        LoadDocument(path);
    return false;
}

bool Brev::OnDisplayKey(const void*, const z::Display::KeyEventData& key)
{
    if (key.key != z::Key::ESCAPE)
        return false;
    Poco::AutoPtr<BVDocument>& document = GetDocument();
    // Escape cancels a pending target pick by completing it with an empty control.
    if (document && document->pickPending)
        document->CompleteTargetPick(Poco::AutoPtr<BVControl>());
    // Clearing the selection from the canvas waits for the editor's canvas view.
    return false;
}

void Brev::RegisterFonts()
{
    const BVBuiltInFonts::Ids ids = BVBuiltInFonts::Register(z::Graphics2D::fallbackFonts);
    monospacedFontId = ids.dejaVuSansMono;
    uiFontId = ids.ubuntuRegular;
    cjkFontId = ids.notoSansCJKjp;
    emojiFontId = ids.notoEmoji;
    iconFontId = ids.icoMoonFree;
}

void Brev::BuildMainContent()
{
    z::GUIDefaultFontSize = 12;
    // The registered UI font becomes the default only when its id is neither 0 nor -1; otherwise
    // the framework's default font stays.
    if (uiFontId != 0 && uiFontId != -1)
        z::GUIDefaultFont = uiFontId;
    // The view tree is: GUI stack, split view, first pane stack, root column holding the menu bar,
    // player and editor. The split view's second pane and its splitter start hidden.
    const z::GUISizeMode fill{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f};
    z::GUI* gui = mainDisplay->GetGUI();
    auto* stack = new z::GUILayoutStack();
    stack->SetDefaultSizeMode(fill);
    gui->SetLayout(stack);

    auto* player = new BVControlSurfaceView();
    // The player starts hidden because start-up is in editor mode; ShowMode switches the two
    // later.
    player->SetVisible(false);
    player->SetDrawingDirect(true);
    playerView = player;
    editorView = new BVEditorView();

    splitView = new z::GUISplitView();
    splitView->SetOrientation(1);
    splitView->SetSplitPosition(0.75f);
    splitView->secondPane->backgroundColor = z::ColorRGBA(0.05f, 0.05f, 0.05f, 1.0f);
    splitView->secondPane->SetVisible(false);
    splitView->splitter->SetVisible(false);
    gui->AddView(splitView);
    // After AddView the parent holds the view, and the local reference is released; playerView,
    // rootView and menubar keep plain pointers to views owned by the tree.
    splitView->release();

    auto* root = new BVRootView();
    auto* column = new z::GUILayoutVertical();
    column->SetDefaultSizeMode(fill);
    root->SetLayout(column);
    root->AddView(player);
    player->release();
    root->AddView(editorView);
    auto* pane = new z::GUILayoutStack();
    pane->SetDefaultSizeMode(fill);
    splitView->firstPane->SetLayout(pane);
    splitView->firstPane->AddView(root);
    root->release();
    rootView = root;

    confirmationMenu = new z::GUIMenu();
    // The first item is a disabled heading above a separator, so only the OK item, named "ok", can
    // be picked.
    confirmationMenu->AddItemWithShortcut("Confirm...", "", "");
    confirmationMenu->SetItemEnabled(static_cast<std::size_t>(0), false);
    confirmationMenu->AddSeparator("");
    confirmationMenu->AddItemWithShortcut("OK", "", "ok");
    propertyMenu = new BVMenuProperties(2);
    valueMenu = new BVMenuValues();

    auto* bar = new BVMenubar();
    bar->LoadRecentFiles();
    // Inserted at the front of the vertical column, so the menu bar sits above the player and the
    // editor.
    root->InsertViewAtFront(bar);
    bar->release();
    menubar = bar;

    // Tabs exist once the editor view does: the documents opened so far get theirs now.
    for (std::size_t i = 0; i < GetDocuments().size(); ++i)
        host->AddDocumentTab(GetDocuments()[i]);
    host->SelectDocumentTab(GetCurrentIndex());
}

void Brev::AddApplicationHandlers()
{
    z::NotificationQueue& queue = *GetQueue();
    queue.AddHandler(z::NotificationHandler<Brev, BVFileMenuNotification>(this, &Brev::OnFileMenuNotification));
    queue.AddHandler(z::NotificationHandler<Brev, BVExportNotification>(this, &Brev::OnExportNotification));
    queue.AddHandler(z::NotificationHandler<Brev, BVToggleEditorNotification>(this, &Brev::OnToggleEditorNotification));
    queue.AddHandler(z::NotificationHandler<Brev, BVMappingOverviewDialogNotification>(
        this, &Brev::OnMappingOverviewDialogNotification));
    queue.AddHandler(
        z::NotificationHandler<Brev, BVFontViewerDialogNotification>(this, &Brev::OnFontViewerDialogNotification));
    queue.AddHandler(
        z::NotificationHandler<Brev, BVRoutingDialogNotification>(this, &Brev::OnRoutingDialogNotification));
    queue.AddHandler(
        z::NotificationHandler<Brev, BVCommentsDialogNotification>(this, &Brev::OnCommentsDialogNotification));
    queue.AddHandler(z::NotificationHandler<Brev, BVEditorNetworkDialogNotification>(
        this, &Brev::OnEditorNetworkDialogNotification));
    queue.AddHandler(
        z::NotificationHandler<Brev, BVConnectionsDialogNotification>(this, &Brev::OnConnectionsDialogNotification));
    queue.AddHandler(z::NotificationHandler<Brev, BVSelectNoneNotification>(this, &Brev::OnSelectNoneNotification));
    queue.AddHandler(z::NotificationHandler<Brev, BVGroupNotification>(this, &Brev::OnGroupNotification));
    queue.AddHandler(z::NotificationHandler<Brev, BVUngroupNotification>(this, &Brev::OnUngroupNotification));
    queue.AddHandler(
        z::NotificationHandler<Brev, BVMessageClipboardNotification>(this, &Brev::OnMessageClipboardNotification));
    queue.AddHandler(
        z::NotificationHandler<Brev, BVHandOffRefusedNotification>(this, &Brev::OnHandOffRefusedNotification));
}

void Brev::ApplyUIScale()
{
    z::Config& config = App::GetConfig();
    // An unset key leaves the scale alone. Values below 1 are ignored and stay in the
    // configuration. Values above 5 are capped, and the capped value is written back: 7.5 is
    // applied and stored as 5.0. Exactly 1 changes nothing.
    if (!config.HasKey(GeneralUiScale))
        return;
    double scale = config.Get<double>(GeneralUiScale, 1.0);
    if (scale < 1.0)
        return;
    scale = std::min(scale, 5.0);
    if (scale == 1.0)
        return;
    logger->information("Setting UI scale to %f", scale);
    mainDisplay->GetGUI()->SetScale(static_cast<float>(scale));
    config.Set(GeneralUiScale, scale);
}

void Brev::WarnSoftwareRenderer()
{
    try
    {
        // The check runs only when the lowercased OS description contains the name checked for,
        // and then only when the device's renderer string names the software renderer.
        if (Poco::toLower(z::GetOSDescription()).find("raspbian") == std::string::npos)
            return;
        z::RenderDevice* device = z::RenderDevice::GetInstance(false);
        if (device == nullptr ||
            Poco::toLower(device->GetInformation("RENDERER")).find("llvmpipe") == std::string::npos)
            return;
        logger->warning("Software rendered graphics driver: '%s'", device->GetInformation("RENDERER"));
        // An alert with only the OK button. The local reference is released once it has been shown
        // modally.
        auto* alert = new z::GUIDialogAlert();
        alert->SetHeight(150.0f);
        alert->cancelButton->SetVisible(false);
        alert->otherButton->SetVisible(false);
        alert->textArea->SetText(std::string(kSoftwareRendererText) + kFullKMSPage);
        ShowModalView(alert);
        alert->release();
    }
    catch (const std::exception& e)
    {
        logger->warning("Software renderer check skipped: %s", std::string(e.what()));
    }
}

void Brev::OnUpdate()
{
    // TCP clients are reconnected in both modes. Only the player mode updates the player view and
    // the current document; the editor network is polled in both.
    if (connections != nullptr)
        connections->ReconnectTCPClients();
    if (!editorMode)
    {
        if (playerView != nullptr)
            playerView->Update();
        if (Poco::AutoPtr<BVDocument>& document = GetDocument())
            document->Update();
    }
    if (editorNetwork != nullptr)
        editorNetwork->Poll();
}

void Brev::OnRender(z::PdrDisplay* display)
{
    if (display == nullptr)
        return;
    z::ClearState clear;
    // The default clear colour is a dark grey. In player mode on the main display it is replaced
    // by the document root's "color" property, which has the same grey as its default.
    clear.color[0] = clear.color[1] = clear.color[2] = 0.1f;
    clear.color[3] = 1.0f;
    z::RenderContext* context = display->GetRenderContext();
    z::GUI* gui = display->GetGUI();
    if (!editorMode && display == mainDisplay && playerView != nullptr && context != nullptr)
    {
        playerView->RenderDocument(*context, *gui->GetGraphics2D());
        if (Poco::AutoPtr<BVDocument>& document = GetDocument())
            if (document->root)
            {
                const z::ColorRGBA color =
                    document->root->GetPropertyColor("color", z::ColorRGBA(0.1f, 0.1f, 0.1f, 1.0f));
                clear.color[0] = color.r;
                clear.color[1] = color.g;
                clear.color[2] = color.b;
                clear.color[3] = color.a;
            }
    }
    clear.buffers = z::ClearState::ALL;
    clear.depthMask = true;
    clear.depth = 1.0;
    gui->GetGraphics2D()->Clear(clear);
    gui->Render();
    // An image export that was asked for runs only after a main-display frame has been rendered.
    if (display == mainDisplay && host->GetDocuments().IsImageExportRequested())
        ExportImage();
}

void Brev::OnExit()
{
    logger->information("Exit...");
    z::Config& config = App::GetConfig();
    // Notifications are off while these three keys are reset, so OnConfig does not react to them;
    // the reset values are the ones SaveConfig stores, so the next start is in the editor,
    // windowed and without debug logging.
    config.SetNotificationsEnabled(false);
    config.Set(GeneralDebug, false);
    config.Set(GeneralUiEditor, true);
    config.Set(GeneralUiFullscreen, false);
    config.SetNotificationsEnabled(true);
    if (editorView != nullptr)
        editorView->SaveLayout();
    SaveConfig();
    if (connections != nullptr)
        connections->Stop();
    // The network is deleted after connections have stopped, and the pointer is cleared so that
    // OnUpdate and the host see that it is gone.
    delete editorNetwork;
    editorNetwork = nullptr;
    // A check still running would outlive the process's statics: wait for it, at most one
    // request's time limit.
    if (updater != nullptr)
        updater->RemoveHandler(z::EventHandler<Brev, z::VoidEventArg>(this, &Brev::OnUpdaterChecked));
    delete updater;
    updater = nullptr;
    // The font atlases are GL textures: they must go while the window system and its contexts
    // still exist, not among the process's exit handlers after them.
    z::Graphics2DResources::ReleaseInstance();
    logger->information("Exit... DONE!");
}

void Brev::SaveConfig()
{
    logger->debug("Save Config...");
    z::Config& config = App::GetConfig();
    if (BVMenubar* bar = GetMenubarView())
        bar->SaveRecentFiles();
    if (connections != nullptr)
        connections->SaveSettings();
    if (mainDisplay != nullptr)
    {
        config.Set(GeneralUiWindowPositionX, static_cast<int>(mainDisplay->position.x));
        config.Set(GeneralUiWindowPositionY, static_cast<int>(mainDisplay->position.y));
        config.Set(GeneralUiWindowSizeWidth, static_cast<int>(mainDisplay->size.width));
        config.Set(GeneralUiWindowSizeHeight, static_cast<int>(mainDisplay->size.height));
    }
    // The log window's rectangle is stored only while the log display exists, so a closed log
    // keeps its last stored rectangle.
    if (logDisplay != nullptr)
        BVApplicationModes::StoreLogWindowRect(config,
                                               z::Rectangle<int>(logDisplay->position.x, logDisplay->position.y,
                                                                 logDisplay->size.width, logDisplay->size.height));
    // The same file OnInit loads.
    config.Save(z::JoinPath(GetConfPath(), "app.cfg"));
    logger->debug("Save Config... DONE!");
}

void Brev::OnConfig(z::ConfigNotification* notification)
{
    const std::string& key = notification->GetKey();
    z::Config& config = App::GetConfig();
    if (key == GeneralDebug)
    {
        const bool on = config.Get<bool>(GeneralDebug, false);
        // Turning debug off returns the loggers to the information level rather than to any
        // earlier level.
        const int level = on ? Poco::Message::PRIO_DEBUG : Poco::Message::PRIO_INFORMATION;
        SetLogLevel(z::GetFrameworkLogger(), *logger, level);
        if (on)
            logger->debug("Enabled debug logging.");
        else
            logger->information("Disabled debug logging.");
    }
    else if (key == ScriptAccessInvalid)
    {
        // An unset key reads as "WARN".
        const auto mode = BVScriptInvalidAccess::Parse(config.Get<std::string>(ScriptAccessInvalid, "WARN"));
        BVScriptInvalidAccess::Set(mode);
        logger->debug(std::string("Setting script invalid access action to: '") +
                      BVScriptInvalidAccess::ToString(mode) + "'");
    }
    else if (key == LogWindow)
    {
        // A log that is shown is toggled off and on again so that it is rebuilt with the new
        // setting; a hidden log is left alone.
        if (logView != nullptr || logDisplay != nullptr)
        {
            ToggleLogView();
            ToggleLogView();
        }
    }
    else if (key == MidiInputCreate || key == MidiOutputCreate)
    {
        // Nothing happens without a MIDI back end. Otherwise the key's value creates or destroys
        // the input or output port named after the application.
        z::MIDI* backEnd = host->GetModes().GetMIDI(true);
        if (backEnd == nullptr)
            return;
        const bool create = config.Get<bool>(key, false);
        if (key == MidiInputCreate)
            create ? backEnd->CreateInput(AppName) : backEnd->DestroyInput(AppName);
        else
            create ? backEnd->CreateOutput(AppName) : backEnd->DestroyOutput(AppName);
    }
}

void Brev::OnNew(z::NewNotification*)
{
    // New documents are created only in editor mode; in player mode the request is dropped.
    if (editorMode)
        NewDocument();
}

bool Brev::EditCommandEndsInGUI(z::Display* display, z::Notification* notification) const
{
    // The command ends in the GUI if the given display's GUI handled it, or if the main GUI holds
    // the keyboard. The second check always uses the main display, whichever display was passed.
    if (display != nullptr && display->GetGUI()->HandleEditNotification(notification))
        return true;
    return mainDisplay != nullptr && mainDisplay->GetGUI()->HoldsKeyboard();
}

// A focused text view takes these edit commands first; otherwise they are the editor's.
void Brev::OnUndo(z::UndoNotification* notification)
{
    if (EditCommandEndsInGUI(mainDisplay, notification))
        return;
    if (editorMode)
        GetEditorView().Undo();
}

void Brev::OnRedo(z::RedoNotification* notification)
{
    if (EditCommandEndsInGUI(mainDisplay, notification))
        return;
    if (editorMode)
        GetEditorView().Redo();
}

void Brev::OnSelectAll(z::SelectAllNotification* notification)
{
    if (EditCommandEndsInGUI(mainDisplay, notification))
        return;
    if (editorMode)
        GetEditorView().SelectAll();
}

void Brev::OnDelete(z::DeleteNotification* notification)
{
    if (EditCommandEndsInGUI(mainDisplay, notification))
        return;
    if (editorMode)
        GetEditorView().DeleteSelection();
}

void Brev::OnHelp(z::HelpNotification*)
{
    // The manual page is the maker site with "/manual" appended.
    z::OpenURL(GetMakerSite() + "/manual");
}

void Brev::OnClipboard(z::ClipboardNotification* notification)
{
    // The first check uses the current display, not the main one, unlike the undo, redo,
    // select-all and delete handlers.
    if (EditCommandEndsInGUI(z::Display::GetCurrent(), notification))
        return;
    if (!editorMode || notification == nullptr)
        return;
    // Operation 0 copies, 1 pastes and 2 cuts the selected controls; any other value does nothing.
    switch (notification->GetOperation())
    {
    case 0:
        GetEditorView().CopyControls();
        break;
    case 1:
        GetEditorView().PasteControls();
        break;
    case 2:
        GetEditorView().CutControls();
        break;
    default:
        break;
    }
}

void Brev::OnContact(z::ContactNotification* notification)
{
    // When the device ID property exists, it is appended after a blank line to a copy of the text,
    // and the copy is passed on. Otherwise, including when the notification is null, the original
    // is passed on unchanged.
    if (notification != nullptr && HasProperty("countlyDeviceID"))
    {
        z::ContactNotification extended(notification->GetText() + "\n\n" + GetProperty("countlyDeviceID").toString());
        z::App::OnContact(&extended);
        return;
    }
    z::App::OnContact(notification);
}
