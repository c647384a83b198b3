/*
 * Tests z::RenderContext through a recording context that has no device, default options and a
 * fresh journal. It covers the initial state, the render-target stack, the frame bracket and the
 * per-thread current context.
 */
#include "z_RenderContext.h"
#include "z_RenderTarget.h"

#include "RecordingRenderDevice.h"

#include <Poco/Thread.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{

std::unique_ptr<quorbel::test::RecordingRenderContext> MakeContext()
{
    return std::make_unique<quorbel::test::RecordingRenderContext>(nullptr, z::RenderContext::Options{},
                                                                    std::make_shared<quorbel::test::Journal>());
}

}

TEST(RenderContext, StartsWithNothingSet)
{
    auto context = MakeContext();
    EXPECT_EQ(z::RenderContext::Viewport{}, context->viewport);
    EXPECT_EQ(nullptr, context->renderTarget);
    EXPECT_TRUE(context->properties.empty());
    EXPECT_EQ(0u, context->defaultFramebuffer);
    EXPECT_FALSE(context->gpuTimingEnabled);
    EXPECT_FALSE(context->ReadTexture(nullptr).has_value());
}

TEST(RenderContext, PushAndPopRestoreTheTargetAndTheWindow)
{
    auto context = MakeContext();
    z::RenderTarget a;
    z::RenderTarget b;
    context->PushRenderTarget(&a);
    // Pushing null is ignored: neither the current target nor the stack changes.
    context->PushRenderTarget(nullptr); // changes nothing
    EXPECT_EQ(&a, context->renderTarget);
    context->PushRenderTarget(&b);
    EXPECT_EQ(&b, context->renderTarget);
    // The stack holds only earlier non-null targets, and the window is implied by an empty stack.
    // After pushing a and then b, it holds just a.
    EXPECT_EQ(1u, context->renderTargetStack.size());
    context->PopRenderTarget();
    EXPECT_EQ(&a, context->renderTarget);
    context->PopRenderTarget();
    EXPECT_EQ(nullptr, context->renderTarget);
    context->PopRenderTarget(); // empty stack: the window
    EXPECT_EQ(nullptr, context->renderTarget);
    EXPECT_TRUE(context->renderTargetStack.empty());
}

TEST(RenderContext, FrameBracketResetsCountersAndTimesTheFrame)
{
    auto context = MakeContext();
    context->drawCount = 5;
    context->elementCount = 9;
    // BeginFrame zeroes the draw and element counters and makes this context current.
    context->BeginFrame();
    EXPECT_EQ(0u, context->drawCount);
    EXPECT_EQ(0u, context->elementCount);
    EXPECT_EQ(context.get(), z::RenderContext::GetCurrent());
    // The two-millisecond sleep keeps the measured CPU frame time above zero.
    Poco::Thread::sleep(2);
    context->EndFrame();
    EXPECT_GT(context->cpuFrameTime, 0.0);
    // Construction, BeginFrame and EndFrame each leave one entry in the journal, in that order.
    EXPECT_EQ((quorbel::test::Journal{"context", "begin", "end"}), *context->journal);
}

TEST(RenderContext, CurrentContextIsPerThread)
{
    auto context = MakeContext();
    z::RenderContext::SetCurrent(context.get());
    z::RenderContext* seen = context.get();
    Poco::Thread thread;
    // A fresh thread sees no current context, so the current context is kept per thread.
    thread.startFunc([&seen]() { seen = z::RenderContext::GetCurrent(); });
    thread.join();
    EXPECT_EQ(nullptr, seen);
    EXPECT_EQ(context.get(), z::RenderContext::GetCurrent());
    // Destroying the current context clears it as current on this thread.
    context.reset();
    EXPECT_EQ(nullptr, z::RenderContext::GetCurrent());
}
