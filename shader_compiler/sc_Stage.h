#pragma once

// The cross-compiler's own stage numbering; each maps to the glslang stage of the same name.
namespace sc
{

enum class Stage
{
    NONE = 0,
    VERTEX = 1,
    FRAGMENT = 2,
    GEOMETRY = 3,
    TESS_CONTROL = 4,
    TESS_EVAL = 5,
    COMPUTE = 6
};

}
