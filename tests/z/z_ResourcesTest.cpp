/*
 * Exercises the z::Resources registry. Image files register from their header alone, and lookups
 * check the resource type. A missing image gets a dummy texture, and a second create under an
 * existing id is ignored. Releases reach the device, cube textures need six faces and shaders need
 * a shader resource. Every test shares the singleton returned by R(), so each releases what it
 * registers; the release tests install a recording device whose journal lists the calls made on
 * it.
 */
#include "z_Resources.h"
#include "z_Shader.h"
#include "z_ShaderResource.h"
#include "z_Texture2D.h"
#include "z_TextureCube.h"
#include "z_TextureFormat.h"
#include "z_TextureResource.h"

#include "LogCapture.h"
#include "RecordingRenderDevice.h"
#include "TemporaryDirectory.h"

#include <Poco/File.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// Image fixtures live under the data directory given at build time by QUORBEL_TEST_DATA_DIR.
const std::string kTextures = std::string(QUORBEL_TEST_DATA_DIR) + "/textures/";

z::Resources& R()
{
    return *z::Resources::GetInstance();
}

}

// Each image is 3x2 pixels and only its channel count differs. That count alone picks the format,
// e.g. 2 channels give LA8.
TEST(Resources, ImageFilesRegisterWithTheFormatOfTheirChannels)
{
    const struct
    {
        const char* file;
        int channels;
        int format;
    } cases[] = {{"grey.png", 1, z::TextureFormat::A8},
                 {"greyalpha.png", 2, z::TextureFormat::LA8},
                 {"rgb.png", 3, z::TextureFormat::RGB8},
                 {"rgba.png", 4, z::TextureFormat::RGBA8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = kTextures + c.file;
        z::TextureResource* resource = R().GetTextureResource(path);
        ASSERT_NE(nullptr, resource);
        EXPECT_EQ(c.format, resource->format);
        EXPECT_EQ(c.channels, resource->channels);
        EXPECT_EQ(3, resource->width);
        EXPECT_EQ(2, resource->height);
        EXPECT_TRUE(resource->fromFile);
        EXPECT_FALSE(resource->loaded);
        EXPECT_EQ(0, resource->pixels.size); // only the header was read
        // There is one reference after registration. The second lookup returns the same object,
        // and the release removes the id before the next file.
        EXPECT_EQ(1, resource->GetReferenceCount());
        EXPECT_EQ(resource, R().GetTextureResource(path));
        R().ReleaseResource(path);
    }
}

TEST(Resources, UnreadableOrCorruptFilesRegisterNothing)
{
    quorbel::test::LogCapture log("z.Resources", Poco::Message::PRIO_DEBUG);
    quorbel::test::TemporaryDirectory dir;
    const std::string later = dir.File("later.png");
    // Neither failure in this test leaves an entry behind, which is what lets the copied file
    // register later.
    EXPECT_EQ(nullptr, R().GetTextureResource(later));
    EXPECT_TRUE(log.Contains("GetTextureResource: Cannot open file!"));
    EXPECT_FALSE(R().HasResource(later));
    // Once the file exists a later call registers it.
    Poco::File(kTextures + "rgb.png").copyTo(later);
    EXPECT_NE(nullptr, R().GetTextureResource(later));

    const std::string text = dir.File("text.png");
    quorbel::test::WriteWholeFile(text, "not an image at all");
    EXPECT_EQ(nullptr, R().GetTextureResource(text));
    EXPECT_TRUE(log.Contains("GetTextureResource: File corrupt!"));
    EXPECT_FALSE(R().HasResource(text));
    R().ReleaseResource(later);
}

// An id held by a shader is refused by texture lookups. Unlike a missing id, GetTexture2D returns
// null here instead of a dummy.
TEST(Resources, ShaderIdIsTheWrongTypeForATexture)
{
    quorbel::test::LogCapture log("z.Resources", Poco::Message::PRIO_DEBUG);
    R().CreateShaderResource("res.shader", z::ShaderStage::VERTEX);
    EXPECT_EQ(nullptr, R().GetTextureResource("res.shader"));
    EXPECT_TRUE(log.Contains("GetTextureResource: Wrong resource type!"));
    EXPECT_EQ(nullptr, R().GetTexture2D("res.shader"));
    EXPECT_EQ(nullptr, R().GetShaderResource("missing"));
    R().ReleaseResource("res.shader");
}

// A missing image file still yields a caller-owned 2x2 RGBA8 texture. The dummy resource is
// registered under the requested id, so the second call logs nothing new and shares it.
TEST(Resources, MissingImageGetsADummyOnce)
{
    quorbel::test::LogCapture log("z.Resources", Poco::Message::PRIO_DEBUG);
    std::unique_ptr<z::Texture2D> first(R().GetTexture2D("no/such/image.png"));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(2, first->GetWidth());
    EXPECT_EQ(2, first->GetHeight());
    EXPECT_EQ(z::TextureFormat::RGBA8, first->format);
    const auto countDummy = [&log]()
    {
        int n = 0;
        for (const std::string& line : log.Lines())
            n += line == "Creating dummy texture resource for invalid ID: 'no/such/image.png" ? 1 : 0;
        return n;
    };
    EXPECT_EQ(1, countDummy());
    std::unique_ptr<z::Texture2D> second(R().GetTexture2D("no/such/image.png"));
    EXPECT_EQ(1, countDummy());
    EXPECT_EQ(first->GetResource(), second->GetResource());
    R().ReleaseResource("no/such/image.png");
}

// Neither later create call replaces the registered entry. Width stays 8 and the pixel buffer
// keeps its first size, 8 x 4 x 1 channel = 32 bytes.
TEST(Resources, CreatingUnderAnExistingIdChangesNothing)
{
    R().CreateTextureResource("res.mem", 0, z::TextureFormat::A8, 8, 4, 1, 0, true, 0);
    z::TextureResource* resource = R().GetTextureResource("res.mem");
    ASSERT_NE(nullptr, resource);
    R().CreateTextureResource("res.mem", 0, z::TextureFormat::RGBA8, 16, 16, 4, 0, false, 4);
    R().CreateExternalTextureResource("res.mem", 0, z::TextureFormat::RGB8, 1, 1, 3);
    EXPECT_EQ(resource, R().GetTextureResource("res.mem"));
    EXPECT_EQ(8, resource->width);
    EXPECT_EQ(32, resource->pixels.size);
    R().ReleaseResource("res.mem");
}

TEST(Resources, ReleaseTellsTheDeviceBeforeTheResourceGoes)
{
    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = quorbel::test::MakeRecordingDevice("RRES");
    R().CreateTextureResource("res.rel", 0, z::TextureFormat::A8, 2, 2, 1, 0, true, 0);
    std::unique_ptr<z::Texture2D> texture(R().GetTexture2D("res.rel"));
    R().CreateShaderResource("res.relshader", z::ShaderStage::FRAGMENT);
    R().SetShaderSource("res.relshader", "text", "GL3");
    // The journal is cleared after setup so only release calls are compared. The unregistered id
    // adds nothing, and the texture and shader entries follow call order.
    device->journal->clear();
    R().ReleaseResource("not.registered");
    R().ReleaseResource("res.rel");
    R().ReleaseResource("res.relshader");
    EXPECT_EQ((quorbel::test::Journal{"ReleaseTexture res.rel", "ReleaseShader res.relshader"}), *device->journal);
    // The caller's Texture2D outlives the release but is detached from it, reporting no resource,
    // zero width and zero channels.
    EXPECT_EQ(nullptr, texture->GetResource());
    EXPECT_EQ(0, texture->GetWidth());
    EXPECT_EQ(0, texture->GetChannels());
    EXPECT_TRUE(R().GetShaderSourceProfiles("res.relshader").empty());
}

// ReleaseAll reaches the device as a single call rather than one per resource. It also keeps
// stored shader texts, which a single ReleaseResource drops.
TEST(Resources, ReleaseAllKeepsTheSourceTable)
{
    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = quorbel::test::MakeRecordingDevice("RALL");
    R().CreateShaderResource("res.all", z::ShaderStage::VERTEX);
    R().SetShaderSource("res.all", "void main() {}", "GL2");
    device->journal->clear();
    R().ReleaseAll();
    EXPECT_EQ((quorbel::test::Journal{"ReleaseAll"}), *device->journal);
    EXPECT_FALSE(R().HasResource("res.all"));
    EXPECT_EQ("void main() {}", R().GetStoredShaderSource("res.all", "GL2"));
}

// The cube takes its faces' format, and each face points at the resource registered for its path.
// One missing face makes the whole load return null.
TEST(Resources, TextureCubeNeedsAllSixFaces)
{
    const std::string rgb = kTextures + "rgb.png";
    std::unique_ptr<z::TextureCube> cube(R().LoadTextureCube(rgb, rgb, rgb, rgb, rgb, rgb));
    ASSERT_NE(nullptr, cube);
    EXPECT_EQ(z::TextureKind::TEXTURE_CUBE, cube->kind);
    EXPECT_EQ(z::TextureFormat::RGB8, cube->format);
    EXPECT_EQ(R().GetTextureResource(rgb), cube->faces[5].Get());
    EXPECT_EQ(nullptr, R().LoadTextureCube(rgb, rgb, "missing.png", rgb, rgb, rgb));
    R().ReleaseResource(rgb);
}

// CreateShader hands the caller a new Shader with the resource's stage; an unregistered id yields
// null.
TEST(Resources, CreateShaderNeedsAShaderResource)
{
    R().CreateShaderResource("res.cs", z::ShaderStage::VERTEX);
    std::unique_ptr<z::Shader> shader(R().CreateShader("res.cs"));
    ASSERT_NE(nullptr, shader);
    EXPECT_EQ(z::ShaderStage::VERTEX, shader->stage);
    EXPECT_EQ(nullptr, R().CreateShader("res.none"));
    R().ReleaseResource("res.cs");
}
