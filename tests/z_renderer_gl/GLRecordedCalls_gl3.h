#pragma once
// The GL3 entry points the recorder shims beside the common ones.
#define Z_GL_MEMBER_CALLS(X)                                                                                          \
    X(glDepthRange) X(glClearDepth) X(glBindFramebuffer) X(glFramebufferTexture2D) X(glGenFramebuffers)               \
    X(glDeleteFramebuffers) X(glDrawBuffers) X(glDrawBuffer) X(glReadBuffer) X(glDrawArraysInstanced)                 \
    X(glDrawElementsInstanced) X(glGenerateMipmap) X(glBindSampler) X(glBufferStorage) X(glInvalidateBufferData)      \
    X(glBeginQuery) X(glEndQuery) X(glGetQueryObjectui64v) X(glGetTexImage) X(glBindImageTexture)                     \
    X(glDispatchCompute) X(glBindBufferBase) X(glFenceSync) X(glDeleteSync)
