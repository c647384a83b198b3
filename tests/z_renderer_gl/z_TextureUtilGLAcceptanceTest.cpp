// The rendering core's scaled copies drawn through each GL back end and read back as pixels
// (the rectangle copy, desktop only, in z_TextureUtilGLAcceptanceDesktopTest.cpp).
#include "z_TextureUtilGLAcceptanceTest.h"

#include "z_RenderContext.h"
#include "z_RenderState.h"
#include "z_Resources.h"
#include "z_Texture2D.h"
#include "z_TextureFormat.h"
#include "z_TextureResource.h"
#include "z_TextureUtil.h"
#include "z_Texture_GL.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

using quorbel::test::Pixels;
using quorbel::test::Solid;

// Four rows of one colour each: red, green, blue, white (top first as uploaded).
Pixels Stripes()
{
    Pixels pixels;
    const std::uint8_t colors[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (const auto& color : colors)
    {
        for (int x = 0; x < 4; ++x)
            pixels.insert(pixels.end(), color, color + 4);
    }
    return pixels;
}

}

TEST_F(TextureUtilPixels, TransformedCopyScalesAndLeavesTheMatrixForTheNextCopy)
{
    z::TextureUtil* util = z::TextureUtil::GetInstance();
    z::Texture2D* source = MakeTexture("util.source", 4, 4, Stripes());

    // Half the size of an 8 x 8 target, centred: rows 2 to 5, columns 2 to 5.
    z::Texture2D* large = MakeTexture("util.large", 8, 8, Solid(8, 8, 0, 0, 0));
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    util->Clear(large, black);
    const float offset[2] = {0.0f, 0.0f};
    util->CopyTransformed(source, large, false, nullptr, z::BlendState(), offset);
    // Read after the copy: ES uploads the source on its first bind.
    const Pixels original = Read(source);
    ASSERT_EQ(original.size(), 64u);
    const Pixels transformed = Read(large);
    ASSERT_EQ(transformed.size(), 256u);
    EXPECT_EQ(Pixels(transformed.begin(), transformed.begin() + 4), Pixels({0, 0, 0, 255}));
    for (int row = 0; row < 4; ++row)
    {
        const Pixels line = Row(transformed, 8, row + 2);
        EXPECT_EQ(Pixels(line.begin() + 8, line.begin() + 24), Row(original, 4, row)) << "row " << row;
    }

    // The matrix is back at identity: a plain copy covers the whole target again.
    util->Copy(source, large, false, nullptr, z::BlendState());
    const Pixels covered = Read(large);
    ASSERT_EQ(covered.size(), 256u);
    EXPECT_NE(Pixels(covered.begin(), covered.begin() + 4), Pixels({0, 0, 0, 255}));
}
