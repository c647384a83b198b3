// The back ends on the older OpenGL versions Mesa pretends to be. Each test runs in a process
// of its own with Mesa's override variables set by CTest (see CMakeLists.txt): Mesa reads them
// once per process.
#include "MembersTestSupport.h"

#include "RenderBackEnds.h"
#include "z_RenderDevice_ES2.h"
#include "z_RenderDevice_ES3.h"
#include "z_RenderDevice_GL2.h"
#include "z_RenderDevice_GL3.h"

#include "z_Buffer.h"
#include "z_RenderContext.h"
#include "z_RenderState.h"
#include "z_RenderTarget.h"
#include "z_Resources.h"
#include "z_Shader.h"
#include "z_ShaderResource.h"
#include "z_Texture2D.h"
#include "z_TextureFormat.h"
#include "z_TextureResource.h"
#include "z_VertexFormat.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

using quorbel::test::GLFWErrorCount;
using quorbel::test::HasLine;
using quorbel::test::LogCapture;
using quorbel::test::MembersSession;

namespace
{

// These tests mean nothing without the process-wide override they are registered with.
bool OverrideIs(const char* name, const char* value)
{
    // Only an exact match counts: a variable that is unset, or set to "3.30" where "3.3" is asked,
    // returns false and the test skips.
    const char* set = std::getenv(name);
    return set != nullptr && std::strcmp(set, value) == 0;
}

// Both arguments must be string literals, because they are pasted into the skip message by
// adjacent-literal concatenation. GTEST_SKIP returns from the test body, so nothing after the
// macro runs when the variable does not match.
#define REQUIRE_OVERRIDE(name, value)                                                                                  \
    if (!OverrideIs(name, value))                                                                                      \
    GTEST_SKIP() << "run through ctest, which sets " name "=" value

// Looks up the vertex and fragment sources the resources pick for the current device and leaves
// every other stage of the returned map empty, so CheckProgram compiles and links just this pair.
z::RenderDevice::StageSources PairSources(const std::string& vertex, const std::string& fragment)
{
    z::Resources& resources = *z::Resources::GetInstance();
    z::RenderDevice::StageSources sources;
    sources[z::RenderDevice::STAGE_VERTEX] = resources.FindShaderSource(vertex, "");
    sources[z::RenderDevice::STAGE_FRAGMENT] = resources.FindShaderSource(fragment, "");
    return sources;
}

// The 2D vertex and fragment shaders of the framework library, used by the pair checks and the
// draws below.
const char* const kG2DVertex = "z.Internal.G2D.Shader.Vertex";
const char* const kG2DFragment = "z.Internal.G2D.Shader.Fragment";

// Registers a texture resource under id, fills every pixel byte with value and gives the caller
// ownership of the Texture2D. If the resource or its pixel storage is missing, the texture is
// returned unfilled.
std::unique_ptr<z::Texture2D> MakeTexture(const std::string& id, int format, int width, int height, int channels,
                                          std::uint8_t value)
{
    z::Resources& resources = *z::Resources::GetInstance();
    resources.CreateTextureResource(id, 0, format, width, height, channels, 0, true, 0);
    z::TextureResource* resource = resources.GetTextureResource(id);
    if (resource != nullptr && resource->pixels.data != nullptr)
        std::memset(resource->pixels.data, value, static_cast<std::size_t>(resource->pixels.size));
    return std::unique_ptr<z::Texture2D>(resources.GetTexture2D(id));
}

// A green quad of 2D vertices through the 2D vertex shader and the given fragment shader,
// sampling a white texture of the given format, drawn into a 4 x 4 RGBA8 texture and read
// back; empty when nothing could be read.
std::vector<std::uint8_t> DrawGreenQuadThrough2DShaders(z::RenderDevice& device, const char* fragmentId,
                                                        int whiteFormat, int whiteChannels)
{
    // An empty vector returned from here makes ExpectAllGreen fail on its size check instead of
    // reading pixels.
    std::unique_ptr<z::RenderContext> context(device.CreateRenderContext({}));
    if (context == nullptr)
        return {};
    z::Resources& resources = *z::Resources::GetInstance();
    // Every byte is 255, so each channel the format stores samples at full value. The canvas
    // starts at 0 and is cleared before the draw.
    std::unique_ptr<z::Texture2D> white = MakeTexture("override.white", whiteFormat, 2, 2, whiteChannels, 255);
    std::unique_ptr<z::Texture2D> canvas = MakeTexture("override.canvas", z::TextureFormat::RGBA8, 4, 4, 4, 0);
    std::unique_ptr<z::Shader> vertex(resources.CreateShader(kG2DVertex));
    std::unique_ptr<z::Shader> fragment(resources.CreateShader(fragmentId));
    // With the identity transform, the corners below at plus and minus 1 stay at the edges of clip
    // space, so the quad covers every pixel of the 4 × 4 canvas.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    vertex->SetMatrix44("vs_pcs.mvp", identity);
    fragment->SetTexture("texture0", white.get());

    // Each vertex takes 20 bytes, as the copies below lay it out: the position's two floats at 0,
    // four colour bytes at 8 and the texture coordinates' two floats at 12.
    z::VertexFormat format;
    format.AddAttribute("a_position", z::VertexAttributeType::FLOAT2, 0, 0, false);
    format.AddAttribute("a_color", z::VertexAttributeType::UBYTE4, 5, 0, false);
    format.AddAttribute("a_texcoord", z::VertexAttributeType::FLOAT2, 4, 0, false);
    z::VertexBuffer vertices(4, 20, 0, 1);
    std::uint8_t* bytes = vertices.Lock(1);
    // Each row is x, y, then u, v: the first two floats go to the position and the last two to the
    // texture coordinates.
    const float corners[4][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {-1, 1, 0, 1}, {1, 1, 1, 1}};
    const std::uint8_t green[4] = {0, 255, 0, 255};
    // Writes 4 × 20 = 80 bytes. For example, vertex 3 puts (1, 1) at byte 60, green at 68 and the
    // texture coordinates (1, 1) at 72.
    for (int i = 0; i < 4; ++i)
    {
        std::memcpy(bytes + i * 20, corners[i], 8);
        std::memcpy(bytes + i * 20 + 8, green, 4);
        std::memcpy(bytes + i * 20 + 12, corners[i] + 2, 8);
    }
    vertices.Unlock();
    z::IndexBuffer indices(6, 2, 0, 1);
    // Two triangles over the four corners: (0, 1, 2) is the lower left half and (2, 1, 3) the
    // upper right, sharing the diagonal from corner 1 to corner 2.
    const std::uint16_t order[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(indices.Lock(1), order, sizeof order);
    indices.Unlock();

    z::DrawState state;
    state.vertexFormat = &format;
    state.indexBuffer = &indices;
    state.vertexBuffers[0] = &vertices;
    state.shaders[z::DrawState::VERTEX] = vertex.get();
    state.shaders[z::DrawState::FRAGMENT] = fragment.get();
    z::RenderTarget target;
    // The canvas is the only colour attachment, so the draw lands in it and not in a window.
    target.SetColorAttachment(0, canvas.get(), true);
    // The viewport must match the canvas's 4 × 4 size for the full-screen quad to map onto all 16
    // pixels.
    context->viewport = {0, 0, 4, 4};
    context->PushRenderTarget(&target);
    context->Clear(z::ClearState());
    context->Draw(z::PrimitiveType::TRIANGLES, 0, 6, state, 1);
    context->PopRenderTarget();
    // A failed read becomes an empty vector, which the callers' size check reports.
    return context->ReadTexture(canvas.get()).value_or(std::vector<std::uint8_t>());
}

void ExpectAllGreen(const std::vector<std::uint8_t>& pixels)
{
    // 4 × 4 pixels of 4 bytes each make 64 bytes. The assert keeps the loop from reading past a
    // short buffer.
    ASSERT_EQ(pixels.size(), 64u);
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin() + i, pixels.begin() + i + 4),
                  (std::vector<std::uint8_t>{0, 255, 0, 255}))
            << "pixel " << i / 4;
}

}

