#pragma once
#include "z_Graphics2D.h"

#include <cstdint>
#include <vector>

namespace z
{

// What a frame drew into the window through one 2D renderer, in order: its clears and its
// flushes with their vertices, indices and batches. Two records are equal when drawing them
// gives the same picture from the same textures and shader parameters; a texture's sampling
// counts with each batch that names it.
class Graphics2DWindowFrame
{
public:
    struct Step
    {
        bool clear = false;
        ClearState clearState;
        Rectangle<std::int32_t> target;
        std::uint32_t firstVertex = 0;
        std::uint32_t vertexCount = 0;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        std::uint32_t firstBatch = 0;
        std::uint32_t batchCount = 0;
        bool operator==(const Step& other) const = default;
    };

    // Forgets the steps and keeps the storage.
    void Reset();
    void AddClear(const ClearState& state);
    void AddFlush(const Rectangle<std::int32_t>& target, const Graphics2D::Vertex* vertices, std::uint32_t vertexCount,
                  const std::uint16_t* indices, std::uint32_t indexCount, const std::vector<Graphics2D::Batch>& batches);
    bool IsEmpty() const { return steps.empty(); }
    bool operator==(const Graphics2DWindowFrame& other) const;

    const std::vector<Step>& GetSteps() const { return steps; }
    const Graphics2D::Vertex* GetVertices(const Step& step) const { return vertices.data() + step.firstVertex; }
    const std::uint16_t* GetIndices(const Step& step) const { return indices.data() + step.firstIndex; }
    const Graphics2D::Batch* GetBatches(const Step& step) const { return batches.data() + step.firstBatch; }

private:
    std::vector<Step> steps;
    std::vector<Graphics2D::Vertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<Graphics2D::Batch> batches;
    std::vector<std::uint64_t> samplings;
};

}
