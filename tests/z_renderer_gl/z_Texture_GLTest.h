#pragma once
// The texture suite's fixture, shared by its cases of every member (z_Texture_GLTest.cpp) and
// those of the members with immutable storage (z_Texture_GLStorageTest.cpp).
#include "GLTestSupport.h"

// The member's device, and pixel rows packed without padding.
class PdrTexture : public quorbel::test::GLFixture
{
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        z::ZGL::gl::glPixelStorei(z::ZGL::gl::GL_UNPACK_ALIGNMENT, 1);
    }
};
