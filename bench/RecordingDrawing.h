#pragma once
// A 2D drawing on the recording back end, for the CPU cost of building geometry: the device,
// its context, the framework's shaders and a 1280 x 800 Graphics2D, and the font resources
// released before and after, so each benchmark starts from the same atlas.
#include "RecordingRenderDevice.h"

#include "z_GUIDefaultFont.h"
#include "z_Graphics2D.h"
#include "z_Graphics2DResources.h"
#include "z_RenderContext.h"
#include "z_Resources.h"

#include <memory>
#include <string>

namespace quorbel::bench
{

struct RecordingDrawing
{
    explicit RecordingDrawing(const std::string& deviceName)
    {
        z::Graphics2DResources::ReleaseInstance();
        device = quorbel::test::MakeRecordingDevice(deviceName);
        context.reset(device->CreateRenderContext({}));
        z::Resources::GetInstance()->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary,
                                                                 z::kFrameworkShaderLibrarySize);
        g = std::make_unique<z::Graphics2D>(1280, 800, 16384, 65536);
    }
    ~RecordingDrawing()
    {
        g.reset();
        context.reset();
        z::Graphics2DResources::ReleaseInstance();
    }
    RecordingDrawing(const RecordingDrawing&) = delete;
    RecordingDrawing& operator=(const RecordingDrawing&) = delete;

    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = nullptr;
    std::unique_ptr<z::RenderContext> context;
    std::unique_ptr<z::Graphics2D> g;
};

}
