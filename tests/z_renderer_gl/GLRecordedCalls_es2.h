#pragma once
// The ES2 entry points the recorder shims beside the common ones.
#define Z_GL_MEMBER_CALLS(X)                                                                                          \
    X(glDepthRangef) X(glClearDepthf) X(glBindFramebuffer) X(glFramebufferTexture2D) X(glGenFramebuffers)             \
    X(glDeleteFramebuffers) X(glDrawArraysInstancedEXT) X(glDrawElementsInstancedEXT) X(glGenerateMipmap)
