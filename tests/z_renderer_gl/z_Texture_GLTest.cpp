/*
 * Checks how the GL back end turns texture resources into GL objects on each member. Uploads
 * happen at the first Bind, using immutable storage only for flags 4 on GL3 and ES3. Refused
 * formats and short pixel blocks are logged, and sampling goes to texture parameters or to shared
 * sampler objects. Each case builds a TextureResource, gets its GL texture from the device and
 * counts GL calls with RecordCalls around Bind and ApplySampling. It then reads the GL state back
 * directly and releases the texture through the device.
 */
#include "z_Texture_GLTest.h"

#include "z_Texture2D.h"
#include "z_Texture2DArray.h"
#include "z_TextureCube.h"
#include "z_TextureFormat.h"
#include "z_TextureResource.h"
#include "z_Texture_GL.h"

#include <cstring>
#include <memory>

using quorbel::test::IsMember;
using quorbel::test::LogCapture;
using quorbel::test::RecordCalls;
namespace gl = z::ZGL::gl;

namespace
{

std::unique_ptr<z::TextureResource> MakeResource(int format, int width, int height, int channels, int flags = 0)
{
    // Every resource here has the same id and the same fixed booleans. flags is passed through and
    // defaults to 0.
    return std::make_unique<z::TextureResource>("test.texture", format, width, height, channels, false, true, false,
                                                flags);
}

// An entry point the member's loader may lack, straight from the driver.
template <class F>
F Proc(const char* name)
{
    // Null if the driver does not export the name. Callers use it only where the function exists,
    // e.g. glGetTexLevelParameteriv off ES.
    return reinterpret_cast<F>(glfwGetProcAddress(name));
}

using GetSamplerParameteriv = void (*)(gl::GLuint, gl::GLenum, gl::GLint*);

// Level 0 of a bound RGBA8 texture, read through a framebuffer (GL2 and ES2 reach the
// entry points through GLFW: Mesa gives them on every context).
std::vector<std::uint8_t> ReadRGBA(gl::GLuint texture, int width, int height)
{
    using GenFramebuffers = void (*)(gl::GLsizei, gl::GLuint*);
    using BindFramebuffer = void (*)(gl::GLenum, gl::GLuint);
    using FramebufferTexture2D = void (*)(gl::GLenum, gl::GLenum, gl::GLenum, gl::GLuint, gl::GLint);
    using DeleteFramebuffers = void (*)(gl::GLsizei, const gl::GLuint*);
    // The framebuffer functions come from GLFW rather than the gl namespace, so the same helper
    // serves GL2 and ES2.
    const auto gen = reinterpret_cast<GenFramebuffers>(glfwGetProcAddress("glGenFramebuffers"));
    const auto bind = reinterpret_cast<BindFramebuffer>(glfwGetProcAddress("glBindFramebuffer"));
    const auto attach = reinterpret_cast<FramebufferTexture2D>(glfwGetProcAddress("glFramebufferTexture2D"));
    const auto remove = reinterpret_cast<DeleteFramebuffers>(glfwGetProcAddress("glDeleteFramebuffers"));
    gl::GLuint framebuffer = 0;
    gen(1, &framebuffer);
    bind(gl::GL_FRAMEBUFFER, framebuffer);
    // Level 0 of a GL_TEXTURE_2D is attached, so the texture must be a bound 2D RGBA8 texture for
    // the bytes to match its contents.
    attach(gl::GL_FRAMEBUFFER, gl::GL_COLOR_ATTACHMENT0, gl::GL_TEXTURE_2D, texture, 0);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 0);
    // With pack alignment 1, rows of any width, e.g. 2 pixels, come back without padding. The
    // setting stays in effect after the call.
    gl::glPixelStorei(gl::GL_PACK_ALIGNMENT, 1);
    gl::glReadPixels(0, 0, width, height, gl::GL_RGBA, gl::GL_UNSIGNED_BYTE, pixels.data());
    bind(gl::GL_FRAMEBUFFER, 0);
    remove(1, &framebuffer);
    return pixels;
}

}

