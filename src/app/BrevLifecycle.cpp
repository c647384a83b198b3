#include "BVBuiltInFonts.h"
#include "BVConfigKeys.h"
#include "BVConnections.h"
#include "BVOptionsView.h"
#include "BVScriptInvalidAccess.h"
#include "Brev.h"

#include "z_Display.h"
#include "z_File.h"
#include "z_GUI.h"
#include "z_Log.h"
#include "z_PdrDisplay.h"
#include "z_Platform.h"
#include "z_RenderDevice.h"

#include <Poco/Logger.h>

#include <algorithm>
#include <cstdlib>

using namespace BVConfigKeys;

Brev::Brev() : z::App(GetIdentity())
{
    poco_assert_msg(instance == nullptr, "only one application object may exist");
    instance = this;
    logger = &Poco::Logger::get("bv");
    if (logger->information())
        logger->information("CONSTRUCTOR");
}

Brev::~Brev()
{
    messageClipboard.Clear();
    documents.clear();
    if (instance == this)
        instance = nullptr;
}

void Brev::OnInit()
{
    logger->notice("Init...");
    const z::Config::AliasMap aliases = {
        {LogWindow, "general.ui.window.log"},
        {LogWindowPositionX, "general.ui.window.log.position.x"},
        {LogWindowPositionY, "general.ui.window.log.position.y"},
        {LogWindowSizeWidth, "general.ui.window.log.size.width"},
        {LogWindowSizeHeight, "general.ui.window.log.size.height"},
    };
    z::Config& config = App::GetConfig();
    SetDefaultConfig(config);
    config.Load(z::JoinPath(GetConfPath(), "app.cfg"), aliases);

    const std::vector<std::string>& args = GetArgs();
    const std::vector<std::string> rest(args.empty() ? args.end() : args.begin() + 1, args.end());
    for (const std::string& path : ApplyCommandLine(config, rest, *logger))
        GetQueue()->Enqueue(new z::FileNotification(0, path));

    if (config.Get<bool>(GeneralDebug, false))
    {
        z::GetFrameworkLogger().setLevel(Poco::Message::PRIO_DEBUG);
        logger->setLevel(Poco::Message::PRIO_DEBUG);
        logger->debug("Enabled debug logging.");
    }

    z::RenderDevice::PreferredNames = {config.Get<std::string>(GeneralRenderer, "")};
    if (!config.Get<bool>(FirstRun115, false))
        config.Set(FirstRun115, true);
    for (const char* name : {"GL3", "GL2", "ES3", "ES2"})
        z::RenderDevice::PreferredNames.push_back(name);
    z::RenderDevice* device = z::RenderDevice::GetInstance(true);
    if (device == nullptr)
    {
        logger->fatal("ERROR: RenderDevice::GetDefaultRenderDevice() failed!");
        z::ShowMessageBox("Error", "Failed to initialize renderer!\nPlease contact us at\n" + GetContactURL());
        std::exit(1);
    }
    rendererName = device->GetName();
    config.Set(GeneralRenderer, rendererName);

    const int width = std::clamp(config.Get<int>(GeneralUiWindowSizeWidth, 1024), 640, 8000);
    const int height = std::clamp(config.Get<int>(GeneralUiWindowSizeHeight, 768), 480, 8000);
    mainDisplay = CreateDisplay(width, height);
    if (mainDisplay != nullptr)
    {
        mainDisplay->SetMinimumSize(640, 480);
        mainDisplay->SetTitle(AppName);
        mainDisplay->SetPosition(config.Get<int>(GeneralUiWindowPositionX, 100),
                                 config.Get<int>(GeneralUiWindowPositionY, 50));
    }

    connections = &BVConnections::GetInstance();
    connections->Start();

    if (documents.empty())
        NewDocument();
    if (!config.Get<bool>(GeneralUiEditor, true))
        ToggleEditor();
    if (mainDisplay != nullptr)
    {
        mainDisplay->Show();
        if (config.Get<bool>(GeneralUiFullscreen, false))
            mainDisplay->SetFullscreen(true);
    }
    logger->notice("Init... DONE!");
}

