#include "z_Resources.h"

namespace z
{

const char* const kFrameworkShaderLibrary = "";
const std::size_t kFrameworkShaderLibrarySize = 0;

Resources* Resources::GetInstance()
{
    static Resources instance;
    return &instance;
}

void Resources::LoadShaderLibraryFromMemory(const char*, std::size_t)
{
}

}
