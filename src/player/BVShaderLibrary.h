#pragma once
#include <cstddef>

// The application's built-in shader library (the control-surface view's image filters), one
// zlib stream generated at build time from src/player/shaders; loaded with
// z::Resources::LoadShaderLibraryFromMemory.
extern const char* const BVApplicationShaderLibrary;
extern const std::size_t BVApplicationShaderLibrarySize;
