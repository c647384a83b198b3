#pragma once
#include <cstdint>

namespace Poco
{
class Logger;
}

namespace z
{

// What a back end found when its device started: limits and optional features. All zero until
// the back end fills it; every render context keeps a copy taken when it is created.
struct RenderDeviceCapabilities
{
    std::int32_t MAX_VIEWPORT_DIMS[2] = {0, 0};
    std::int32_t MAX_TEXTURE_SIZE = 0;
    std::int32_t MAX_CUBE_MAP_TEXTURE_SIZE = 0;
    std::int32_t MAX_TEXTURE_UNITS = 0;
    std::int32_t MAX_TEXTURE_UNITS_VERTEX = 0;
    std::int32_t MAX_TEXTURE_UNITS_TESS_CONTROL = 0;
    std::int32_t MAX_TEXTURE_UNITS_TESS_EVAL = 0;
    std::int32_t MAX_TEXTURE_UNITS_GEOMETRY = 0;
    std::int32_t MAX_TEXTURE_UNITS_FRAGMENT = 0;
    std::int32_t MAX_TEXTURE_UNITS_COMPUTE = 0;
    std::int32_t MAX_VERTEX_ATTRIBUTES = 0;
    // Offscreen render targets; not logged.
    bool FRAMEBUFFER_OBJECT = false;
    std::int32_t MAX_SAMPLES = 0;
    std::int32_t MAX_DRAW_BUFFERS = 0;
    std::int32_t MAX_RENDERBUFFER_SIZE = 0;
    bool TEXTURE_DEPTH = false;
    bool TEXTURE_ARRAY = false;
    std::int32_t TEXTURE_ARRAY_MAX_LAYERS = 0;
    bool TEXTURE_SWIZZLE = false;
    bool TEXTURE_SAMPLER = false;
    bool TEXTURE_STORAGE = false;
    bool TEXTURE_SHADER_STORE = false;
    bool BUFFER_STORAGE = false;
    bool BUFFER_SHADER_STORE = false;
    bool INSTANCING_DRAW = false;
    bool SHADER_GEOMETRY = false;
    bool SHADER_TESSELLATION = false;
    bool SHADER_COMPUTE = false;
    bool SHADER_SPIRV = false;
    bool TIMER_QUERY = false;
    bool DEBUG_MARKER = false;
    bool DEBUG_LABEL = false;
    bool DEBUG_OUTPUT = false;

    // One notice line per field (the framebuffer flag excepted), formatted only when the
    // logger admits notices. Back ends call it at the end of their initialisation.
    void Log(Poco::Logger& logger) const;
};

}