TEST(MesaOverride, CoreProfile33TakesSevenFailedAttemptsThen33)
{
    REQUIRE_OVERRIDE("MESA_GL_VERSION_OVERRIDE", "3.3");
    MembersSession session;
    ASSERT_TRUE(session.ok);
    ASSERT_TRUE(z::gl3::CheckAndRegisterRenderDevice());
    // The capture opens before GetInstanceByName, so it catches the device's debug lines written
    // while it makes its context.
    LogCapture log("z.gl3.PdrRenderDevice", Poco::Message::PRIO_DEBUG);
    // Counts the GLFW errors raised from here on, one per refused context version.
    GLFWErrorCount errors;

    z::RenderDevice* device = z::RenderDevice::GetInstanceByName("GL3");

    ASSERT_NE(device, nullptr);
    // 4.6 down to 4.0 fail; the eighth attempt, 3.3, gives the first context.
    EXPECT_EQ(errors.Count(GLFW_VERSION_UNAVAILABLE), 7u);
    // The device keeps its GLFW window as an integer property. It is cast back to a pointer so
    // GLFW can be asked which context version was actually made.
    auto* window = reinterpret_cast<GLFWwindow*>(device->properties["window"].convert<Poco::Int64>());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MAJOR), 3);
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MINOR), 3);
    EXPECT_TRUE(HasLine(log.Lines(), "Parsed version: 3.3"));
    // 3.3 has swizzle and geometry by version alone.
    EXPECT_TRUE(device->capabilities.TEXTURE_SWIZZLE);
    EXPECT_TRUE(device->capabilities.SHADER_GEOMETRY);
}

