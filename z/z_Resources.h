#pragma once
#include <cstddef>

namespace z
{

// The resource cache: textures, shaders and the shader libraries. One process-wide
// instance; main thread.
// Stand-in until the rendering core lands: loading a shader library keeps nothing.
class Resources
{
public:
    static Resources* GetInstance();

    // Reads a shader library from a byte block (a zlib stream when its first byte is "x").
    void LoadShaderLibraryFromMemory(const char* data, std::size_t length);

private:
    Resources() = default;
};

// The framework's built-in shader library, loaded by z::App::Init. Empty until the rendering
// core brings it.
extern const char* const kFrameworkShaderLibrary;
extern const std::size_t kFrameworkShaderLibrarySize;

}
