/*
 * Tests the device's record tables for textures, samplers, shaders, programs and buffers. Get
 * calls make a record for a framework object or return the one already held, Release calls drop
 * records, and the Count getters show each table's size. Shader creates a named ShaderResource
 * through the Resources singleton and keeps its id, so TearDown can release it once the device is
 * gone. Stages fills only the vertex and fragment slots of a value-initialised stage array,
 * leaving the others null.
 */
#include "GLTestSupport.h"

#include "z_Buffer.h"
#include "z_Buffer_GL.h"
#include "z_Resources.h"
#include "z_ShaderResource.h"
#include "z_Shader_GL.h"
#include "z_Texture2D.h"
#include "z_TextureCube.h"
#include "z_TextureFormat.h"
#include "z_TextureResource.h"
#include "z_Texture_GL.h"

#include <memory>

class PdrRenderDeviceTables : public quorbel::test::GLFixture
{
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
    }

    // The device instance goes first, then the resources the test created, so no device record
    // outlives the shader resource it was made from.
    void TearDown() override
    {
        z::RenderDevice::ReleaseInstance();
        for (const std::string& id : made)
            z::Resources::GetInstance()->ReleaseResource(id);
    }

    z::ShaderResource* Shader(const std::string& id, int stage)
    {
        z::Resources::GetInstance()->CreateShaderResource(id, stage);
        made.push_back(id);
        return z::Resources::GetInstance()->GetShaderResource(id);
    }

    // GetShader makes or finds the device record for each resource; the other stage slots stay
    // null from the value initialisation.
    z::ZGL::PdrRenderDevice::Stages Stages(z::ShaderResource* vertex, z::ShaderResource* fragment)
    {
        z::ZGL::PdrRenderDevice::Stages stages{};
        stages[z::RenderDevice::STAGE_VERTEX] = device->GetShader(vertex);
        stages[z::RenderDevice::STAGE_FRAGMENT] = device->GetShader(fragment);
        return stages;
    }

    std::vector<std::string> made;
};

TEST_F(PdrRenderDeviceTables, TexturesOfOneResourceShareAndReleaseMakesANewOne)
{
    // Two Texture2D objects over one resource must map to one PdrTexture, and a lookup by the
    // resource itself finds the same record.
    z::TextureResource resource("test.shared", z::TextureFormat::RGBA8, 2, 2, 4, false, true, false, 0);
    z::Texture2D first(&resource);
    z::Texture2D second(&resource);

    z::ZGL::PdrTexture* texture = device->GetTexture(&first);
    EXPECT_EQ(device->GetTexture(&second), texture);
    EXPECT_EQ(device->GetTexture2D(&resource), texture);

    // Releasing by resource empties the table; the next lookup makes a fresh record that has not
    // been uploaded yet.
    device->ReleaseTexture(&resource);
    EXPECT_EQ(device->GetTextureCount(), 0u);
    z::ZGL::PdrTexture* again = device->GetTexture(&first);
    EXPECT_FALSE(again->uploaded);
    EXPECT_EQ(device->GetTextureCount(), 1u);
    // Released again so the fresh record does not outlive the local resource.
    device->ReleaseTexture(&resource);
}

TEST_F(PdrRenderDeviceTables, ReleasingAResourceOnlyCubesUseChangesNothing)
{
    z::TextureResource face("test.face", z::TextureFormat::RGBA8, 2, 2, 4, false, true, false, 0);
    // All six faces are one resource, yet the cube has its own record, which the face's release
    // leaves in place.
    z::TextureCube cube(&face, &face, &face, &face, &face, &face);
    device->GetTexture(&cube);

    device->ReleaseTexture(&face);
    EXPECT_EQ(device->GetTextureCount(), 1u);
    device->ReleaseTexture(&cube);
    EXPECT_EQ(device->GetTextureCount(), 0u);
}

