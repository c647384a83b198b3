// The rendering core's scaled and rectangle copies drawn through each GL back end and read
// back as pixels.
#include "GLTestSupport.h"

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

using Pixels = std::vector<std::uint8_t>;

// Entry points the checks call themselves, by name, so that one source serves every member.
template <class F>
F Entry(const char* name)
{
    return reinterpret_cast<F>(glfwGetProcAddress(name));
}

Pixels Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
{
    Pixels pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {r, g, b, a});
    return pixels;
}

// A device, one render context current on it, the framework shaders, and textures that live
// until the device goes.
class TextureUtilPixels : public quorbel::test::GLFixture
{
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        context.reset(device->CreateRenderContext({}));
        ASSERT_NE(context, nullptr);
        resources = z::Resources::GetInstance();
        resources->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary, z::kFrameworkShaderLibrarySize);
    }

    void TearDown() override
    {
        textures.clear();
        context.reset();
        GLFixture::TearDown();
    }

    // An RGBA8 texture of the given pixels, rows top first.
    z::Texture2D* MakeTexture(const std::string& id, int width, int height, const Pixels& rgba)
    {
        resources->CreateTextureResource(id, 0, z::TextureFormat::RGBA8, width, height, 4, 0, true, 0);
        z::TextureResource* resource = resources->GetTextureResource(id);
        EXPECT_NE(resource, nullptr);
        if (resource != nullptr && resource->pixels.data != nullptr)
            std::memcpy(resource->pixels.data, rgba.data(), rgba.size());
        textures.emplace_back(resources->GetTexture2D(id));
        return textures.back().get();
    }

    // Level 0 of an RGBA8 texture: ReadTexture on the desktop members, a framebuffer read on ES.
    Pixels Read(z::Texture2D* texture)
    {
        if (!quorbel::test::IsES())
        {
            const std::optional<Pixels> pixels = context->ReadTexture(texture);
            EXPECT_TRUE(pixels.has_value());
            return pixels.value_or(Pixels());
        }
        z::ZGL::PdrTexture* gpu = device->GetTexture(texture);
        if (gpu == nullptr)
            return {};
        using GenFramebuffers = void (*)(int, unsigned*);
        using BindFramebuffer = void (*)(unsigned, unsigned);
        using FramebufferTexture2D = void (*)(unsigned, unsigned, unsigned, unsigned, int);
        using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
        using GetIntegerv = void (*)(unsigned, int*);
        constexpr unsigned kFramebuffer = 0x8D40, kFramebufferBinding = 0x8CA6, kColor0 = 0x8CE0;
        constexpr unsigned kTexture2D = 0x0DE1, kRGBA = 0x1908, kUnsignedByte = 0x1401;
        int previous = 0;
        Entry<GetIntegerv>("glGetIntegerv")(kFramebufferBinding, &previous);
        unsigned framebuffer = 0;
        Entry<GenFramebuffers>("glGenFramebuffers")(1, &framebuffer);
        Entry<BindFramebuffer>("glBindFramebuffer")(kFramebuffer, framebuffer);
        Entry<FramebufferTexture2D>("glFramebufferTexture2D")(kFramebuffer, kColor0, kTexture2D, gpu->name, 0);
        Pixels pixels(static_cast<std::size_t>(texture->GetWidth() * texture->GetHeight() * 4));
        Entry<ReadPixels>("glReadPixels")(0, 0, texture->GetWidth(), texture->GetHeight(), kRGBA, kUnsignedByte,
                                          pixels.data());
        Entry<BindFramebuffer>("glBindFramebuffer")(kFramebuffer, static_cast<unsigned>(previous));
        Entry<GenFramebuffers>("glDeleteFramebuffers")(1, &framebuffer);
        return pixels;
    }

    static Pixels Row(const Pixels& pixels, int width, int row)
    {
        const auto begin = pixels.begin() + row * width * 4;
        return Pixels(begin, begin + width * 4);
    }

    std::unique_ptr<z::RenderContext> context;
    z::Resources* resources = nullptr;
    std::vector<std::unique_ptr<z::Texture2D>> textures;
};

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

// A rectangle texture made outside the device, read through the rectangle copy: every pixel
// distinct, and not square, so that a swapped size or a mirrored axis shows.
TEST_F(TextureUtilPixels, CopyRectCopiesAnExternalRectangleTexture)
{
    if (quorbel::test::IsES())
        GTEST_SKIP() << "ES has no rectangle textures";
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
    gl::glTexImage2D(gl::GL_TEXTURE_RECTANGLE, 0, static_cast<gl::GLint>(gl::GL_RGBA8), kWidth, kHeight, 0,
                     gl::GL_RGBA, gl::GL_UNSIGNED_BYTE, pixels.data());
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
