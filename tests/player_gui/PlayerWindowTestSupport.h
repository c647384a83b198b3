#pragma once
// The player in a real window: the application's stand-ins wired as the application wires them
// (notification queue, main display, back-end name, fonts, settings defaults), the GUI root
// holding a player view, a document written and read back by the document loader, and the
// frame loop in the application's order: window events, the player's update, the document's
// update, the document rendered into the player's texture, the GUI drawn. Compiled once per GL
// back end (ZGL names it).
#include "GUIWindowTestSupport.h"

#include "BVBuiltInFonts.h"
#include "BVConnections.h"
#include "BVControl.h"
#include "BVControlSurfaceView.h"
#include "BVDocument.h"
#include "BVDocumentLoader.h"
#include "BVOSCMessageDesc.h"
#include "Brev.h"

#include "z_Config.h"
#include "z_GUILayout.h"
#include "z_Graphics2D.h"
#include "z_NotificationQueue.h"
#include "z_RenderContext.h"

#include <Poco/AutoPtr.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// The entry point of the back end this program links (ZGL names its namespace); its headers
// would clash with the GL header the window fixture reads pixels with.
namespace z::ZGL
{
bool CheckAndRegisterRenderDevice();
}

namespace quorbel::test
{

// "GL3", "GL2", "ES3" or "ES2", given by the build.
inline std::string Member()
{
    return QUORBEL_PLAYER_BACKEND;
}

// An OSC description sending and receiving the address with the value key as one float.
inline void AddOSCMessage(BVControl& control, const std::string& address, const std::string& key)
{
    Poco::AutoPtr<BVOSCMessageDesc> description = new BVOSCMessageDesc;
    description->path.push_back(BVMessagePartial(BVMessagePartial::CONSTANT, address, BVProperty::STRING));
    description->arguments.push_back(BVMessagePartial(BVMessagePartial::VALUE, key, BVProperty::FLOAT, 0.0f, 1.0f));
    description->triggers[key] = BVTriggerCondition::ANY;
    control.GetOSCMessages().push_back(description);
}

class PlayerWindowTest : public GUIWindowTest
{
protected:
    void SetUp() override
    {
        // The loopback MIDI back end must be chosen before the application object exists.
        setenv("QUORBEL_MIDI_BACKEND", "loopback", 0);
        setenv("QUORBEL_MIDI_LOOPBACK_PORTS", "Quorbel In,Quorbel Out", 0);
        app = &TheGUIWindowApp();
        app->GetConfig().Set("general.midi.enable", true);
        app->SetNotificationQueue(&queue);
        Brev::AddNotificationHandlers(queue);
        Brev::EnterPlayerDefaults(app->GetConfig());
        ASSERT_TRUE(z::ZGL::CheckAndRegisterRenderDevice());
        z::RenderDevice::PreferredNames = {Member()};
        ASSERT_NE(z::RenderDevice::GetInstance(true), nullptr);
        z::Resources::GetInstance()->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary,
                                                                 z::kFrameworkShaderLibrarySize);
        display = app->CreateDisplay(kWidth, kHeight);
        ASSERT_NE(display, nullptr);
        display->SetTitle("Quorbel player test");
        display->Show();
        gui = display->GetGUI();
        display->resizeEvent.AddHandler(ResizeHandler());
        static const BVBuiltInFonts::Ids fonts = BVBuiltInFonts::Register(z::Graphics2D::fallbackFonts);
        Brev::SetFontIds(fonts.ubuntuRegular, fonts.dejaVuSansMono);
        Brev::SetMainDisplay(display);
        Brev::SetRendererName(Member());
        Brev::SetEditorActive(false);

        gui->backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
        gui->SetLayout(new z::GUILayoutStack());
        view = new BVControlSurfaceView();
        gui->AddView(view);
        view->release();
        Brev::SetPlayerView(view);
        app->drawFirst = [this](z::Graphics2D& g2d) {
            // The application's own queue is its loop's to dispatch.
            queue.Dispatch();
            if (Brev::IsEditorActive())
                return;
            view->Update();
            if (BVDocument* shown = Brev::GetDocument().get())
                shown->Update();
            view->RenderDocument(*display->GetRenderContext(), g2d);
        };
        Frame(2);
    }

