#pragma once
#include <vector>

namespace z
{

// Plain geometry for building a mesh: x, y, z per vertex, optional normals (x, y, z) and
// texture coordinates (u, v) with one entry per vertex, three indices per triangle.
struct MeshGeometry
{
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> texcoords;
    std::vector<int> indices;

    int GetVertexCount() const { return static_cast<int>(positions.size() / 3); }
    // Replaces the texture coordinates by a planar projection on x and y: u and v run from 0
    // to 1 over the extent of the positions; a flat extent gives 0.
    void GeneratePlanarTexCoords();
};

}
