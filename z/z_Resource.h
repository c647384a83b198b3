#pragma once
#include "z_RefCounted.h"

#include <string>

namespace z
{

struct ResourceType
{
    enum Type
    {
        SHADER = 2,
        TEXTURE = 3
    };
};

// A named rendering resource held by z::Resources. Born with one reference, which belongs to
// the registry; lookups hand out plain pointers. Ids compare as exact byte strings.
class Resource : public RefCounted
{
public:
    Resource(const std::string& id, int type) : id(id), type(type) {}

    const std::string id;
    const int type;
};

}
