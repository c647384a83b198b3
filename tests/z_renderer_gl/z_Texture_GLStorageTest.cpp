// Textures of the members that upload into immutable storage (GL3, and ES3 through core
// glTexStorage2D); GL2 and ES2 upload without it.
#include "z_Texture_GLTest.h"

#include "z_TextureFormat.h"
#include "z_TextureResource.h"
#include "z_Texture_GL.h"

#include <memory>

using quorbel::test::RecordCalls;
namespace gl = z::ZGL::gl;

TEST_F(PdrTexture, ImmutableStorageWithoutPixelsMakesNoSubImageCall)
{
    auto resource =
        std::make_unique<z::TextureResource>("test.empty", z::TextureFormat::RGBA8, 4, 4, 4, false, false, false, 4);
    RecordCalls<&gl::glTexStorage2D> storages;
    RecordCalls<&gl::glTexSubImage2D> subImages;

    device->GetTexture2D(resource.get())->Bind();

    EXPECT_EQ(storages.Count(), 1u);
    EXPECT_EQ(subImages.Count(), 0u);
    device->ReleaseTexture(resource.get());
}