    void TearDown() override
    {
        app->drawFirst = nullptr;
        Brev::SetPlayerView(nullptr);
        if (gui && view)
            gui->RemoveView(view);
        view = nullptr;
        Brev::SetDocument(Poco::AutoPtr<BVDocument>());
        Brev::SetMainDisplay(nullptr);
        Brev::SetEditorActive(true);
        if (display)
            display->resizeEvent.RemoveHandler(ResizeHandler());
        GUIWindowTest::TearDown();
        Brev::RemoveNotificationHandlers(queue);
        app->SetNotificationQueue(nullptr);
    }

    bool OnPlayerResize(const void* sender, const z::Display::ResizeEventData& size)
    {
        return OnResize(sender, size);
    }

    z::EventHandler<PlayerWindowTest, z::Display::ResizeEventData> ResizeHandler()
    {
        return z::EventHandler<PlayerWindowTest, z::Display::ResizeEventData>(this, &PlayerWindowTest::OnPlayerResize);
    }

    // A document of the window's size, colour grey, for the test to fill.
    static Poco::AutoPtr<BVDocument> NewDocument()
    {
        Poco::AutoPtr<BVDocument> document(new BVDocument());
        document->SetSize(float(kWidth), float(kHeight));
        document->SetColor(z::ColorRGBA(0.2f, 0.2f, 0.2f, 1.0f));
        return document;
    }

    static Poco::AutoPtr<BVControl> Add(BVControl& parent, BVControlType::Type type, const z::Rectangle<float>& frame,
                                        const z::ColorRGBA& color = z::ColorRGBA(0.0f, 0.6f, 1.0f, 1.0f))
    {
        Poco::AutoPtr<BVControl> control(new BVControl(type, frame, color));
        parent.AddChild(control);
        return control;
    }

    // Written by the document loader and read back, shown in play mode with its routes.
    Poco::AutoPtr<BVDocument> Play(const Poco::AutoPtr<BVDocument>& built)
    {
        const std::string path = folder.Path() + "/player.bv";
        if (!BVDocumentLoader::Instance()->SaveToXML(built, path, false))
            return {};
        std::vector<Poco::AutoPtr<BVDocument>> loaded = BVDocumentLoader::Instance()->LoadFromXMLFile(path);
        if (loaded.empty())
            return {};
        Poco::AutoPtr<BVDocument> document = loaded.front();
        Brev::SetDocument(document);
        document->RebuildRoutes();
        document->root->InitScripts();
        Frame(2);
        return document;
    }

    // The first control of the shown document with that name.
    static Poco::AutoPtr<BVControl> Find(const std::string& name)
    {
        return Brev::GetDocument()->root->FindByName(name, true);
    }

    // OSC connection 1 to and from loopback ports, MIDI connection 1 on the loopback ports,
    // written as the application's settings files and started.
    void StartConnections(int portIn, int portOut)
    {
        const std::string conf = app->GetConfPath();
        {
            std::ofstream osc(conf + "/default.osc.connections");
            osc << "connection1.enabled: true\nconnection1.type: UDP\nconnection1.host: 127.0.0.1\n"
                << "connection1.portIn: " << portIn << "\nconnection1.portOut: " << portOut << "\n"
                << "connection1.zeroconf.preset: DISABLED\n";
            for (int i = 2; i <= 5; ++i)
                osc << "connection" << i << ".enabled: false\n";
        }
        {
            std::ofstream midi(conf + "/default.midi.connections");
            midi << "connection1.enabled: true\nconnection1.sendInterface: Quorbel Out\n"
                 << "connection1.receiveInterface: Quorbel In\n";
            for (int i = 2; i <= 5; ++i)
                midi << "connection" << i << ".enabled: false\n";
        }
        {
            std::ofstream bridge(conf + "/default.bridge.connections");
            for (int i = 1; i <= 5; ++i)
                bridge << "connection" << i << ".enabled: false\n";
        }
        BVConnections& connections = BVConnections::GetInstance();
        connections.Stop();
        connections.LoadSettings();
        connections.Start();
    }

    // Presses, moves and releases through the display's entry points, a frame after each.
    void Drag(const std::vector<std::pair<float, float>>& points)
    {
        Press(points.front().first, points.front().second);
        Frame();
        for (std::size_t i = 1; i < points.size(); ++i)
        {
            MoveTo(points[i].first, points[i].second);
            Frame();
        }
        Release(points.back().first, points.back().second);
        Frame();
    }

    std::string WindowArgument()
    {
        return WindowID("Quorbel player test");
    }

    z::NotificationQueue queue;
    BVControlSurfaceView* view = nullptr;
    TemporaryDirectory folder;
};

}
