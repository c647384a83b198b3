#pragma once
#include "BVRenderer.h"
#include "BVShadedArea.h"

#include <glm/vec2.hpp>

#include <array>

class BVControl;

// What a control's drawing may shade, in pixels, for whatever values its ranges allow: all of
// it, and its still and moving parts (BVRenderer::Parts) for each way BVRenderer may split it.
// Each area holds every pixel centre the drawing may shade, fringes included; round corners and
// rings are kept round, so that controls a fringe apart share no pixel where only their
// corners or rims come near. Frames are scaled, their top-left corner at origin.
class BVControlReach
{
public:
    // One way to split a control and what its still and moving parts then each may shade; an
    // area of no size where it has none.
    struct Option
    {
        BVRenderer::Split kind = BVRenderer::Split::WHOLE;
        BVShadedArea still;
        BVShadedArea moving;
    };

    // Whether a control is drawn at scale: visible, of a finite frame with an area.
    static bool IsDrawn(const BVControl& control, float scale);

    // Everything a control and what is drawn with it may shade. A GROUP (pages too) clips its
    // children to its frame; GRID and PAGER do not. Text drawn without a clip may shade any
    // pixel: bounded is then set false.
    static BVShadedArea All(const BVControl& control, const glm::vec2& origin, float scale, bool& bounded);

    // The ways a control may be split, the one that leaves the least moving first; returns how
    // many (none for a control drawn whole).
    static int SplitOptions(const BVControl& control, const glm::vec2& origin, float scale,
                            std::array<Option, 2>& options);
};