TEST(MesaOverride, CoreProfile32TakesSwizzleFromTheExtensionAndTheStored150Source)
{
    REQUIRE_OVERRIDE("MESA_GL_VERSION_OVERRIDE", "3.2");
    REQUIRE_OVERRIDE("MESA_GLSL_VERSION_OVERRIDE", "150");
    MembersSession session;
    ASSERT_TRUE(session.ok);
    ASSERT_TRUE(z::gl3::CheckAndRegisterRenderDevice());
    z::RenderDevice* device = z::RenderDevice::GetInstanceByName("GL3");
    ASSERT_NE(device, nullptr);
    // These asserts stop the test if the override did not take, since every check after them
    // depends on exactly 3.2.
    ASSERT_EQ(device->GetIntProperty("majorversion", 0), 3);
    ASSERT_EQ(device->GetIntProperty("minorversion", 0), 2);
    EXPECT_EQ(device->GetIntProperty("shadingversion", 0), 150);

    // The first context is still current after Init.
    EXPECT_EQ(device->capabilities.TEXTURE_SWIZZLE,
              quorbel::test::CurrentContextHasExtension("GL_ARB_texture_swizzle"));
    EXPECT_TRUE(device->capabilities.SHADER_GEOMETRY);

    z::Resources& resources = *z::Resources::GetInstance();
    resources.LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary, z::kFrameworkShaderLibrarySize);
    // The stored text for the GL3-150 key must exist and equal what GetShaderSource returns for
    // the current device, which shows that a 3.2 device with GLSL 150 selects that key.
    const std::string stored = resources.GetStoredShaderSource(kG2DFragment, "GL3-150");
    ASSERT_FALSE(stored.empty());
    z::ShaderResource* fragment = resources.GetShaderResource(kG2DFragment);
    ASSERT_NE(fragment, nullptr);
    EXPECT_EQ(resources.GetShaderSource(fragment, ""), stored);

    z::RenderDevice::StageSources errors;
    std::string linkError;
    // On failure, the message shows the compile logs at indices 0 and 4 of the errors map, then
    // the link log.
    EXPECT_TRUE(device->CheckProgram(PairSources(kG2DVertex, kG2DFragment), errors, linkError))
        << errors[0] << errors[4] << linkError;
    // The stored text reads the glyph atlas's coverage from the red channel of an A8 texture.
    ExpectAllGreen(DrawGreenQuadThrough2DShaders(*device, kG2DFragment, z::TextureFormat::A8, 1));
}

