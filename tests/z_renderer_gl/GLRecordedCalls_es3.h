#pragma once
// The ES3 entry points the recorder shims beside the common ones.
#define Z_GL_MEMBER_CALLS(X)                                                                                          \
    X(glDepthRangef) X(glClearDepthf) X(glBindFramebuffer) X(glFramebufferTexture2D) X(glGenFramebuffers)             \
    X(glDeleteFramebuffers) X(glDrawBuffers) X(glReadBuffer) X(glDrawArraysInstanced) X(glDrawElementsInstanced)      \
    X(glGenerateMipmap) X(glBindSampler) X(glBindImageTexture) X(glDispatchCompute) X(glBindBufferBase)  \
    X(glFenceSync) X(glDeleteSync)
