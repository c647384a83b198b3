/*
 * Writes the capability record to a logger as one notice line per value, each label padded so the
 * values line up. Integer limits print in decimal, the viewport size as width x height, and
 * feature flags as 1 or 0. Nothing is built when the logger filters out notices.
 */
#include "z_RenderDeviceCapabilities.h"

#include "z_Log.h"

#include <Poco/Format.h>
#include <Poco/Logger.h>

#include <string>

namespace z
{

void RenderDeviceCapabilities::Log(Poco::Logger& logger) const
{
    // Checked once up front, so none of the roughly thirty strings below is formatted when notices
    // are filtered out.
    if (!logger.notice())
        return;
    // Labels padded to 31 columns so the values line up in the log.
    const auto line = [&logger](const char* label, const std::string& value)
    {
        std::string text(label);
        // A label of 31 characters or more is left as it is. The longest label here,
        // "MAX_TEXTURE_UNITS_TESS_CONTROL", is 30 characters and gets one space. "MAX_SAMPLES"
        // gets 20 spaces, which puts every colon in the same column.
        if (text.size() < 31)
            text.append(31 - text.size(), ' ');
        LogNotice(logger, text + ": " + value);
    };
    const auto number = [](std::int32_t v) { return std::to_string(v); };
    // Booleans print as 1 or 0, not as true or false.
    const auto flag = [](bool v) { return std::string(v ? "1" : "0"); };
    // Both values are cast to int to match the %d conversions. For example, 4096 and 2048 print as
    // "4096x2048".
    line("MAX_VIEWPORT_DIMS", Poco::format("%dx%d", static_cast<int>(MAX_VIEWPORT_DIMS[0]),
                                           static_cast<int>(MAX_VIEWPORT_DIMS[1])));
    line("MAX_RENDERBUFFER_SIZE", number(MAX_RENDERBUFFER_SIZE));
    line("MAX_TEXTURE_SIZE", number(MAX_TEXTURE_SIZE));
    line("MAX_CUBE_MAP_TEXTURE_SIZE", number(MAX_CUBE_MAP_TEXTURE_SIZE));
    line("MAX_TEXTURE_UNITS", number(MAX_TEXTURE_UNITS));
    line("MAX_TEXTURE_UNITS_VERTEX", number(MAX_TEXTURE_UNITS_VERTEX));
    line("MAX_TEXTURE_UNITS_TESS_CONTROL", number(MAX_TEXTURE_UNITS_TESS_CONTROL));
    line("MAX_TEXTURE_UNITS_TESS_EVAL", number(MAX_TEXTURE_UNITS_TESS_EVAL));
    line("MAX_TEXTURE_UNITS_GEOMETRY", number(MAX_TEXTURE_UNITS_GEOMETRY));
    line("MAX_TEXTURE_UNITS_FRAGMENT", number(MAX_TEXTURE_UNITS_FRAGMENT));
    line("MAX_TEXTURE_UNITS_COMPUTE", number(MAX_TEXTURE_UNITS_COMPUTE));
    line("MAX_VERTEX_ATTRIBUTES", number(MAX_VERTEX_ATTRIBUTES));
    line("MAX_DRAW_BUFFERS", number(MAX_DRAW_BUFFERS));
    line("MAX_SAMPLES", number(MAX_SAMPLES));
    line("TEXTURE_DEPTH", flag(TEXTURE_DEPTH));
    line("TEXTURE_ARRAY", flag(TEXTURE_ARRAY));
    line("TEXTURE_ARRAY_MAX_LAYERS", number(TEXTURE_ARRAY_MAX_LAYERS));
    line("TEXTURE_SWIZZLE", flag(TEXTURE_SWIZZLE));
    line("TEXTURE_SAMPLER", flag(TEXTURE_SAMPLER));
    line("TEXTURE_STORAGE", flag(TEXTURE_STORAGE));
    line("TEXTURE_SHADER_STORE", flag(TEXTURE_SHADER_STORE));
    line("BUFFER_STORAGE", flag(BUFFER_STORAGE));
    line("BUFFER_SHADER_STORE", flag(BUFFER_SHADER_STORE));
    line("INSTANCING_DRAW", flag(INSTANCING_DRAW));
    line("SHADER_GEOMETRY", flag(SHADER_GEOMETRY));
    line("SHADER_TESSELLATION", flag(SHADER_TESSELLATION));
    line("SHADER_COMPUTE", flag(SHADER_COMPUTE));
    line("SHADER_SPIRV", flag(SHADER_SPIRV));
    line("TIMER_QUERY", flag(TIMER_QUERY));
    line("DEBUG_MARKER", flag(DEBUG_MARKER));
    line("DEBUG_LABEL", flag(DEBUG_LABEL));
    line("DEBUG_OUTPUT", flag(DEBUG_OUTPUT));
}

}
