// The rectangle copy through the desktop members (GL3 and GL2): ES has no rectangle textures.
#include "z_TextureUtilGLAcceptanceTest.h"

#include "z_TextureUtil.h"

using quorbel::test::Pixels;
using quorbel::test::Solid;

// A rectangle texture made outside the device, read through the rectangle copy: every pixel
// distinct, and not square, so that a swapped size or a mirrored axis shows.
TEST_F(TextureUtilPixels, CopyRectCopiesAnExternalRectangleTexture)
{
    namespace gl = z::ZGL::gl;
    constexpr int kWidth = 4, kHeight = 3;
    Pixels pixels;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(40 + 60 * x), static_cast<std::uint8_t>(30 + 90 * y),
                                         static_cast<std::uint8_t>(200 - 20 * (x + y)), 255});
    }

    struct GLTexture
    {
        GLTexture() { gl::glGenTextures(1, &name); }
        ~GLTexture() { gl::glDeleteTextures(1, &name); }
        gl::GLuint name = 0;
    } rect;
    ASSERT_NE(rect.name, 0u);
    gl::glBindTexture(gl::GL_TEXTURE_RECTANGLE, rect.name);
    gl::glTexImage2D(gl::GL_TEXTURE_RECTANGLE, 0, static_cast<gl::GLint>(gl::GL_RGBA8), kWidth, kHeight, 0, gl::GL_RGBA,
                     gl::GL_UNSIGNED_BYTE, pixels.data());
    gl::glBindTexture(gl::GL_TEXTURE_RECTANGLE, 0);
    ASSERT_EQ(gl::glGetError(), gl::GL_NO_ERROR);

    resources->CreateExternalTextureResource("util.rect.source", 0, z::TextureFormat::RGBA8, kWidth, kHeight, 4);
    z::TextureResource* resource = resources->GetTextureResource("util.rect.source");
    ASSERT_NE(resource, nullptr);
    ASSERT_TRUE(resource->external);
    textures.emplace_back(resources->GetTexture2D("util.rect.source"));
    z::Texture2D* source = textures.back().get();
    ASSERT_NE(source, nullptr);
    z::ZGL::PdrTexture2D* gpu = device->GetTexture2D(resource);
    ASSERT_NE(gpu, nullptr);
    gpu->SetExternalName(rect.name);
    gpu->SetExternalTarget(gl::GL_TEXTURE_RECTANGLE);

    z::Texture2D* target = MakeTexture("util.rect.target", kWidth, kHeight, Solid(kWidth, kHeight, 0, 0, 0));
    z::TextureUtil* util = z::TextureUtil::GetInstance();

    // glTexImage2D takes the bottom row first; Read gives the top row first.
    Pixels upright;
    for (int row = kHeight - 1; row >= 0; --row)
    {
        const Pixels line = Row(pixels, kWidth, row);
        upright.insert(upright.end(), line.begin(), line.end());
    }
    util->CopyRect(source, target, false);
    EXPECT_EQ(Read(target), upright);
    util->CopyRect(source, target, true);
    EXPECT_EQ(Read(target), pixels);
    EXPECT_EQ(gl::glGetError(), gl::GL_NO_ERROR);
}
