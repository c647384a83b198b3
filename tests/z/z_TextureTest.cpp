/*
 * Checks the texture types built over TextureResource. These are the default sampling state and
 * its hash, Texture2D objects taking format and size from a shared resource and adding a link
 * each, Texture2DArray layers that accept only in-range indices, and TextureCube faces filled from
 * a list that may be short but not empty.
 */
#include "z_Resources.h"
#include "z_Texture.h"
#include "z_Texture2D.h"
#include "z_Texture2DArray.h"
#include "z_TextureCube.h"
#include "z_TextureFormat.h"
#include "z_TextureResource.h"
#include "z_Text.h"

#include <gtest/gtest.h>

TEST(Texture, SamplingDefaultsAndHash)
{
    z::TextureSampling sampling;
    EXPECT_EQ(1, sampling.minFilter);
    EXPECT_EQ(0, sampling.compare);
    // The defaults hash the same as the five values 1, 1, 1, 1, 0 combined, and changing wrapT
    // alone changes the hash.
    EXPECT_EQ(z::HashCombine5({1, 1, 1, 1, 0}), sampling.GetHash());
    z::TextureSampling other;
    other.wrapT = 2;
    EXPECT_NE(sampling.GetHash(), other.GetHash());
}

TEST(Texture, TexturesOnOneResourceShareIt)
{
    z::TextureResource resource("tex.shared", z::TextureFormat::L8, 5, 7, 1, false, false, false, 0);
    z::Texture2D a(&resource);
    z::Texture2D b(&resource);
    EXPECT_EQ(z::TextureFormat::L8, a.format);
    EXPECT_EQ(z::TextureKind::TEXTURE_2D, a.kind);
    EXPECT_EQ(5, b.GetWidth());
    EXPECT_EQ(7, b.GetHeight());
    // Each Texture2D on the resource adds one link.
    EXPECT_EQ(2u, resource.GetLinkCount());
    EXPECT_FALSE(a.generateMipmaps);
}

TEST(Texture, ArrayLayersAreSetOnlyInRange)
{
    z::TextureResource resource("tex.layer", z::TextureFormat::RGBA8, 2, 2, 4, false, false, false, 0);
    z::Texture2DArray array(2, 0, 0, z::TextureFormat::RGBA8);
    EXPECT_EQ(z::TextureKind::TEXTURE_2D_ARRAY, array.kind);
    EXPECT_EQ(nullptr, array.GetLayer(0));
    array.SetLayer(1, &resource);
    // A two-layer array has indices 0 and 1, so index 2 is ignored and the link count stays at 1.
    array.SetLayer(2, &resource); // beyond the layers
    EXPECT_EQ(&resource, array.GetLayer(1));
    EXPECT_EQ(1u, resource.GetLinkCount());
    // Setting a layer to null drops its link.
    array.SetLayer(1, nullptr);
    EXPECT_EQ(0u, resource.GetLinkCount());
}

TEST(Texture, CubeFromAShortListLeavesTheRestEmpty)
{
    z::TextureResource first("tex.face", z::TextureFormat::RGB8, 2, 2, 3, false, false, false, 0);
    // Two faces are given, so faces from index 2 on stay null. The cube takes its format from the
    // given face.
    z::TextureCube cube(std::vector<z::TextureResource*>{&first, &first});
    EXPECT_EQ(z::TextureFormat::RGB8, cube.format);
    EXPECT_EQ(&first, cube.faces[1].Get());
    EXPECT_EQ(nullptr, cube.faces[2].Get());
    EXPECT_ANY_THROW(z::TextureCube(std::vector<z::TextureResource*>{}));
}
