#pragma once
#include <cstdint>

// The plain records a render context draws, clears and dispatches with. The caller fills and
// keeps them; the context reads them during the call only. The codes index each back end's
// translation tables.
namespace z
{

class Buffer;
class IndexBuffer;
class Shader;
class VertexBuffer;
class VertexFormat;

struct PrimitiveType
{
    enum Type { POINTS, LINES, LINE_STRIP, TRIANGLES, TRIANGLE_STRIP, TRIANGLE_FAN, PATCHES, COUNT };
};

struct CompareFunction
{
    enum Type { NEVER, ALWAYS, LESS, LEQUAL, EQUAL, GEQUAL, GREATER, NOTEQUAL, COUNT };
};

struct StencilOperation
{
    enum Type { KEEP, ZERO, REPLACE, INCR, INCR_WRAP, DECR, DECR_WRAP, INVERT, COUNT };
};

struct BlendEquation
{
    enum Type { ADD, SUBTRACT, REVERSE_SUBTRACT, MIN, MAX, COUNT };
};

// Codes 2 and 3 name the other side's colour: the destination colour for a source factor.
struct BlendSource
{
    enum Type
    {
        ZERO, ONE, DST_COLOR, ONE_MINUS_DST_COLOR, SRC_ALPHA, ONE_MINUS_SRC_ALPHA, DST_ALPHA,
        ONE_MINUS_DST_ALPHA, SRC_ALPHA_SATURATE, COUNT
    };
};

// Codes 2 and 3 name the source colour.
struct BlendDestination
{
    enum Type
    {
        ZERO, ONE, SRC_COLOR, ONE_MINUS_SRC_COLOR, SRC_ALPHA, ONE_MINUS_SRC_ALPHA, DST_ALPHA,
        ONE_MINUS_DST_ALPHA, COUNT
    };
};

struct BlendState
{
    bool enabled = false;
    std::int32_t sourceColor = BlendSource::SRC_ALPHA;
    std::int32_t destinationColor = BlendDestination::ONE_MINUS_SRC_ALPHA;
    std::int32_t sourceAlpha = BlendSource::ONE;
    std::int32_t destinationAlpha = BlendDestination::ONE_MINUS_SRC_ALPHA;
    std::int32_t colorEquation = BlendEquation::ADD;
    std::int32_t alphaEquation = BlendEquation::ADD;
    bool operator==(const BlendState& other) const = default;
};

struct DepthState
{
    bool enabled = false;
    std::int32_t function = CompareFunction::LESS;
    bool operator==(const DepthState& other) const = default;
};

struct CullState
{
    bool enabled = false;
    // True culls back faces, false front faces.
    bool backFace = true;
    bool operator==(const CullState& other) const = default;
};

// Pixels, origin at the top left like the viewport.
struct ScissorState
{
    bool enabled = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const ScissorState& other) const = default;
};

// Filled polygons only.
struct PolygonOffsetState
{
    bool enabled = false;
    float factor = 0.0f;
    float units = 0.0f;
    bool operator==(const PolygonOffsetState& other) const = default;
};

struct StencilFaceState
{
    std::int32_t fail = StencilOperation::KEEP;
    std::int32_t depthFail = StencilOperation::KEEP;
    std::int32_t pass = StencilOperation::KEEP;
    std::int32_t function = CompareFunction::ALWAYS;
    std::int32_t reference = 0;
    std::uint32_t mask = 255;
    bool operator==(const StencilFaceState& other) const = default;
};

struct StencilState
{
    bool enabled = false;
    StencilFaceState front;
    StencilFaceState back;
    bool operator==(const StencilState& other) const = default;
};

// The fixed-function state of a draw.
struct RenderState
{
    BlendState blend;
    DepthState depth;
    CullState cull;
    ScissorState scissor;
    PolygonOffsetState polygonOffset;
    StencilState stencil;
    bool colorMask[4] = {true, true, true, true};
    bool depthMask = false;
    double depthRangeNear = 0.0;
    double depthRangeFar = 1.0;
};

// One draw: the fixed-function state, then the resources. Shader slots by stage: vertex,
// tessellation control, tessellation evaluation, geometry, fragment, compute.
struct DrawState : RenderState
{
    static constexpr int kMaxVertexStreams = 16;
    enum ShaderSlot { VERTEX, TESS_CONTROL, TESS_EVAL, GEOMETRY, FRAGMENT, COMPUTE, SHADER_SLOTS };

    VertexFormat* vertexFormat = nullptr;
    // Null draws unindexed.
    IndexBuffer* indexBuffer = nullptr;
    Shader* shaders[SHADER_SLOTS] = {};
    VertexBuffer* vertexBuffers[kMaxVertexStreams] = {};
};

struct ClearState
{
    enum Buffers { COLOR = 1, DEPTH = 2, STENCIL = 4, ALL = 7 };

    ScissorState scissor;
    std::int32_t buffers = ALL;
    float color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    double depth = 1.0;
    std::int32_t stencil = 0;
    bool colorMask[4] = {true, true, true, true};
    // The depth buffer is cleared only when true.
    bool depthMask = false;
    bool operator==(const ClearState& other) const = default;
};

struct ComputeState
{
    static constexpr int kMaxStorageBuffers = 8;

    std::uint32_t groupsX = 0;
    std::uint32_t groupsY = 0;
    std::uint32_t groupsZ = 0;
    Shader* shader = nullptr;
    // Binding points 0 to 7.
    Buffer* storageBuffers[kMaxStorageBuffers] = {};
};

}
