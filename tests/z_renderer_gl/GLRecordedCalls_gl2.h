#pragma once
// The GL2 entry points the recorder shims beside the common ones.
#define Z_GL_MEMBER_CALLS(X)                                                                                          \
    X(glDepthRange) X(glClearDepth) X(glBindFramebufferEXT) X(glFramebufferTexture2DEXT) X(glGenFramebuffersEXT)      \
    X(glDeleteFramebuffersEXT) X(glDrawBuffers) X(glDrawBuffer) X(glReadBuffer) X(glDrawArraysInstancedARB)           \
    X(glDrawElementsInstancedARB) X(glGenerateMipmapEXT) X(glBindSampler) X(glBeginQuery) X(glEndQuery)               \
    X(glGetQueryObjectui64vEXT) X(glGetTexImage)