TEST_F(PdrRenderDeviceTables, ReleasingAShaderDropsExactlyTheProgramsThatUseIt)
{
    quorbel::test::LogCapture quiet("z", Poco::Message::PRIO_FATAL); // the stubs have no source
    z::ShaderResource* vertex = Shader("test.v", z::ShaderStage::VERTEX);
    z::ShaderResource* red = Shader("test.red", z::ShaderStage::FRAGMENT);
    z::ShaderResource* blue = Shader("test.blue", z::ShaderStage::FRAGMENT);
    // The two programs differ only in their fragment stage, so each gets its own record, while
    // asking for the same stages again returns the first.
    z::ZGL::PdrProgram* withRed = device->GetProgram(Stages(vertex, red));
    z::ZGL::PdrProgram* withBlue = device->GetProgram(Stages(vertex, blue));
    EXPECT_NE(withRed, withBlue);
    EXPECT_EQ(device->GetProgram(Stages(vertex, red)), withRed);
    EXPECT_EQ(device->GetProgramCount(), 2u);

    // Only the program that uses red goes, and of the three shader records only red's, so the blue
    // program is still the same record.
    device->ReleaseShader(red);
    EXPECT_EQ(device->GetProgramCount(), 1u);
    EXPECT_EQ(device->GetShaderCount(), 2u);
    EXPECT_EQ(device->GetProgram(Stages(vertex, blue)), withBlue);

    // The vertex shader is used by the remaining program, so that program goes too, leaving no
    // program.
    device->ReleaseShader(vertex);
    EXPECT_EQ(device->GetProgramCount(), 0u);
    device->ReleaseShader(vertex); // not held any more: nothing happens
}

TEST_F(PdrRenderDeviceTables, ReleaseAllEmptiesEveryTableAndTheDeviceStaysUsable)
{
    // Catches the device logger at debug level so the test can require exactly two ReleaseAll
    // lines.
    quorbel::test::LogCapture log(device->GetLogger().name(), Poco::Message::PRIO_DEBUG);
    quorbel::test::LogCapture quiet("z", Poco::Message::PRIO_FATAL);
    z::TextureResource resource("test.all", z::TextureFormat::RGBA8, 2, 2, 4, false, true, false, 0);
    device->GetTexture2D(&resource);
    device->GetSampler(z::TextureSampling());
    device->GetProgram(Stages(Shader("test.v", z::ShaderStage::VERTEX), Shader("test.f", z::ShaderStage::FRAGMENT)));

    device->ReleaseAll();

    // The counts are unsigned, so a zero sum means every table is empty.
    EXPECT_EQ(device->GetTextureCount() + device->GetSamplerCount() + device->GetProgramCount() +
                  device->GetShaderCount() + device->GetBufferCount(),
              0u);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"ReleaseAll...", "ReleaseAll... DONE!"}));
    // After ReleaseAll the device still makes new records; this one is released before the
    // resource leaves scope.
    EXPECT_NE(device->GetTexture2D(&resource), nullptr);
    device->ReleaseTexture(&resource);
}

TEST_F(PdrRenderDeviceTables, BuffersCycleThroughTheirRingWhenTheyChange)
{
    z::VertexBuffer triple(4, 8, 1, 3);
    z::VertexBuffer single(4, 8, 0, 1);

    // While the buffer stays dirty, each lookup moves to the next record of its ring: four calls
    // give first, second, third and first again.
    z::ZGL::PdrBuffer* first = device->GetBuffer(&triple); // new and dirty: still the first record
    std::vector<z::ZGL::PdrBuffer*> seen = {first};
    for (int i = 0; i < 3; ++i)
        seen.push_back(device->GetBuffer(&triple)); // dirty until an upload clears it
    triple.dirty = false;
    // With dirty cleared the lookup stays on the current record instead of moving on.
    const z::ZGL::PdrBuffer* steady = device->GetBuffer(&triple);

    EXPECT_NE(seen[1], seen[0]);
    EXPECT_NE(seen[2], seen[1]);
    EXPECT_NE(seen[2], seen[0]);
    EXPECT_EQ(seen[3], seen[0]);
    EXPECT_EQ(steady, seen[3]);
    // A buffer with a single record returns it on every lookup.
    const z::ZGL::PdrBuffer* only = device->GetBuffer(&single);
    EXPECT_EQ(device->GetBuffer(&single), only);
    // The table counts one entry per vertex buffer, not one per ring record.
    EXPECT_EQ(device->GetBufferCount(), 2u);

    device->ReleaseVertexBuffer(&triple);
    EXPECT_EQ(device->GetBufferCount(), 1u);
    device->ReleaseVertexBuffer(&triple); // nothing held any more
    device->ReleaseAll();
    EXPECT_EQ(device->GetBufferCount(), 0u);
}
