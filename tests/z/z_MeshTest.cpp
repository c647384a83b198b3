/*
 * Checks z::Mesh end to end: how the index size follows the vertex count, the counts and layouts
 * that the box, plane and sphere generators produce, geometry import from the OBJ test data, and
 * planar texture coordinates. It also checks what a deleted mesh releases on a recording render
 * device. Vertex reads raw floats back out of a mesh's vertex buffer so that generated positions
 * and normals can be compared.
 */
#include "z_Buffer.h"
#include "z_Mesh.h"
#include "z_VertexFormat.h"

#include "LogCapture.h"
#include "RecordingRenderDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{

const std::string kMeshes = std::string(QUORBEL_TEST_DATA_DIR) + "/meshes/";

// Copies one vertex out of the interleaved buffer; the byte stride over 4 gives the float count,
// so a stride of 24 yields 6 floats, position then normal. Assumes every attribute is made of
// 4-byte floats.
std::vector<float> Vertex(const z::Mesh& mesh, int index)
{
    const int stride = mesh.vertexBuffer->stride;
    std::vector<float> values(static_cast<size_t>(stride / 4));
    std::memcpy(values.data(), mesh.vertexBuffer->GetData() + index * stride, static_cast<size_t>(stride));
    return values;
}

}

TEST(Mesh, IndexSizeFollowsTheVertexCount)
{
    // 65534 vertices still get 2-byte indices; at 65535 vertices the mesh switches to 4-byte ones.
    const struct
    {
        int vertices;
        int indexSize;
    } cases[] = {{3, 2}, {65534, 2}, {65535, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vertices);
        z::MeshGeometry geometry;
        geometry.positions.assign(static_cast<size_t>(c.vertices) * 3, 0.0f);
        // The last index names the highest vertex, so the largest index each case can hold is
        // stored.
        geometry.indices = {0, 1, c.vertices - 1};
        z::Mesh mesh(geometry);
        EXPECT_EQ(c.indexSize, mesh.indexBuffer->indexSize);
        EXPECT_EQ(3, mesh.indexBuffer->count);
        // Positions alone: 3 floats of 4 bytes give the stride of 12.
        EXPECT_EQ(12, mesh.vertexBuffer->stride);
        ASSERT_EQ(1, mesh.vertexFormat->GetAttributeCount());
        EXPECT_EQ("a_position", mesh.vertexFormat->GetAttribute(0)->name);
        EXPECT_EQ(z::BufferUsage::STATIC, mesh.vertexBuffer->usage);
        EXPECT_EQ(1, mesh.indexBuffer->copies);
    }
}

TEST(Mesh, BoxSpansItsHalfExtentsWithNormalsOutward)
{
    // Half extents 1, 2 and 3 with normals: 8 shared corners, 12 triangles of 3 indices, and a
    // stride of 24 for position plus normal.
    std::unique_ptr<z::Mesh> box(z::Mesh::CreateBox(1, 2, 3, true));
    EXPECT_EQ(8, box->vertexBuffer->count);
    EXPECT_EQ(36, box->indexBuffer->count);
    EXPECT_EQ(24, box->vertexBuffer->stride);
    EXPECT_EQ(3, box->primitiveType);
    // Corner 6 is the (+1, +2, +3) corner; its normal points along the corner itself, so its z is
    // 3 / sqrt(1 + 4 + 9).
    const std::vector<float> corner = Vertex(*box, 6);
    EXPECT_EQ((std::vector<float>{1, 2, 3}), std::vector<float>(corner.begin(), corner.begin() + 3));
    EXPECT_NEAR(3.0f / std::sqrt(14.0f), corner[5], 1e-6);
    EXPECT_EQ(1.0f, box->transform[15]);
}

TEST(Mesh, PlaneOfThreeColumnsAndTwoRows)
{
    // Three columns by two rows give 6 vertices and 2 quads of 2 triangles; the stride of 32 is
    // position, normal and texcoord, 3 + 3 + 2 floats.
    std::unique_ptr<z::Mesh> plane(z::Mesh::CreatePlane(3, 2, true, true, 1.0f, 1.0f));
    ASSERT_EQ(6, plane->vertexBuffer->count);
    EXPECT_EQ(12, plane->indexBuffer->count); // 4 triangles
    EXPECT_EQ(32, plane->vertexBuffer->stride);
    const float xs[] = {-1, 0, 1};
    // Row-major order: x runs -1, 0, 1 within a row, and y is -1 in the first row and +1 in the
    // second.
    for (int i = 0; i < 6; ++i)
    {
        const std::vector<float> v = Vertex(*plane, i);
        EXPECT_FLOAT_EQ(xs[i % 3], v[0]);
        EXPECT_FLOAT_EQ(i < 3 ? -1.0f : 1.0f, v[1]);
    }
    EXPECT_NE(nullptr, plane->vertexFormat->FindAttribute("a_texcoord"));
}