TEST_F(PdrTexture, UploadsOnceOnFirstBindWithStorageWhereFlaggedAndSupported)
{
    // Each flags value gets fresh recorders and a fresh resource. Binding twice shows that the
    // second Bind uploads nothing.
    for (const int flags : {0, 4})
    {
        SCOPED_TRACE(flags);
        auto resource = MakeResource(z::TextureFormat::RGBA8, 2, 2, 4, flags);
        const std::uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        std::memcpy(resource->pixels.data, pixels, sizeof(pixels));
        RecordCalls<&gl::glTexImage2D> images;
        RecordCalls<&gl::glTexStorage2D> storages;
        RecordCalls<&gl::glTexSubImage2D> subImages;

        z::ZGL::PdrTexture2D* texture = device->GetTexture2D(resource.get());
        texture->Bind();
        texture->Bind();

        // ES3 reaches immutable storage through core glTexStorage2D.
        const bool storage = flags == 4 && (IsMember("GL3") || IsMember("ES3"));
        EXPECT_EQ(storages.Count(), storage ? 1u : 0u);
        EXPECT_EQ(subImages.Count(), storage ? 1u : 0u);
        EXPECT_EQ(images.Count(), storage ? 0u : 1u);
        gl::GLint immutable = 0;
        // The query reads whatever is bound to GL_TEXTURE_2D, which is this texture after its
        // Bind.
        gl::glGetTexParameteriv(gl::GL_TEXTURE_2D, gl::GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        EXPECT_EQ(immutable != 0, storage);
        // Both upload paths must give back the same 16 bytes that were copied in.
        EXPECT_EQ(ReadRGBA(texture->name, 2, 2), std::vector<std::uint8_t>(pixels, pixels + 16));
        device->ReleaseTexture(resource.get());
    }
}

TEST_F(PdrTexture, FormatsTheMemberCannotUploadAreRefusedWithALogLine)
{
    // Each listed value must be refused on every member, and BGR8 is refused on ES as well.
    std::vector<int> refused = {z::TextureFormat::NONE, 23, -1, 99};
    if (quorbel::test::IsES())
        refused.push_back(z::TextureFormat::BGR8);
    for (const int format : refused)
    {
        SCOPED_TRACE(format);
        auto resource = MakeResource(z::TextureFormat::RGBA8, 2, 2, 4);
        // The resource is built as RGBA8 and only then given the format under test.
        resource->format = format;
        LogCapture log(device->GetLogger().name(), Poco::Message::PRIO_ERROR);
        RecordCalls<&gl::glTexImage2D> images;

        z::ZGL::PdrTexture2D* texture = device->GetTexture2D(resource.get());
        texture->Bind();

        EXPECT_EQ(images.Count(), 0u);
        // A refused format still counts as uploaded. It makes no glTexImage2D call and logs
        // exactly one error line.
        EXPECT_TRUE(texture->uploaded);
        EXPECT_EQ(log.Lines().size(), 1u);
        device->ReleaseTexture(resource.get());
    }
}

TEST_F(PdrTexture, ShortPixelBlockUploadsNoDataAndLogs)
{
    struct Case
    {
        int format;
        int channels;
    };
    // RGBA8 with one channel of pixels; a float format whose GL pixel is wider than a byte.
    std::vector<Case> cases = {{z::TextureFormat::RGBA8, 1}};
    if (!IsMember("ES2"))
        cases.push_back({z::TextureFormat::R32F, 1});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        auto resource = MakeResource(c.format, 4, 4, c.channels);
        LogCapture log(device->GetLogger().name(), Poco::Message::PRIO_WARNING);
        RecordCalls<&gl::glTexImage2D> images;

        device->GetTexture2D(resource.get())->Bind();

        ASSERT_EQ(images.Count(), 1u);
        // Element 8 is glTexImage2D's pixel pointer. Being null means the level is allocated but
        // no data is sent.
        EXPECT_EQ(std::get<8>(images.Calls()[0]), nullptr);
        EXPECT_TRUE(log.Contains("nothing uploaded"));
        device->ReleaseTexture(resource.get());
    }
}

