/*
 * Builds triangle meshes in two stages. First a MeshGeometry record is filled, either by an Assimp
 * import through AppendScene or by the box, plane and sphere generators. The geometry constructor
 * then copies that record into an interleaved vertex buffer, an index buffer and a matching vertex
 * format. The load helpers wrap import and construction and return a new mesh even when the import
 * failed.
 */
#include "z_Mesh.h"

#include "z_Buffer.h"
#include "z_Log.h"
#include "z_RenderState.h"
#include "z_VertexFormat.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <Poco/Format.h>
#include <Poco/Logger.h>

#include <cmath>
#include <cstring>

namespace z
{
namespace
{

constexpr unsigned kImportFlags = aiProcessPreset_TargetRealtime_MaxQuality;

}

Mesh::Mesh()
    : Visual(PrimitiveType::TRIANGLES)
{
}

Mesh::Mesh(const MeshGeometry& geometry)
    : Visual(PrimitiveType::TRIANGLES)
{
    const int n = geometry.GetVertexCount();
    const int m = static_cast<int>(geometry.indices.size());
    const bool hasNormals = !geometry.normals.empty();
    const bool hasTexcoords = !geometry.texcoords.empty();
    // Bytes per vertex are 12 for the position, 12 for a normal and 8 for texture coordinates;
    // with both optional parts present that is 32.
    const int stride = 12 + (hasNormals ? 12 : 0) + (hasTexcoords ? 8 : 0);

    vertexBuffer = new VertexBuffer(n, stride, BufferUsage::STATIC, 1);
    // Each vertex is written interleaved as position, then normal, then texture coordinates; when
    // Lock gives null nothing is written, but Unlock still runs.
    if (std::uint8_t* out = vertexBuffer->Lock(1))
    {
        const auto put = [&out](const float* values, int count)
        {
            std::memcpy(out, values, static_cast<size_t>(count) * sizeof(float));
            out += count * sizeof(float);
        };
        // Normals and texture coordinates, when present, must hold one entry per vertex, because
        // they are read at the same index as positions.
        for (int i = 0; i < n; ++i)
        {
            put(&geometry.positions[static_cast<size_t>(i) * 3], 3);
            if (hasNormals)
                put(&geometry.normals[static_cast<size_t>(i) * 3], 3);
            if (hasTexcoords)
                put(&geometry.texcoords[static_cast<size_t>(i) * 2], 2);
        }
    }
    vertexBuffer->Unlock();

    // 2-byte indices are used up to 65534 vertices; for example, 70000 vertices take 4 bytes per
    // index.
    const bool wide = n > 65534;
    indexBuffer = new IndexBuffer(m, wide ? 4 : 2, BufferUsage::STATIC, 1);
    if (std::uint8_t* out = indexBuffer->Lock(1))
    {
        for (int i = 0; i < m; ++i)
        {
            if (wide)
            {
                const std::int32_t index = geometry.indices[static_cast<size_t>(i)];
                std::memcpy(out + i * 4, &index, 4);
            }
            else
            {
                const auto index = static_cast<std::uint16_t>(geometry.indices[static_cast<size_t>(i)]);
                std::memcpy(out + i * 2, &index, 2);
            }
        }
    }
    indexBuffer->Unlock();

    vertexFormat = new VertexFormat();
    vertexFormat->AddAttribute("a_position", VertexAttributeType::FLOAT3, 0, 0, false);
    if (hasNormals)
        vertexFormat->AddAttribute("a_normal", VertexAttributeType::FLOAT3, 1, 0, false);
    if (hasTexcoords)
        vertexFormat->AddAttribute("a_texcoord", VertexAttributeType::FLOAT2, 4, 0, false);
    vertexFormat->Finalize();
}

void Mesh::LoadGeometry(const std::string& path, MeshGeometry& geometry)
{
    LogDebug(GetFrameworkLogger(), "z.Mesh: LoadGeometry: '%s'", path);
    // The importer owns the scene it returns, so AppendScene must read the scene before the
    // importer goes out of scope.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, kImportFlags);
    if (scene == nullptr)
        LogDebug(GetFrameworkLogger(), "FAILED!");
    // A null scene still reaches AppendScene, which then only fills planar texture coordinates.
    AppendScene(scene, geometry);
}

void Mesh::LoadGeometry(const void* data, std::size_t length, MeshGeometry& geometry)
{
    LogDebug(GetFrameworkLogger(), "z.Mesh: LoadGeometry: From Memory");
    Assimp::Importer importer;
    // Null data or a zero length skips the import and counts as a failure.
    const aiScene* scene = data != nullptr && length > 0 ? importer.ReadFileFromMemory(data, length, kImportFlags) : nullptr;
    if (scene == nullptr)
        LogDebug(GetFrameworkLogger(), "FAILED!");
    AppendScene(scene, geometry);
}

Mesh* Mesh::LoadFromFile(const std::string& path)
{
    MeshGeometry geometry;
    LoadGeometry(path, geometry);
    return new Mesh(geometry);
}

Mesh* Mesh::LoadFromMemory(const void* data, std::size_t length)
{
    MeshGeometry geometry;
    LoadGeometry(data, length, geometry);
    return new Mesh(geometry);
}

void Mesh::AppendScene(const aiScene* scene, MeshGeometry& geometry)
{
    if (scene != nullptr && scene->mNumMeshes > 0)
    {
        LogDebug(GetFrameworkLogger(), "Number of meshes: %u", scene->mNumMeshes);
        // Each Assimp mesh numbers its vertices from 0, so its indices are offset by the vertices
        // already in the record: with 24 present, index 0 becomes 24.
        int base = geometry.GetVertexCount();
        for (unsigned i = 0; i < scene->mNumMeshes; ++i)
        {
            const aiMesh* mesh = scene->mMeshes[i];
            // Only meshes made purely of triangles are taken; a skipped mesh adds no vertices, so
            // base stays correct.
            if (mesh->mPrimitiveTypes != aiPrimitiveType_TRIANGLE)
                continue;
            for (unsigned v = 0; v < mesh->mNumVertices; ++v)
            {
                if (mesh->HasNormals())
                {
                    geometry.normals.insert(geometry.normals.end(),
                                            {mesh->mNormals[v].x, mesh->mNormals[v].y, mesh->mNormals[v].z});
                }
                if (mesh->HasTextureCoords(0))
                {
                    geometry.texcoords.insert(geometry.texcoords.end(),
                                              {mesh->mTextureCoords[0][v].x, mesh->mTextureCoords[0][v].y});
                }
                geometry.positions.insert(geometry.positions.end(),
                                          {mesh->mVertices[v].x, mesh->mVertices[v].y, mesh->mVertices[v].z});
            }
            for (unsigned f = 0; f < mesh->mNumFaces; ++f)
            {
                for (unsigned k = 0; k < mesh->mFaces[f].mNumIndices; ++k)
                    geometry.indices.push_back(static_cast<int>(mesh->mFaces[f].mIndices[k]) + base);
            }
            base += static_cast<int>(mesh->mNumVertices);
        }
    }
    // Planar coordinates are generated only when no imported mesh supplied any.
    if (geometry.texcoords.empty())
        geometry.GeneratePlanarTexCoords();
}

Mesh* Mesh::CreateBox(float hx, float hy, float hz, bool normals)
{
    MeshGeometry geometry;
    // There are eight corners: 0 to 3 at z = -hz and 4 to 7 at z = hz, each ring going -x-y, +x-y,
    // +x+y, -x+y.
    geometry.positions = {-hx, -hy, -hz, hx, -hy, -hz, hx, hy, -hz, -hx, hy, -hz,
                          -hx, -hy, hz,  hx, -hy, hz,  hx, hy, hz,  -hx, hy, hz};
    if (normals)
    {
        // Normals point from the centre to each corner and are shared by the three faces there;
        // for a cube each component is about ±0.577, and a zero-length corner gets a zero normal.
        for (size_t i = 0; i < 8; ++i)
        {
            const float* p = &geometry.positions[i * 3];
            const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            for (int k = 0; k < 3; ++k)
                geometry.normals.push_back(length > 0.0f ? p[k] / length : 0.0f);
        }
    }
    // Twelve triangles, two per face, make 36 indices.
    geometry.indices = {0, 2, 1, 0, 3, 2, 0, 1, 5, 0, 5, 4, 0, 4, 7, 0, 7, 3,
                        6, 4, 5, 6, 7, 4, 6, 5, 1, 6, 1, 2, 6, 2, 3, 6, 3, 7};
    return new Mesh(geometry);
}

Mesh* Mesh::CreatePlane(int columns, int rows, bool normals, bool texcoords, float width, float height)
{
    MeshGeometry geometry;
    if (columns < 2 || rows < 2)
    {
        // The steps would divide by zero: no plane rather than NaN positions.
        Poco::Logger& logger = GetFrameworkLogger();
        LogWarning(logger, "z.Mesh: CreatePlane needs at least 2 columns and rows, got %d x %d", columns, rows);
        return new Mesh(geometry);
    }
    // Example: 3 columns give su = 0.5, so u is 0, 0.5 and 1, and x is -width, 0 and width.
    const float su = 1.0f / static_cast<float>(columns - 1);
    const float sv = 1.0f / static_cast<float>(rows - 1);
    for (int i = 0; i < rows; ++i)
    {
        const float v = static_cast<float>(i) * sv;
        const float y = (2.0f * v - 1.0f) * height;
        for (int j = 0; j < columns; ++j)
        {
            const float u = static_cast<float>(j) * su;
            const float x = (2.0f * u - 1.0f) * width;
            geometry.positions.insert(geometry.positions.end(), {x, y, 0.0f});
            if (normals)
                geometry.normals.insert(geometry.normals.end(), {0.0f, 0.0f, 1.0f});
            if (texcoords)
                geometry.texcoords.insert(geometry.texcoords.end(), {u, v});
        }
    }
    // Vertices are row-major, so vertex (r, k) is r * columns + k, and each cell gives two
    // triangles; with 3 x 2, the first cell gives 0, 1, 4 and 0, 4, 3.
    for (int r = 0; r + 1 < rows; ++r)
    {
        for (int k = 0; k + 1 < columns; ++k)
        {
            const int a = r * columns + k;
            const int b = (r + 1) * columns + k;
            geometry.indices.insert(geometry.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }
    return new Mesh(geometry);
}

Mesh* Mesh::CreateSphere(bool normals, bool texcoords, float radius, float stacks, float slices)
{
    MeshGeometry geometry;
    // 3.1415 and 6.283 rather than pi and 2 pi: the last ring stops just short of the pole.
    for (int i = 0; static_cast<float>(i) <= stacks; ++i)
    {
        // Ring i sits at angle theta from the -z pole; ring 0 has radius 0, so all of its vertices
        // coincide there.
        const auto theta = static_cast<float>(i * 3.1415 / stacks);
        const float ring = radius * std::sin(theta);
        const float z = -radius * std::cos(theta);
        // For whole-number slices, each ring has slices + 1 vertices, and the last one nearly
        // repeats the first, so the seam gets its own vertex and u can reach 1.
        for (int j = 0; static_cast<float>(j) <= slices; ++j)
        {
            const auto phi = static_cast<float>(j * 6.283 / slices);
            const float x = ring * std::cos(phi);
            const float y = ring * std::sin(phi);
            geometry.positions.insert(geometry.positions.end(), {x, y, z});
            if (normals)
            {
                // Each normal is the position's direction from the centre; a zero radius gives
                // zero normals.
                const float length = std::sqrt(x * x + y * y + z * z);
                geometry.normals.insert(geometry.normals.end(),
                                        {length > 0 ? x / length : 0, length > 0 ? y / length : 0, length > 0 ? z / length : 0});
            }
            if (texcoords)
            {
                geometry.texcoords.insert(geometry.texcoords.end(),
                                          {static_cast<float>(j) / slices, static_cast<float>(i) / stacks});
            }
            if (i > 0 && j > 0)
            {
                // Indices are rebuilt from i and j: with 4 slices, i = 1 and j = 1 give cur 6 and
                // prev 1, so the triangle is 6, 5, 0.
                const int cur = static_cast<int>(static_cast<float>(i) * (slices + 1) + static_cast<float>(j));
                const int prev = static_cast<int>(static_cast<float>(i - 1) * (slices + 1) + static_cast<float>(j));
                if (static_cast<float>(i) != stacks)
                {
                    geometry.indices.insert(geometry.indices.end(), {cur, cur - 1, prev - 1});
                    // Next to the first pole, the second triangle would use two vertices of ring
                    // 0, which coincide, so it is left out.
                    if (i != 1)
                        geometry.indices.insert(geometry.indices.end(), {cur, prev - 1, prev});
                }
                else
                {
                    // On the last ring, which is almost a point, only the triangle with two
                    // vertices of the previous ring is made; the other one would be nearly flat.
                    geometry.indices.insert(geometry.indices.end(), {cur, prev - 1, prev});
                }
            }
        }
    }
    return new Mesh(geometry);
}

}