TEST(MesaOverride, Desktop21FailsTheGL3ProbeAndGL2TakesThe120Sources)
{
    REQUIRE_OVERRIDE("MESA_GL_VERSION_OVERRIDE", "2.1");
    REQUIRE_OVERRIDE("MESA_GLSL_VERSION_OVERRIDE", "120");
    MembersSession session;
    ASSERT_TRUE(session.ok);
    {
        // Collects the z channel at information level for the probe only. GL3's line appears
        // without SUCCESS!, which shows its check ran and failed.
        LogCapture log("z", Poco::Message::PRIO_INFORMATION);
        quorbel::ProbeRenderBackEnds();
        EXPECT_TRUE(log.Contains("z.gl2.CheckAndRegisterRenderDevice... SUCCESS!"));
        EXPECT_FALSE(log.Contains("z.gl3.CheckAndRegisterRenderDevice... SUCCESS!"));
        EXPECT_TRUE(HasLine(log.Lines(), "z.gl3.CheckAndRegisterRenderDevice..."));
    }
    EXPECT_FALSE(z::RenderDevice::IsRegistered("GL3"));

    // GL3 comes first in the preference list but is not registered, so GetInstance has to fall
    // through to GL2.
    z::RenderDevice::PreferredNames = {"GL3", "GL2", "ES3", "ES2"};
    z::RenderDevice* device = z::RenderDevice::GetInstance(true);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->GetName(), "GL2");
    EXPECT_EQ(device->GetIntProperty("majorversion", 0), 2);
    EXPECT_EQ(device->GetIntProperty("minorversion", 0), 1);
    EXPECT_EQ(device->GetIntProperty("shadingversion", 0), 120);

    z::Resources& resources = *z::Resources::GetInstance();
    resources.LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary, z::kFrameworkShaderLibrarySize);
    const z::RenderDevice::StageSources sources = PairSources(kG2DVertex, kG2DFragment);
    EXPECT_TRUE(resources.HasShaderSource(kG2DFragment, "GL2-120"));
    // PairSources must pick the stored GL2-120 text for the fragment stage.
    EXPECT_EQ(sources[z::RenderDevice::STAGE_FRAGMENT], resources.GetStoredShaderSource(kG2DFragment, "GL2-120"));
    z::RenderDevice::StageSources errors;
    std::string linkError;
    EXPECT_TRUE(device->CheckProgram(sources, errors, linkError)) << errors[0] << errors[4] << linkError;

    // The Image fragment shader samples a full RGBA8 white texture, unlike the single-channel A8
    // texture of the 3.2 test.
    ExpectAllGreen(
        DrawGreenQuadThrough2DShaders(*device, "z.Internal.G2D.Shader.Fragment.Image", z::TextureFormat::RGBA8, 4));
    EXPECT_TRUE(resources.HasShaderSource("z.Internal.G2D.Shader.Fragment.Image", "GL2-120"));
}

TEST(MesaOverride, ES20FailsTheES3Probe)
{
    REQUIRE_OVERRIDE("MESA_GLES_VERSION_OVERRIDE", "2.0");
    MembersSession session;
    ASSERT_TRUE(session.ok);

    // The ES3 check must refuse a context capped at 2.0, and ES2 must still register in the same
    // process.
    EXPECT_FALSE(z::es3::CheckAndRegisterRenderDevice());
    EXPECT_TRUE(z::es2::CheckAndRegisterRenderDevice());

    EXPECT_FALSE(z::RenderDevice::IsRegistered("ES3"));
    // ES3 is preferred but unregistered, so the choice falls to ES2.
    z::RenderDevice::PreferredNames = {"ES3", "ES2"};
    z::RenderDevice* device = z::RenderDevice::GetInstance(true);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetName(), "ES2");
    EXPECT_EQ(device->GetIntProperty("majorversion", 0), 2);
    EXPECT_EQ(device->GetIntProperty("minorversion", 0), 0);
}

TEST(MesaOverride, ES30HasNoComputeFlags)
{
    REQUIRE_OVERRIDE("MESA_GLES_VERSION_OVERRIDE", "3.0");
    MembersSession session;
    ASSERT_TRUE(session.ok);
    ASSERT_TRUE(z::es3::CheckAndRegisterRenderDevice());
    z::RenderDevice* device = z::RenderDevice::GetInstanceByName("ES3");
    ASSERT_NE(device, nullptr);
    // The default of -1 tells a missing property apart from a minor version of 0.
    ASSERT_EQ(device->GetIntProperty("minorversion", -1), 0);

    const z::RenderDeviceCapabilities& caps = device->capabilities;
    EXPECT_FALSE(caps.SHADER_COMPUTE);
    EXPECT_FALSE(caps.BUFFER_SHADER_STORE);
    EXPECT_FALSE(caps.TEXTURE_SHADER_STORE);
    z::RenderDevice::StageSources sources;
    sources[z::RenderDevice::STAGE_VERTEX] = "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n";
    sources[z::RenderDevice::STAGE_FRAGMENT] =
        "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    // A 310 es compute stage beside a valid 300 es pair: the program check must fail and report
    // this exact message for the compute stage, since a 3.0 device sets no compute flag.
    sources[z::RenderDevice::STAGE_COMPUTE] = "#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() {}\n";
    z::RenderDevice::StageSources errors;
    std::string linkError;
    EXPECT_FALSE(device->CheckProgram(sources, errors, linkError));
    EXPECT_EQ(errors[z::RenderDevice::STAGE_COMPUTE], "ERROR: 0:0: compute shader stage not supported!");
}
