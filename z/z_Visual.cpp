/*
 * Starts each visual with an identity transform and deletes its owned format and buffers.
 */
#include "z_Visual.h"

#include "z_Buffer.h"
#include "z_VertexFormat.h"

namespace z
{

Visual::Visual(int type)
    : transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, primitiveType(type)
{
}

Visual::~Visual()
{
    delete vertexFormat;
    delete vertexBuffer;
    delete indexBuffer;
}

}
