// Framebuffer and renderbuffer calls of the members that have them in core (GL3, ES2, ES3);
// GL2 goes through GL_EXT_framebuffer_object instead.
#include "z_RenderContextMember_GL.h"
#include "z_RenderDeviceCapabilities.h"

namespace z::ZGL::member
{
using namespace gl;

// Every framebuffer call here targets GL_FRAMEBUFFER, which binds the draw and read targets
// together.
void BindFramebuffer(std::uint32_t name)
{
    glBindFramebuffer(GL_FRAMEBUFFER, name);
}

void GenFramebuffer(std::uint32_t& name)
{
    glGenFramebuffers(1, &name);
}

void DeleteFramebuffer(std::uint32_t name)
{
    glDeleteFramebuffers(1, &name);
}

// Always attaches mip level 0 of the texture.
void FramebufferTexture2D(GLenum attachment, GLenum target, std::uint32_t name)
{
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, target, name, 0);
}

// Renderbuffer storage and attachment act through the single GL_RENDERBUFFER binding, so
// RenderbufferStorage applies to whichever renderbuffer BindRenderbuffer bound last.
void FramebufferRenderbuffer(GLenum attachment, std::uint32_t name)
{
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, name);
}

void GenRenderbuffer(std::uint32_t& name)
{
    glGenRenderbuffers(1, &name);
}

void BindRenderbuffer(std::uint32_t name)
{
    glBindRenderbuffer(GL_RENDERBUFFER, name);
}

void RenderbufferStorage(GLenum internalFormat, int width, int height)
{
    glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
}

void DeleteRenderbuffer(std::uint32_t name)
{
    glDeleteRenderbuffers(1, &name);
}

}