void Brev::OnUpdate()
{
    if (connections != nullptr)
        connections->ReconnectTCPClients();
}

void Brev::OnRender(z::PdrDisplay* display)
{
    if (display != nullptr)
        display->GetGUI()->Render();
}

void Brev::OnExit()
{
    logger->information("Exit...");
    z::Config& config = App::GetConfig();
    config.SetNotificationsEnabled(false);
    config.Set(GeneralDebug, false);
    config.Set(GeneralUiEditor, true);
    config.Set(GeneralUiFullscreen, false);
    config.SetNotificationsEnabled(true);
    SaveConfig();
    if (connections != nullptr)
        connections->Stop();
    delete editorNetwork;
    editorNetwork = nullptr;
    logger->information("Exit... DONE!");
}

void Brev::SaveConfig()
{
    logger->debug("Save Config...");
    if (connections != nullptr)
        connections->SaveSettings();
    App::GetConfig().Save(z::JoinPath(GetConfPath(), "app.cfg"));
    logger->debug("Save Config... DONE!");
}

void Brev::OnConfig(z::ConfigNotification* notification)
{
    const std::string& key = notification->GetKey();
    z::Config& config = App::GetConfig();
    if (key == GeneralDebug)
    {
        const bool on = config.Get<bool>(GeneralDebug, false);
        const int level = on ? Poco::Message::PRIO_DEBUG : Poco::Message::PRIO_INFORMATION;
        z::GetFrameworkLogger().setLevel(level);
        logger->setLevel(level);
        if (on)
            logger->debug("Enabled debug logging.");
        else
            logger->information("Disabled debug logging.");
    }
    else if (key == ScriptAccessInvalid)
    {
        const auto mode = BVScriptInvalidAccess::Parse(config.Get<std::string>(ScriptAccessInvalid, "WARN"));
        BVScriptInvalidAccess::Set(mode);
        logger->debug(std::string("Setting script invalid access action to: '") +
                      BVScriptInvalidAccess::ToString(mode) + "'");
    }
}

void Brev::OnAbout(z::AboutNotification*)
{
}
void Brev::OnPreferences(z::PreferencesNotification*)
{
    if (mainDisplay == nullptr)
        return;
    // Built once and kept: a later request opens on the tab last selected.
    if (optionsView == nullptr)
        optionsView = new BVOptionsView();
    mainDisplay->GetGUI()->ShowModal(optionsView, false, true);
}

void Brev::OnNew(z::NewNotification*)
{
    if (editorMode)
        NewDocument();
}

void Brev::OnUndo(z::UndoNotification* notification)
{
    if (mainDisplay != nullptr)
        mainDisplay->GetGUI()->HandleEditNotification(notification);
}

void Brev::OnRedo(z::RedoNotification* notification)
{
    if (mainDisplay != nullptr)
        mainDisplay->GetGUI()->HandleEditNotification(notification);
}

void Brev::OnSelectAll(z::SelectAllNotification* notification)
{
    if (mainDisplay != nullptr)
        mainDisplay->GetGUI()->HandleEditNotification(notification);
}

void Brev::OnDelete(z::DeleteNotification* notification)
{
    if (mainDisplay != nullptr)
        mainDisplay->GetGUI()->HandleEditNotification(notification);
}

void Brev::OnHelp(z::HelpNotification*)
{
    z::OpenURL(GetMakerSite() + "/manual");
}

void Brev::OnClipboard(z::ClipboardNotification* notification)
{
    if (z::Display* display = z::Display::GetCurrent())
        display->GetGUI()->HandleEditNotification(notification);
}

void Brev::OnQuit(z::QuitNotification*)
{
    ConfirmSaveChanges(1, 0);
}

void Brev::OnContact(z::ContactNotification* notification)
{
    z::App::OnContact(notification);
}
