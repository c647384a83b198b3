/*
 * Computes attribute sizes from their type codes and lays attributes out in a vertex format. A
 * code's component count is its position within its group of four plus one, and its component size
 * comes from the table below. AddAttribute uses both to place each attribute at the end of its
 * stream and grow that stream's stride.
 */
#include "z_VertexFormat.h"

#include "z_RenderDevice.h"

#include <Poco/Exception.h>

#include <iterator>

namespace z
{
namespace
{

// Bytes per component, by code: float, signed byte, unsigned byte, signed short, unsigned short.
constexpr int kComponentSizes[] = {4, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2};
// Keeps the table in step with the enum: adding a type without a size fails to compile.
static_assert(std::size(kComponentSizes) == VertexAttributeType::COUNT);

}

int VertexAttributeType::GetComponents(int type)
{
    // FLOAT3 is code 2, so 2 % 4 + 1 gives 3 components; at 4 bytes each, GetSize gives 12.
    return type >= 0 && type < COUNT ? type % 4 + 1 : 0;
}

int VertexAttributeType::GetComponentSize(int type)
{
    return type >= 0 && type < COUNT ? kComponentSizes[type] : 0;
}

int VertexAttributeType::GetSize(int type)
{
    return GetComponents(type) * GetComponentSize(type);
}

VertexAttribute::VertexAttribute(const std::string& attributeName, int attributeType, int attributeSemantic,
                                 int attributeStream, int attributeOffset, bool isNormalized)
    : name(attributeName), type(attributeType), semantic(attributeSemantic), offset(attributeOffset),
      components(VertexAttributeType::GetComponents(attributeType)), stream(attributeStream),
      normalized(isNormalized)
{
}

VertexFormat::VertexFormat() = default;

VertexFormat::~VertexFormat()
{
    // The device is told only when GetInstance(false) returns one; the attributes are owned here
    // and deleted afterwards.
    if (RenderDevice* device = RenderDevice::GetInstance(false))
        device->ReleaseVertexFormat(this);
    for (VertexAttribute* attribute : attributes)
        delete attribute;
}

void VertexFormat::AddAttribute(const std::string& name, int type, int semantic, int stream, bool normalized)
{
    // Both checks run before anything changes, so a rejected call leaves attributes and strides as
    // they were.
    if (stream < 0 || stream >= kMaxStreams)
        throw Poco::InvalidArgumentException("VertexFormat::AddAttribute: stream out of range");
    if (type < 0 || type >= VertexAttributeType::COUNT)
        throw Poco::InvalidArgumentException("VertexFormat::AddAttribute: unknown attribute type");
    // The offset is the stride before growth: FLOAT3 then UBYTE4 on stream 0 land at offsets 0 and
    // 12, leaving a stride of 16.
    attributes.push_back(new VertexAttribute(name, type, semantic, stream, strides[stream], normalized));
    strides[stream] += VertexAttributeType::GetSize(type);
}

const VertexAttribute* VertexFormat::GetAttribute(int index) const
{
    return index >= 0 && index < GetAttributeCount() ? attributes[static_cast<size_t>(index)] : nullptr;
}

const VertexAttribute* VertexFormat::FindAttribute(const std::string& name) const
{
    for (const VertexAttribute* attribute : attributes)
    {
        if (attribute->name == name)
            return attribute;
    }
    return nullptr;
}

int VertexFormat::GetStride(int stream) const
{
    return stream >= 0 && stream < kMaxStreams ? strides[stream] : 0;
}

}
