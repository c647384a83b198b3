/*
 * Sets up what the log benchmarks share. LogWindow builds an app with one 1280 x 800 display on
 * the GL3 device, registers the built-in fonts and offers Frame, which runs one updated and
 * rendered frame and then waits for the GPU with glFinish. ResidentMiB reports the process's
 * resident memory, and MakeOSCTraffic builds a fixed set of decoded OSC messages to feed a log.
 * Build the LogWindow before calling Frame, because its constructor fetches glFinish as its last
 * step, after the display is shown.
 */
#pragma once
// Shared by the log benchmarks: one window per process under a private Xvfb with llvmpipe on the
// GL3 back end and the built-in fonts, the process's resident memory, and varied OSC traffic.
#include "PrivateXServer.h"
#include "TemporaryDirectory.h"

#include "BVBuiltInFonts.h"
#include "Brev.h"

#include "z_App.h"
#include "z_GUI.h"
#include "z_Graphics2D.h"
#include "z_OSCOutboundPacket.h"
#include "z_OSCReceivedMessage.h"
#include "z_PdrDisplay.h"
#include "z_RenderDevice.h"
#include "z_RenderDevice_GL3.h"
#include "z_Resources.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <osc/OscOutboundPacketStream.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace quorbel::bench
{

constexpr int kLogWidth = 1280;
constexpr int kLogHeight = 800;

struct LogWindow
{
    explicit LogWindow(const z::AppIdentity& identity)
    {
        quorbel::test::RequirePrivateXServer();
        // The third argument 0 keeps any value already set. HOME, by contrast, is overwritten so
        // the app's per-user files land in the temporary directory, which exists by now because
        // home is declared before app.
        setenv("LP_NUM_THREADS", "2", 0);
        setenv("HOME", home.Path().c_str(), 1);
        app = new z::App(identity);
        z::gl3::CheckAndRegisterRenderDevice();
        // The preferred name is set before GetInstance so that the instance chosen is GL3.
        z::RenderDevice::PreferredNames = {"GL3"};
        z::RenderDevice::GetInstance(true);
        z::Resources::GetInstance()->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary,
                                                                 z::kFrameworkShaderLibrarySize);
        display = app->CreateDisplay(kLogWidth, kLogHeight);
        display->Show();
        gui = display->GetGUI();
        gui->SetSize(static_cast<float>(kLogWidth), static_cast<float>(kLogHeight));
        std::vector<int> fallbacks;
        // Register fills the fallbacks, which are then handed to Graphics2D for every text draw.
        const BVBuiltInFonts::Ids ids = BVBuiltInFonts::Register(fallbacks);
        z::Graphics2D::fallbackFonts = fallbacks;
        Brev::SetFontIds(ids.ubuntuRegular, ids.dejaVuSansMono);
        font = ids.dejaVuSansMono;
        finish = reinterpret_cast<void (*)()>(glfwGetProcAddress("glFinish"));
    }

    // One frame, finished on the GPU.
    void Frame()
    {
        app->Update();
        app->Render();
        finish();
    }

    quorbel::test::TemporaryDirectory home;
    z::App* app = nullptr;
    z::PdrDisplay* display = nullptr;
    z::GUI* gui = nullptr;
    int font = -1;
    void (*finish)() = nullptr;
};

inline double ResidentMiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    // The second field of statm is resident pages, counted here as 4096 bytes each: 25,600 pages
    // give 100 MiB. A file that is unreadable or does not parse gives 0.
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// 64 messages from three peers, each with a float, an int and a string.
inline std::vector<std::unique_ptr<z::OSCReceivedMessage>> MakeOSCTraffic()
{
    std::vector<std::unique_ptr<z::OSCReceivedMessage>> traffic;
    for (int i = 0; i < 64; ++i)
    {
        z::OSCOutboundPacket packet(512);
        // i = 5 gives "/page1/fader5" carrying float 0.078125 and int 5. Four pages and 64
        // distinct faders result.
        const std::string address = "/page" + std::to_string(i % 4) + "/fader" + std::to_string(i);
        packet.stream << osc::BeginMessage(address.c_str()) << static_cast<float>(i) / 64.0f << osc::int32(i) << "label"
                      << osc::EndMessage;
        traffic.push_back(std::make_unique<z::OSCReceivedMessage>(
            packet.stream.Data(), packet.stream.Size(),
            Poco::Net::SocketAddress("192.168.1." + std::to_string(10 + i % 3), static_cast<Poco::UInt16>(9000 + i))));
    }
    return traffic;
}

}
