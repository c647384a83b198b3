/*
 * Checks z::Shader, which keeps one value record per parameter declared on a ShaderResource.
 * Records start zeroed and dirty, and setters need the declared type and mark a record dirty only
 * on a change. Texture links clear when the texture is destroyed, and separate instances hold
 * separate values. The fixture builds the resource directly and calls release() on it after each
 * test.
 */
#include "z_Resources.h"
#include "z_Shader.h"
#include "z_ShaderResource.h"
#include "z_Texture2D.h"
#include "z_TextureFormat.h"
#include "z_TextureResource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{

class ShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resource = new z::ShaderResource("sh.test", z::ShaderStage::VERTEX);
        resource->AddParameter("vs_pcs.mvp", "ModelViewProjection Matrix", z::ShaderParameterType::FLOAT_MAT44, 1);
        resource->AddParameter("fs_pcs.res", "Resolution", z::ShaderParameterType::FLOAT3, 1);
        resource->AddParameter("texture0", "Texture", z::ShaderParameterType::SAMPLER, 1);
        resource->AddParameter("image0", "Image", z::ShaderParameterType::IMAGE, 1);
        resource->AddParameter("fs_pcs.res", "Second", z::ShaderParameterType::INT1, 1); // first wins
    }
    void TearDown() override { resource->release(); }

    z::ShaderResource* resource = nullptr;
    // Owned by the fixture so the Texture2D wrappers made in tests can point at it for the whole
    // test.
    z::TextureResource image{"sh.image", z::TextureFormat::RGBA8, 2, 2, 4, false, false, false, 0};
};

}

// A FLOAT_MAT44 record holds 16 floats, 64 bytes, all zero. A sampler record has no data buffer
// and no texture yet, and the duplicate declaration left fs_pcs.res as FLOAT3.
TEST_F(ShaderTest, NewInstanceHasOneDirtyZeroRecordPerDeclaration)
{
    z::Shader shader(resource);
    EXPECT_EQ(z::ShaderStage::VERTEX, shader.stage);
    z::ShaderParameterValue* mvp = shader.FindParameter("vs_pcs.mvp");
    ASSERT_NE(nullptr, mvp);
    EXPECT_TRUE(mvp->dirty);
    EXPECT_EQ(64, mvp->GetSize());
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(0, mvp->GetData()[i]);
    EXPECT_EQ(z::ShaderParameterType::FLOAT3, shader.FindParameter("fs_pcs.res")->GetType());
    EXPECT_EQ(nullptr, shader.FindParameter("texture0")->GetData());
    EXPECT_EQ(nullptr, shader.FindParameter("texture0")->GetTexture());
    EXPECT_EQ(nullptr, shader.FindParameter("missing"));
}

// Clearing dirty by hand stands in for an upload. Setting the same matrix again keeps the record
// clean while still returning true, and changing one element marks it dirty.
TEST_F(ShaderTest, SameValueOnACleanRecordKeepsItClean)
{
    z::Shader shader(resource);
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_TRUE(shader.SetMatrix44("vs_pcs.mvp", identity));
    z::ShaderParameterValue* mvp = shader.FindParameter("vs_pcs.mvp");
    mvp->dirty = false;
    EXPECT_TRUE(shader.SetMatrix44("vs_pcs.mvp", identity));
    EXPECT_FALSE(mvp->dirty);
    identity[12] = 2;
    EXPECT_TRUE(shader.SetMatrix44("vs_pcs.mvp", identity));
    EXPECT_TRUE(mvp->dirty);
}

// A FLOAT3 record refuses SetFloat4 without writing, takes the first three of four floats through
// SetFloat3, and refuses SetInt1.
TEST_F(ShaderTest, SettersNeedTheExactType)
{
    z::Shader shader(resource);
    const float four[4] = {1, 2, 3, 4};
    EXPECT_FALSE(shader.SetFloat4("fs_pcs.res", four));
    z::ShaderParameterValue* res = shader.FindParameter("fs_pcs.res");
    EXPECT_EQ(0, res->GetData()[0]);
    EXPECT_TRUE(shader.SetFloat3("fs_pcs.res", four));
    float stored[3];
    std::memcpy(stored, res->GetData(), sizeof stored);
    EXPECT_EQ(3.0f, stored[2]);
    EXPECT_FALSE(shader.SetInt1("fs_pcs.res", 3));
    EXPECT_FALSE(shader.SetFloat1("missing", 1.0f));
    res->SetInt1(7); // a record ignores a setter of another type
    std::memcpy(stored, res->GetData(), sizeof stored);
    // The first float written by SetFloat3 is still there after the ignored SetInt1.
    EXPECT_EQ(1.0f, stored[0]);
}

// SetTexture accepts sampler and image records but not a matrix. Rebinding the same texture keeps
// the record clean, while binding null clears the link and marks it dirty.
TEST_F(ShaderTest, TexturesBindOnceAndUnbind)
{
    z::Shader shader(resource);
    auto texture = std::make_unique<z::Texture2D>(&image);
    z::ShaderParameterValue* sampler = shader.FindParameter("texture0");
    EXPECT_TRUE(shader.SetTexture("texture0", texture.get()));
    sampler->dirty = false;
    EXPECT_TRUE(shader.SetTexture("texture0", texture.get()));
    EXPECT_FALSE(sampler->dirty);
    EXPECT_TRUE(shader.SetTexture("image0", texture.get()));
    EXPECT_FALSE(shader.SetTexture("vs_pcs.mvp", texture.get()));
    EXPECT_TRUE(shader.SetTexture("texture0", nullptr));
    EXPECT_TRUE(sampler->dirty);
    EXPECT_EQ(nullptr, sampler->GetTexture());

    // A destroyed texture empties the link and nothing else.
    shader.SetTexture("texture0", texture.get());
    texture.reset();
    EXPECT_EQ(nullptr, sampler->GetTexture());
    // image0 was bound earlier and never unbound, so its link is cleared too.
    EXPECT_EQ(nullptr, shader.FindParameter("image0")->GetTexture());
}

// Values set on one instance do not reach another. SetParameter copies a record's 12 bytes (three
// floats) only when name and type match, so a FLOAT4 record under the same name is refused.
TEST_F(ShaderTest, InstancesKeepTheirOwnValues)
{
    z::Shader a(resource);
    z::Shader b(resource);
    const float values[3] = {1, 2, 3};
    a.SetFloat3("fs_pcs.res", values);
    EXPECT_EQ(0, b.FindParameter("fs_pcs.res")->GetData()[0]);
    EXPECT_TRUE(b.SetParameter(*a.FindParameter("fs_pcs.res")));
    EXPECT_EQ(0, std::memcmp(a.FindParameter("fs_pcs.res")->GetData(), b.FindParameter("fs_pcs.res")->GetData(), 12));
    z::ShaderParameterValue foreign(z::ShaderParameterType::FLOAT4, "fs_pcs.res");
    EXPECT_FALSE(b.SetParameter(foreign));
}
