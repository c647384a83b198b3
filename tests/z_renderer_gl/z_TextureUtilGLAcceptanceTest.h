/*
 * Provides the pixel helpers and the TextureUtilPixels fixture that the texture utility acceptance
 * cases share. SetUp makes a device and one render context, then loads the framework shaders into
 * the Resources singleton. MakeTexture creates RGBA8 textures through Resources, copies their
 * pixels in, and keeps them in the fixture until TearDown. Read returns level 0 as RGBA bytes. On
 * desktop members it goes through the context's ReadTexture. On ES it attaches the texture to a
 * temporary framebuffer and calls glReadPixels, with entry points looked up by name through GLFW.
 */
#pragma once
// The texture utility suite's fixture, shared by its cases of every member
// (z_TextureUtilGLAcceptanceTest.cpp) and the desktop members' (GL3 and GL2,
// z_TextureUtilGLAcceptanceDesktopTest.cpp).
#include "GLTestSupport.h"

#include "z_RenderContext.h"
#include "z_Resources.h"
#include "z_Texture2D.h"
#include "z_TextureFormat.h"
#include "z_TextureResource.h"
#include "z_Texture_GL.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorbel::test
{

using Pixels = std::vector<std::uint8_t>;

// Entry points the checks call themselves, by name, so that one source serves every member.
template <class F>
F Entry(const char* name)
{
    // The GLFW lookup is cast to the caller's function type, and a name the driver does not export
    // gives a null pointer.
    return reinterpret_cast<F>(glfwGetProcAddress(name));
}

// Builds one colour repeated over width*height pixels, with alpha 255 unless given. For example,
// Solid(8, 8, 0, 0, 0) gives 256 bytes, each pixel 0, 0, 0, 255, and a zero size gives an empty
// vector.
inline Pixels Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
{
    Pixels pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {r, g, b, a});
    return pixels;
}

}

// A device, one render context current on it, the framework shaders, and textures that live
// until the device goes.
class TextureUtilPixels : public quorbel::test::GLFixture
{
protected:
    using Pixels = quorbel::test::Pixels;

    void SetUp() override
    {
        GLFixture::SetUp();
        // Each step asserts before the next one uses its result, so a null device or context ends
        // SetUp and the test body does not run.
        ASSERT_NE(MakeDevice(), nullptr);
        // The fixture owns the new context through the unique pointer, and TearDown resets it.
        context.reset(device->CreateRenderContext({}));
        ASSERT_NE(context, nullptr);
        resources = z::Resources::GetInstance();
        resources->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary, z::kFrameworkShaderLibrarySize);
    }

    void TearDown() override
    {
        // The textures are destroyed first, while the context and the base fixture still exist;
        // only then is the context released and the base teardown run.
        textures.clear();
        context.reset();
        GLFixture::TearDown();
    }

    // An RGBA8 texture of the given pixels, rows top first.
    z::Texture2D* MakeTexture(const std::string& id, int width, int height, const Pixels& rgba)
    {
        // rgba is copied byte for byte into the resource's pixel block, so it must not be larger
        // than that block (width*height*4 bytes for these RGBA8 textures). A null resource records
        // a failure but does not stop the test, and GetTexture2D is still called and its result
        // kept.
        resources->CreateTextureResource(id, 0, z::TextureFormat::RGBA8, width, height, 4, 0, true, 0);
        z::TextureResource* resource = resources->GetTextureResource(id);
        EXPECT_NE(resource, nullptr);
        if (resource != nullptr && resource->pixels.data != nullptr)
            std::memcpy(resource->pixels.data, rgba.data(), rgba.size());
        textures.emplace_back(resources->GetTexture2D(id));
        // The pointer stays valid until TearDown clears textures.
        return textures.back().get();
    }

    // Level 0 of an RGBA8 texture: ReadTexture on the desktop members, a framebuffer read on ES.
    Pixels Read(z::Texture2D* texture)
    {
        if (!quorbel::test::IsES())
        {
            // An empty optional records a failure and becomes an empty vector, so a later
            // comparison with expected pixels fails instead of crashing.
            const std::optional<Pixels> pixels = context->ReadTexture(texture);
            EXPECT_TRUE(pixels.has_value());
            return pixels.value_or(Pixels());
        }
        z::ZGL::PdrTexture* gpu = device->GetTexture(texture);
        // Without a GPU texture the result is empty and no failure is recorded here.
        if (gpu == nullptr)
            return {};
        using GenFramebuffers = void (*)(int, unsigned*);
        using BindFramebuffer = void (*)(unsigned, unsigned);
        using FramebufferTexture2D = void (*)(unsigned, unsigned, unsigned, unsigned, int);
        using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
        using GetIntegerv = void (*)(unsigned, int*);
        constexpr unsigned kFramebuffer = 0x8D40, kFramebufferBinding = 0x8CA6, kColor0 = 0x8CE0;
        constexpr unsigned kTexture2D = 0x0DE1, kRGBA = 0x1908, kUnsignedByte = 0x1401;
        // The current framebuffer binding is saved and put back afterwards, so a render target the
        // context had bound stays bound for its next draw.
        int previous = 0;
        quorbel::test::Entry<GetIntegerv>("glGetIntegerv")(kFramebufferBinding, &previous);
        unsigned framebuffer = 0;
        quorbel::test::Entry<GenFramebuffers>("glGenFramebuffers")(1, &framebuffer);
        quorbel::test::Entry<BindFramebuffer>("glBindFramebuffer")(kFramebuffer, framebuffer);
        quorbel::test::Entry<FramebufferTexture2D>("glFramebufferTexture2D")(kFramebuffer, kColor0, kTexture2D,
                                                                             gpu->name, 0);
        // The buffer holds width*height*4 bytes, e.g. 256 for an 8 x 8 texture. With four bytes a
        // pixel every row is a multiple of four, so the default pack alignment adds no padding.
        Pixels pixels(static_cast<std::size_t>(texture->GetWidth() * texture->GetHeight() * 4));
        quorbel::test::Entry<ReadPixels>("glReadPixels")(0, 0, texture->GetWidth(), texture->GetHeight(), kRGBA,
                                                         kUnsignedByte, pixels.data());
        quorbel::test::Entry<BindFramebuffer>("glBindFramebuffer")(kFramebuffer, static_cast<unsigned>(previous));
        // The temporary framebuffer is deleted only after the old binding is back.
        quorbel::test::Entry<GenFramebuffers>("glDeleteFramebuffers")(1, &framebuffer);
        return pixels;
    }

    // Copies one row of a tightly packed RGBA buffer. For width 8 and row 2 that is bytes 64 to
    // 95, and row must lie inside the buffer.
    static Pixels Row(const Pixels& pixels, int width, int row)
    {
        const auto begin = pixels.begin() + row * width * 4;
        return Pixels(begin, begin + width * 4);
    }

    std::unique_ptr<z::RenderContext> context;
    z::Resources* resources = nullptr;
    // Owns every texture MakeTexture returns, and any a test adds itself, so the raw pointers
    // handed out stay valid for the whole test.
    std::vector<std::unique_ptr<z::Texture2D>> textures;
};
