#pragma once
// One application object in this process, started as the program's entry starts it and driven
// frame by frame as the program's loop drives it.
#include "BVEditorNetwork.h"
#include "BVEditorNetworkClientView.h"
#include "BVEditorNetworkView.h"
#include "Brev.h"
#include "NotificationHelperImpl.h"
#include "PrivateXServer.h"
#include "RenderBackEnds.h"

#include "z_GUITextField.h"
#include "z_NotificationQueue.h"

#include <Poco/File.h>
#include <Poco/Thread.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace quorbel::test
{

class BrevTestInstance
{
public:
    // The program's surroundings under that home: the private X server, loopback MIDI, two
    // rendering threads and the folders a first start makes.
    static void PrepareHome(const std::string& home)
    {
        RequirePrivateXServer();
        setenv("HOME", home.c_str(), 1);
        setenv("QUORBEL_MIDI_BACKEND", "loopback", 1);
        setenv("LP_NUM_THREADS", "2", 1);
        Poco::File(home + "/Documents").createDirectories();
        Poco::File(home + "/.Quorbel").createDirectories();
    }

    // Starts the application with the command line after the program path.
    void Start(const std::vector<std::string>& arguments = {},
               const NotificationHelperImpl::Services& services = NotificationHelperImpl::PlatformServices())
    {
        app = new Brev();
        quorbel::ProbeRenderBackEnds();
        helper = new NotificationHelperImpl(services);
        app->SetNotificationQueue(helper->GetQueue());
        std::vector<std::string> args = {"quorbel", "--general.update=false"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        app->Init(args);
    }

    // Iterations of the program's loop.
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            helper->GetQueue()->Dispatch();
            app->Update();
            app->Render();
        }
    }

    // Runs frames until the condition holds or the time is up.
    bool FramesUntil(const std::function<bool()>& done, int seconds = 15)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end)
        {
            Frame();
            if (done())
                return true;
            Poco::Thread::sleep(10);
        }
        return false;
    }

    // Connect in the Editor Network dialog's manual row, pressed and released as a user does.
    static void ConnectManually(BVEditorNetworkView* dialog, const std::string& host, int port)
    {
        BVEditorNetworkClientView* page = dialog->GetClientPage();
        page->GetHostField()->SetText(host);
        page->GetPortField()->SetText(std::to_string(port));
        z::GUIView* button = page->GetPortField()->parent->FindView("manual");
        page->OnButton(button, true);
        page->OnButton(button, false);
    }

    // Never destroyed, as in the program: the process ends with them.
    Brev* app = nullptr;
    NotificationHelperImpl* helper = nullptr;
};

}
