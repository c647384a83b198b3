#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace z
{

// Codes of vertex attribute types: four component types with 1 to 4 components each.
struct VertexAttributeType
{
    enum Type
    {
        FLOAT1, FLOAT2, FLOAT3, FLOAT4,
        BYTE1, BYTE2, BYTE3, BYTE4,
        UBYTE1, UBYTE2, UBYTE3, UBYTE4,
        SHORT1, SHORT2, SHORT3, SHORT4,
        USHORT1, USHORT2, USHORT3, USHORT4,
        COUNT
    };
    // 0 for a code outside the table.
    static int GetComponents(int type);
    static int GetComponentSize(int type);
    static int GetSize(int type);
};

// One input of a vertex: which shader input it feeds (by name), where it lies in a vertex of
// its stream and how it is read.
struct VertexAttribute
{
    VertexAttribute(const std::string& name, int type, int semantic, int stream, int offset, bool normalized);

    std::string name;
    std::int32_t type;
    // 0 position, 1 normal, 4 texture coordinate, 5 colour; drawing does not look at it.
    std::int32_t semantic;
    std::int32_t offset;
    std::int32_t components;
    std::int32_t stream;
    bool normalized;
};

// The attributes of a vertex, packed per stream in the order added, without alignment. Owned
// by whoever builds it; tells the device when it dies. Main thread only.
class VertexFormat
{
public:
    static constexpr int kMaxStreams = 16;

    VertexFormat();
    ~VertexFormat();
    VertexFormat(const VertexFormat&) = delete;
    VertexFormat& operator=(const VertexFormat&) = delete;

    // Appends at the stream's current stride and grows that stride by the type's size.
    void AddAttribute(const std::string& name, int type, int semantic, int stream, bool normalized);
    // Called by every builder after its last attribute; there is nothing left to do.
    void Finalize() {}

    int GetAttributeCount() const { return static_cast<int>(attributes.size()); }
    const VertexAttribute* GetAttribute(int index) const;
    // The first attribute with exactly that name, or null.
    const VertexAttribute* FindAttribute(const std::string& name) const;
    int GetStride(int stream) const;

private:
    std::int32_t strides[kMaxStreams] = {};
    std::vector<VertexAttribute*> attributes;
};

}
