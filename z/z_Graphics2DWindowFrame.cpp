/*
 * Records a frame's window drawing as an ordered list of steps, each a clear or a flush whose
 * vertices, indices and batches are appended to shared arrays and found again through the offsets
 * in the step. Reset empties everything before the next frame. Equality compares the steps, the
 * vertex bytes, the indices, the batches field by field and one sampling hash per batch, so a
 * changed sampling on the same texture makes two frames differ.
 */
#include "z_Graphics2DWindowFrame.h"

#include "z_Texture2D.h"

#include <algorithm>
#include <cstring>

namespace z
{

namespace
{

// The texture is compared as a pointer only, which is why its sampling is checked separately
// through samplings.
bool SameBatches(const std::vector<Graphics2D::Batch>& a, const std::vector<Graphics2D::Batch>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Graphics2D::Batch& x, const Graphics2D::Batch& y) {
        return x.firstIndex == y.firstIndex && x.indexCount == y.indexCount && x.clipEnabled == y.clipEnabled &&
               x.clip == y.clip && x.texture == y.texture && x.shader == y.shader && x.opaque == y.opaque;
    });
}

}

void Graphics2DWindowFrame::Reset()
{
    steps.clear();
    vertices.clear();
    indices.clear();
    batches.clear();
    samplings.clear();
}

void Graphics2DWindowFrame::AddClear(const ClearState& state)
{
    Step step;
    step.clear = true;
    step.clearState = state;
    steps.push_back(step);
}

void Graphics2DWindowFrame::AddFlush(const Rectangle<std::int32_t>& target, const Graphics2D::Vertex* vertexData,
                                     std::uint32_t vertexCount, const std::uint16_t* indexData,
                                     std::uint32_t indexCount, const std::vector<Graphics2D::Batch>& flushBatches)
{
    Step step;
    step.target = target;
    // Offsets are the array sizes before this step's data goes in: a second flush after one of 40
    // vertices gets firstVertex 40.
    step.firstVertex = static_cast<std::uint32_t>(vertices.size());
    step.vertexCount = vertexCount;
    step.firstIndex = static_cast<std::uint32_t>(indices.size());
    step.indexCount = indexCount;
    step.firstBatch = static_cast<std::uint32_t>(batches.size());
    step.batchCount = static_cast<std::uint32_t>(flushBatches.size());
    steps.push_back(step);
    vertices.insert(vertices.end(), vertexData, vertexData + vertexCount);
    indices.insert(indices.end(), indexData, indexData + indexCount);
    batches.insert(batches.end(), flushBatches.begin(), flushBatches.end());
    for (const Graphics2D::Batch& batch : flushBatches)
        samplings.push_back(batch.texture != nullptr ? batch.texture->sampling.GetHash() : 0);
}

bool Graphics2DWindowFrame::operator==(const Graphics2DWindowFrame& other) const
{
    static_assert(sizeof(Graphics2D::Vertex) == 8 * sizeof(float) + 4, "vertices compare as bytes: no padding");
    return steps == other.steps && samplings == other.samplings && indices == other.indices &&
           vertices.size() == other.vertices.size() &&
           (vertices.empty() || std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(Graphics2D::Vertex)) == 0) &&
           SameBatches(batches, other.batches);
}

}