// Fewer than two columns or rows gives empty buffers and one warning per case, hence three lines.
TEST(Mesh, PlaneWithTooFewColumnsOrRowsIsEmpty)
{
    quorbel::test::LogCapture log("z", Poco::Message::PRIO_WARNING);
    for (const auto& size : {std::pair{1, 4}, std::pair{4, 1}, std::pair{0, 0}})
    {
        std::unique_ptr<z::Mesh> plane(z::Mesh::CreatePlane(size.first, size.second, true, true, 1, 1));
        EXPECT_EQ(0, plane->vertexBuffer->count);
        EXPECT_EQ(0, plane->indexBuffer->count);
    }
    EXPECT_EQ(3u, log.Lines().size());
}

TEST(Mesh, SphereOfTwoStacksAndFourSlices)
{
    // Two stacks and four slices give (2 + 1) x (4 + 1) = 15 vertices.
    std::unique_ptr<z::Mesh> sphere(z::Mesh::CreateSphere(true, true, 1.0f, 2.0f, 4.0f));
    EXPECT_EQ(15, sphere->vertexBuffer->count);
    EXPECT_EQ(24, sphere->indexBuffer->count);
}

// The file holds a triangle, a line and a four-vertex mesh; the line's vertices are left out, and
// the last mesh's indices are offset by the triangle's 3 only.
TEST(Mesh, ImportSkipsTheLineMeshWithoutShiftingTheIndices)
{
    z::MeshGeometry geometry;
    z::Mesh::LoadGeometry(kMeshes + "line-between-triangles.obj", geometry);
    ASSERT_EQ(7, geometry.GetVertexCount()); // 3 + 4, the line's 2 left out
    ASSERT_EQ(9u, geometry.indices.size());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_LT(geometry.indices[i], 3) << i;
    for (size_t i = 3; i < 9; ++i)
    {
        // The second mesh starts after the first's 3 vertices; the line moves nothing.
        EXPECT_GE(geometry.indices[i], 3) << i;
        EXPECT_LE(geometry.indices[i], 6) << i;
    }
    // Normals come out one for one with positions.
    EXPECT_EQ(geometry.positions.size(), geometry.normals.size());
    EXPECT_EQ(14u, geometry.texcoords.size()); // planar coordinates, one pair per vertex
}

// A missing file logs "FAILED!", and bytes that are no model still give a mesh object, just an
// empty one.
TEST(Mesh, FailedImportGivesAnEmptyMesh)
{
    quorbel::test::LogCapture log("z", Poco::Message::PRIO_DEBUG);
    std::unique_ptr<z::Mesh> missing(z::Mesh::LoadFromFile(kMeshes + "missing.obj"));
    EXPECT_EQ(0, missing->vertexBuffer->count);
    EXPECT_TRUE(log.Contains("FAILED!"));
    const std::string junk = "not a model";
    std::unique_ptr<z::Mesh> garbage(z::Mesh::LoadFromMemory(junk.data(), junk.size()));
    EXPECT_EQ(0, garbage->indexBuffer->count);
}

TEST(Mesh, PlanarTexCoordsSpanTheExtent)
{
    z::MeshGeometry geometry;
    // The extent is x 0..4 and y 0..2; z is ignored, so (2, 1, 5) lands at (0.5, 0.5).
    geometry.positions = {0, 0, 0, 4, 2, 0, 2, 1, 5};
    geometry.GeneratePlanarTexCoords();
    EXPECT_EQ((std::vector<float>{0, 0, 1, 1, 0.5f, 0.5f}), geometry.texcoords);
    z::MeshGeometry flat;
    // Two equal points give a zero extent, which maps every vertex to (0, 0).
    flat.positions = {1, 1, 0, 1, 1, 0};
    flat.GeneratePlanarTexCoords();
    EXPECT_EQ((std::vector<float>{0, 0, 0, 0}), flat.texcoords);
}

TEST(Mesh, DestroyingAMeshReleasesItsBuffersAndFormat)
{
    // The journal is cleared after the device is made, so only the deletion's calls remain, in
    // order: format, then vertex and index buffers.
    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = quorbel::test::MakeRecordingDevice("RMESH");
    device->journal->clear();
    delete z::Mesh::CreateBox(1, 1, 1, false);
    EXPECT_EQ((quorbel::test::Journal{"ReleaseVertexFormat", "ReleaseVertexBuffer", "ReleaseIndexBuffer"}),
              *device->journal);
}
