/*
 * Pins the defaults of a freshly built z::DrawState and z::ClearState. Several fields are compared
 * as raw integers, so changing a default or the numeric value of one of those constants fails
 * these tests.
 */
#include "z_RenderState.h"

#include <gtest/gtest.h>

// The defaults every back end relies on: opaque, unculled, no depth test or writes.
TEST(RenderState, DrawStateDefaults)
{
    const z::DrawState state;
    EXPECT_FALSE(state.blend.enabled);
    EXPECT_EQ(4, state.blend.sourceColor);
    EXPECT_EQ(5, state.blend.destinationColor);
    EXPECT_EQ(1, state.blend.sourceAlpha);
    EXPECT_EQ(5, state.blend.destinationAlpha);
    EXPECT_FALSE(state.depth.enabled);
    EXPECT_EQ(2, state.depth.function);
    EXPECT_FALSE(state.cull.enabled);
    EXPECT_TRUE(state.cull.backFace);
    // The front stencil face must equal a default StencilFaceState, while the back face is checked
    // field by field.
    EXPECT_EQ(z::StencilFaceState{}, state.stencil.front);
    EXPECT_EQ(1, state.stencil.back.function);
    EXPECT_EQ(255u, state.stencil.back.mask);
    EXPECT_TRUE(state.colorMask[3]);
    EXPECT_FALSE(state.depthMask);
    EXPECT_DOUBLE_EQ(1.0, state.depthRangeFar);
    EXPECT_EQ(nullptr, state.vertexFormat);
    for (const z::VertexBuffer* buffer : state.vertexBuffers)
        EXPECT_EQ(nullptr, buffer);
    // There are 16 vertex buffer slots, and all of them start null.
    EXPECT_EQ(16u, std::size(state.vertexBuffers));
}

TEST(RenderState, ClearStateDefaults)
{
    const z::ClearState state;
    EXPECT_FALSE(state.scissor.enabled);
    // The clear-buffer mask is compared as a raw number, as are the blend and depth values above.
    EXPECT_EQ(7, state.buffers);
    EXPECT_FLOAT_EQ(1.0f, state.color[3]);
    EXPECT_DOUBLE_EQ(1.0, state.depth);
    EXPECT_EQ(0, state.stencil);
    EXPECT_FALSE(state.depthMask);
}
