/*
 * Fills u and v by scaling x and y into 0 to 1 over their range, and the zero fill covers empty
 * records and flat extents. Example: with x from -2 to 2, x = 1 gets u = 0.75.
 */
#include "z_MeshGeometry.h"

#include <algorithm>

namespace z
{

void MeshGeometry::GeneratePlanarTexCoords()
{
    const size_t count = positions.size() / 3;
    texcoords.assign(count * 2, 0.0f);
    if (count == 0)
        return;
    float minX = positions[0];
    float maxX = positions[0];
    float minY = positions[1];
    float maxY = positions[1];
    for (size_t i = 1; i < count; ++i)
    {
        minX = std::min(minX, positions[i * 3]);
        maxX = std::max(maxX, positions[i * 3]);
        minY = std::min(minY, positions[i * 3 + 1]);
        maxY = std::max(maxY, positions[i * 3 + 1]);
    }
    const float extentX = maxX - minX;
    const float extentY = maxY - minY;
    for (size_t i = 0; i < count; ++i)
    {
        texcoords[i * 2] = extentX > 0.0f ? (positions[i * 3] - minX) / extentX : 0.0f;
        texcoords[i * 2 + 1] = extentY > 0.0f ? (positions[i * 3 + 1] - minY) / extentY : 0.0f;
    }
}

}