TEST_F(PdrTexture, SamplingReachesTextureParametersOnlyWithoutSamplerObjects)
{
    auto resource = MakeResource(z::TextureFormat::RGBA8, 2, 2, 4);
    z::Texture2D front(resource.get());
    z::ZGL::PdrTexture2D* texture = device->GetTexture2D(resource.get());
    texture->Bind();
    // Recording starts after Bind, so only calls from ApplySampling are counted.
    RecordCalls<&gl::glTexParameteri> parameters;

    texture->ApplySampling(front);
    const std::size_t firstCount = parameters.Count();
    // With reapply false, the next apply must send a single call for the changed minFilter alone.
    texture->reapply = false;
    front.sampling.minFilter = 0;
    texture->ApplySampling(front);
    const std::size_t afterChange = parameters.Count() - firstCount;
    // A code outside its table is stored but never sent.
    front.sampling.wrapS = 7;
    texture->ApplySampling(front);

    // Where sampler objects exist, none of the three applies may reach glTexParameteri.
    if (device->capabilities.TEXTURE_SAMPLER)
    {
        EXPECT_EQ(parameters.Count(), 0u);
    }
    else
    {
        EXPECT_EQ(firstCount, 6u); // wrap S, wrap T, min, mag, compare function and mode
        EXPECT_EQ(afterChange, 1u);
        EXPECT_EQ(parameters.Count(), firstCount + afterChange);
        EXPECT_EQ(texture->codes[0], 0);
    }
    device->ReleaseTexture(resource.get());
}

TEST_F(PdrTexture, MipmapsAreGeneratedOnceAtTheFirstApply)
{
    // Flags 4 and generateMipmaps are set. Mipmaps must not exist after Bind, but must exist after
    // the first ApplySampling.
    auto resource = MakeResource(z::TextureFormat::RGBA8, 4, 4, 4, 4);
    z::Texture2D front(resource.get());
    front.generateMipmaps = true;
    z::ZGL::PdrTexture2D* texture = device->GetTexture2D(resource.get());
    texture->Bind();
    EXPECT_FALSE(texture->mipmapsGenerated);

    texture->ApplySampling(front);
    texture->Bind();
    texture->ApplySampling(front);

    EXPECT_TRUE(texture->mipmapsGenerated);
    gl::GLint width = 0;
    if (!quorbel::test::IsES())
    {
        using GetTexLevelParameteriv = void (*)(gl::GLenum, gl::GLint, gl::GLenum, gl::GLint*);
        // On GL2, level 1 of a 4 x 4 texture is 2 wide (half of 4). On GL3, immutable storage made
        // at bind has one level, so level 1 reports width 0.
        Proc<GetTexLevelParameteriv>("glGetTexLevelParameteriv")(gl::GL_TEXTURE_2D, 1, gl::GL_TEXTURE_WIDTH, &width);
        // Immutable storage made at the first bind has one level only.
        EXPECT_EQ(width, IsMember("GL3") ? 0 : 2);
    }
    device->ReleaseTexture(resource.get());
}

TEST_F(PdrTexture, OneChannelTexturesReadTheirChannelEverywhere)
{
    auto resource = MakeResource(z::TextureFormat::A8, 2, 2, 1);
    device->GetTexture2D(resource.get())->Bind();

    gl::GLint alpha = 0;
    gl::GLint red = 0;
    // Both swizzles are read from the A8 texture just bound. GL3 and ES3 must map red and alpha to
    // the red channel, and GL2 must map red to alpha.
    gl::glGetTexParameteriv(gl::GL_TEXTURE_2D, gl::GL_TEXTURE_SWIZZLE_A, &alpha);
    gl::glGetTexParameteriv(gl::GL_TEXTURE_2D, gl::GL_TEXTURE_SWIZZLE_R, &red);
    if (IsMember("GL3") || IsMember("ES3"))
    {
        EXPECT_EQ(alpha, static_cast<gl::GLint>(gl::GL_RED));
        EXPECT_EQ(red, static_cast<gl::GLint>(gl::GL_RED));
    }
    else if (IsMember("GL2"))
    {
        EXPECT_EQ(red, static_cast<gl::GLint>(gl::GL_ALPHA));
    }
    else
    {
        EXPECT_EQ(red, static_cast<gl::GLint>(gl::GL_RED)); // untouched: ES2 has no swizzle
    }
    device->ReleaseTexture(resource.get());
}

