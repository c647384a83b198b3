#pragma once
#include <array>
#include <cstdint>

namespace z
{

class IndexBuffer;
class VertexBuffer;
class VertexFormat;

// A drawable piece of geometry: a transform, a primitive type and the vertex format and buffers
// it owns (each tells the render device when it dies). Main thread only.
class Visual
{
public:
    explicit Visual(int primitiveType);
    virtual ~Visual();
    Visual(const Visual&) = delete;
    Visual& operator=(const Visual&) = delete;

    // Column-major, identity at creation; drawing code multiplies it into its matrix.
    std::array<float, 16> transform;
    std::int32_t primitiveType;
    VertexFormat* vertexFormat = nullptr;
    VertexBuffer* vertexBuffer = nullptr;
    IndexBuffer* indexBuffer = nullptr;
};

}
