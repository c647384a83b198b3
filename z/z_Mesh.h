#pragma once
#include "z_MeshGeometry.h"
#include "z_Visual.h"

#include <cstddef>
#include <string>

struct aiScene;

namespace z
{

// A visual of triangles, built from a geometry record: one imported from a model file
// (Assimp, real-time maximum-quality preset) or generated as a box, plane or sphere. The
// caller owns every mesh returned. Main thread only.
class Mesh : public Visual
{
public:
    // Triangles, nothing attached.
    Mesh();
    // Static buffers with one copy: 2-byte indices up to 65534 vertices, 4-byte beyond.
    explicit Mesh(const MeshGeometry& geometry);

    // A failed import leaves the record without vertices (and planar texture coordinates).
    static void LoadGeometry(const std::string& path, MeshGeometry& geometry);
    static void LoadGeometry(const void* data, std::size_t length, MeshGeometry& geometry);
    static Mesh* LoadFromFile(const std::string& path);
    static Mesh* LoadFromMemory(const void* data, std::size_t length);
    // Appends the scene's triangle meshes (others are skipped); scene may be null.
    static void AppendScene(const aiScene* scene, MeshGeometry& geometry);

    static Mesh* CreateBox(float hx, float hy, float hz, bool normals);
    // Spans -width..width by -height..height. Fewer than 2 columns or rows give an empty mesh.
    static Mesh* CreatePlane(int columns, int rows, bool normals, bool texcoords, float width, float height);
    static Mesh* CreateSphere(bool normals, bool texcoords, float radius, float stacks, float slices);
};

}