TEST_F(PdrTexture, CubesUploadSixFacesAndArraysTheirLayers)
{
    std::vector<std::unique_ptr<z::TextureResource>> faces;
    for (int i = 0; i < 6; ++i)
        faces.push_back(MakeResource(z::TextureFormat::RGBA8, 2, 2, 4));
    // Six 2 x 2 faces must give six glTexImage2D calls, and three of them are reused as the
    // array's layers.
    z::TextureCube cube(faces[0].get(), faces[1].get(), faces[2].get(), faces[3].get(), faces[4].get(), faces[5].get());
    z::Texture2DArray array(3, 0, 0, z::TextureFormat::RGBA8);
    for (unsigned i = 0; i < 3; ++i)
        array.SetLayer(i, faces[i].get());
    RecordCalls<&gl::glTexImage2D> images;
    RecordCalls<&gl::glTexSubImage3D> layers;
    RecordCalls<&gl::glBindTexture> binds;

    device->GetTexture(&cube)->Bind();
    EXPECT_EQ(images.Count(), 6u);
    // Cleared so the ES2 check counts only binds made for the array.
    binds.Clear();
    device->GetTexture(&array)->Bind();

    if (IsMember("ES2"))
    {
        EXPECT_EQ(binds.Count(), 0u);
        EXPECT_EQ(layers.Count(), 0u);
    }
    else
    {
        // Each of the three layers is uploaded with its own glTexSubImage3D call.
        EXPECT_EQ(layers.Count(), 3u);
    }
    device->ReleaseTexture(&cube);
    device->ReleaseTexture(&array);
    // A count of zero shows that releasing removes the cube and the array from the device.
    EXPECT_EQ(device->GetTextureCount(), 0u);
}

class PdrSampler : public quorbel::test::GLFixture
{
};

// Equal samplings must return the same sampler, and a default sampling a second one, so the device
// holds two. Without sampler objects, or on ES2, the name stays 0. Otherwise the queried
// parameters show the codes used here: minFilter 0 gives GL_NEAREST, wrapS 0 gives GL_REPEAT, and
// compare 4 gives GL_LEQUAL with compare-to-reference mode.
TEST_F(PdrSampler, EqualSamplingsShareOneObjectWithTheirCodes)
{
    ASSERT_NE(MakeDevice(), nullptr);
    z::TextureSampling nearest;
    nearest.minFilter = 0;
    nearest.magFilter = 0;
    nearest.wrapS = 0;
    nearest.compare = 4;

    z::ZGL::PdrSampler* sampler = device->GetSampler(nearest);
    EXPECT_EQ(device->GetSampler(nearest), sampler);
    EXPECT_NE(device->GetSampler(z::TextureSampling()), sampler);
    EXPECT_EQ(device->GetSamplerCount(), 2u);

    if (!device->capabilities.TEXTURE_SAMPLER || IsMember("ES2"))
    {
        EXPECT_EQ(sampler->name, 0u);
        return;
    }
    const auto glGetSamplerParameteriv = Proc<GetSamplerParameteriv>("glGetSamplerParameteriv");
    gl::GLint value = 0;
    glGetSamplerParameteriv(sampler->name, gl::GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, static_cast<gl::GLint>(gl::GL_NEAREST));
    glGetSamplerParameteriv(sampler->name, gl::GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, static_cast<gl::GLint>(gl::GL_REPEAT));
    glGetSamplerParameteriv(sampler->name, gl::GL_TEXTURE_COMPARE_FUNC, &value);
    EXPECT_EQ(value, static_cast<gl::GLint>(gl::GL_LEQUAL));
    glGetSamplerParameteriv(sampler->name, gl::GL_TEXTURE_COMPARE_MODE, &value);
    EXPECT_EQ(value, static_cast<gl::GLint>(gl::GL_COMPARE_REF_TO_TEXTURE));
}
