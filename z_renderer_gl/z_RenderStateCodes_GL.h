#pragma once
#include <cstdint>

// The framework's render-state codes as GL enumerants, the same in every member. A code
// outside its table gives what leaves drawing as if the feature were off: compare ALWAYS,
// stencil KEEP, equation FUNC_ADD, source factor ONE, destination factor ZERO.
namespace z::ZGL
{

std::uint32_t CompareFunctionToGL(std::int32_t code);
std::uint32_t StencilOperationToGL(std::int32_t code);
std::uint32_t BlendEquationToGL(std::int32_t code);
std::uint32_t BlendSourceToGL(std::int32_t code);
std::uint32_t BlendDestinationToGL(std::int32_t code);

}
