/*
 * Checks the GL info parsers on fixed driver strings without a context, and the member's
 * capability decisions on versions and extension sets given by hand. The first test feeds each
 * string to ParseESVersion, and to ParseShadingVersion twice, with 0 and with 18 as its second
 * argument, comparing against the expected ES version and the two shading columns. The second test
 * builds a Versions value and a lookup over a set of extension names, calls DecideCapabilities and
 * reads one flag through a pointer to member.
 */
#include "GLTestSupport.h"

#include "z_GLInfo.h"
#include "z_RenderDeviceCapabilities.h"

#include <set>

namespace info = z::ZGL::info;

// The parsers run headless: the driver strings of every member, and the texts drivers get wrong.
TEST(PdrRenderDeviceInfo, DriverStringsParse)
{
    struct Case
    {
        std::string text;
        int esMajor;
        int esMinor;
        int glShading;
        int esShading;
    };
    const Case cases[] = {
        {"OpenGL ES 3.2 Mesa 22.3.6", 3, 2, 0, 0},
        {"OpenGL ES 2.0", 2, 0, 0, 0},
        {"OpenGL ES GLSL ES 3.20", 0, 0, 0, 320},
        {"OpenGL ES GLSL ES 1.00 extra", 0, 0, 0, 100},
        {"4.60 NVIDIA", 0, 0, 460, 0},
        {"1.20", 0, 0, 120, 0},
        {"4.60.0", 0, 0, 0, 0},
        {"450", 0, 0, 450, 0},
        {"OpenGL ES", 0, 0, 0, 0},
        {"OpenGL ES x.y", 0, 0, 0, 0},
        {"short", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Starting at -1 shows that the parser writes 0 to both outputs when it finds no version,
        // as the rows of 0 expect, instead of leaving them untouched.
        int major = -1;
        int minor = -1;
        info::ParseESVersion(c.text, major, minor);
        EXPECT_EQ(major, c.esMajor);
        EXPECT_EQ(minor, c.esMinor);
        // "4.60 NVIDIA" gives 460 with 0 and nothing with 18, while "OpenGL ES GLSL ES 1.00 extra"
        // gives 100 only with 18. "4.60.0" and texts without a usable number give 0 both ways, but
        // a bare "450" is read as 450.
        EXPECT_EQ(info::ParseShadingVersion(c.text, 0), c.glShading);
        EXPECT_EQ(info::ParseShadingVersion(c.text, 18), c.esShading);
    }
    // A null driver string gives an empty string.
    EXPECT_EQ(info::DriverString(nullptr), "");
    // Runs of spaces, including leading and trailing ones, yield no empty names.
    EXPECT_EQ(info::SplitExtensions("  GL_A  GL_B GL_C "), (std::vector<std::string>{"GL_A", "GL_B", "GL_C"}));
    EXPECT_TRUE(info::SplitExtensions("").empty());
}

// The member's capability decisions from a version and an extension set, one row per case.
TEST(PdrRenderDeviceInfo, CapabilitiesFollowVersionsAndExtensions)
{
    struct Case
    {
        const char* member;
        int major;
        int minor;
        std::set<std::string> extensions;
        // The flag to check, a pointer to a bool member, read below as caps.*flag.
        bool z::RenderDeviceCapabilities::*flag;
        bool expected;
    };
    using Caps = z::RenderDeviceCapabilities;
    // Rows come in pairs that differ in one extension or version. For example, GL3 at 4.5 gets
    // BUFFER_STORAGE only with both GL_ARB_buffer_storage and GL_ARB_invalidate_subdata, and GL3
    // at 3.2 gets TEXTURE_SWIZZLE only from the extension while 3.3 has it without.
    const Case cases[] = {
        {"GL3", 3, 2, {}, &Caps::TEXTURE_SWIZZLE, false},
        {"GL3", 3, 2, {"GL_ARB_texture_swizzle"}, &Caps::TEXTURE_SWIZZLE, true},
        {"GL3", 3, 3, {}, &Caps::TEXTURE_SWIZZLE, true},
        {"GL3", 3, 2, {}, &Caps::SHADER_GEOMETRY, true},
        {"GL3", 4, 5, {"GL_ARB_buffer_storage"}, &Caps::BUFFER_STORAGE, false},
        {"GL3", 4, 5, {"GL_ARB_buffer_storage", "GL_ARB_invalidate_subdata"}, &Caps::BUFFER_STORAGE, true},
        {"GL3", 4, 5, {"GL_ARB_compute_shader"}, &Caps::SHADER_COMPUTE, true},
        {"GL3", 4, 5, {}, &Caps::SHADER_COMPUTE, false},
        {"GL2", 2, 1, {}, &Caps::TEXTURE_ARRAY, false},
        {"GL2", 2, 1, {"GL_EXT_texture_array"}, &Caps::TEXTURE_ARRAY, true},
        {"GL2", 2, 1, {"GL_EXT_framebuffer_object"}, &Caps::FRAMEBUFFER_OBJECT, true},
        {"GL2", 2, 1, {}, &Caps::FRAMEBUFFER_OBJECT, false},
        {"ES3", 3, 0, {"GL_OES_geometry_shader"}, &Caps::SHADER_GEOMETRY, true},
        {"ES3", 3, 0, {}, &Caps::SHADER_GEOMETRY, false},
        {"ES3", 3, 0, {}, &Caps::SHADER_COMPUTE, false},
        {"ES3", 3, 1, {}, &Caps::SHADER_COMPUTE, true},
        {"ES3", 3, 0, {}, &Caps::TEXTURE_STORAGE, false},
        {"ES3", 3, 0, {"GL_EXT_texture_storage"}, &Caps::TEXTURE_STORAGE, true},
        {"ES3", 3, 2, {}, &Caps::SHADER_TESSELLATION, true},
        {"ES3", 3, 2, {"GL_ARB_timer_query"}, &Caps::TIMER_QUERY, false},
        {"ES2", 2, 0, {}, &Caps::TEXTURE_DEPTH, false},
        {"ES2", 2, 0, {"GL_OES_depth_texture"}, &Caps::TEXTURE_DEPTH, true},
        {"ES2", 2, 0, {}, &Caps::TEXTURE_ARRAY, false},
        {"ES2", 2, 0, {"GL_KHR_debug"}, &Caps::DEBUG_OUTPUT, true},
    };
    for (const Case& c : cases)
    {
        // Rows for other members are skipped, so each build checks only the rows of the member it
        // was built with.
        if (!quorbel::test::IsMember(c.member))
            continue;
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << " " << c.extensions.size() << " extensions");
        z::ZGL::member::Versions versions;
        versions.major = c.major;
        versions.minor = c.minor;
        Caps caps;
        z::ZGL::member::DecideCapabilities(
            versions, [&c](const char* name) { return c.extensions.count(name) > 0; }, caps);
        EXPECT_EQ(caps.*c.flag, c.expected);
        // On ES2, every row, whatever its flag, must also leave MAX_DRAW_BUFFERS at 1.
        if (quorbel::test::IsMember("ES2"))
        {
            EXPECT_EQ(caps.MAX_DRAW_BUFFERS, 1);
        }
    }
}
