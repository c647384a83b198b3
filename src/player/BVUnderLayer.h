#pragma once
#include "BVRenderer.h"

#include "z_Rectangle.h"
#include "z_RenderState.h"

#include <Poco/AutoPtr.h>

#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class BVControl;

namespace z
{
class Graphics2D;
class Texture2D;
}

// The still parts of a surface (BVRenderer::Parts), kept in a texture of the window's size and
// put back under each whole frame the player draws straight into the window: with every value
// moving, such a frame then draws only what moves, over the surface cleared and the kept parts
// copied back, unblended. The picture is, byte for byte, what drawing in order shows, because
// - where a top-level control's still parts may share a pixel with anything that moves before
//   it (ChooseSplit), they are left out of the layer and drawn again under scissors, right
//   before the rest of it, or after every control where nothing drawn after them may shade
//   those pixels; elsewhere on every pixel the kept still parts come before the moving ones, as
//   in order. A control's own still parts come before the rest of it;
// - the layer is the window's own pixels: the frame that builds it draws the still parts into
//   the window and copies them out before drawing what moves, and later frames copy them back
//   texel for pixel where they may shade; elsewhere the layer holds the clear alone.
// A surface with a control that may draw anywhere (text without a clip) splits nothing. After
// a change of anything but values one frame is drawn in order, so that properties changing
// every frame never pay for a layer they would not reuse. Main thread only.
class BVUnderLayer
{
public:
    BVUnderLayer();
    ~BVUnderLayer();
    BVUnderLayer(const BVUnderLayer&) = delete;
    BVUnderLayer& operator=(const BVUnderLayer&) = delete;

    // Anything but values or pointer counts changed: the layer is built again, not at once.
    void Invalidate();

    // What a MOVING pass of BVRenderer::DrawControls over the layer draws: by index into the
    // root's children, how each is split and where the still parts of split ones go again.
    struct Moving
    {
        std::span<const BVRenderer::Split> split;
        std::span<const BVRenderer::StillAreas> areas;
    };

    // Into the window (the current target, graphics at its viewport and scissor, the clip cut
    // into the geometry): the root's children at offset and scale (pixels), over what clear
    // clears (the document's colour, under the surface's scissor). Puts the still parts there,
    // from the layer or drawn and kept, and returns what is left to draw; empty, with nothing
    // drawn, when the layer is not in use. flipV: texture rows run bottom-up.
    Moving DrawUnder(z::Graphics2D& graphics, BVRenderer& renderer, const BVControl& root, const glm::vec2& offset,
                     const z::ClearState& clear, float scale, bool flipV);

    // How each of controls (the root's children, by index into split) may be split when drawn
    // at scale; returns how many are. None when any drawn control has no bound. kept gets the
    // pixels each split one's still parts may shade, areas (by index, where given) where they
    // are drawn, in the surface's pixels.
    static std::size_t ChooseSplit(std::span<const Poco::AutoPtr<BVControl>> controls, float scale,
                                   std::span<BVRenderer::Split> split,
                                   std::vector<z::Rectangle<std::int32_t>>* kept = nullptr,
                                   std::span<BVRenderer::StillAreas> areas = {});

    // Builds of the layer so far, and whether the last DrawUnder put it down.
    std::size_t GetBuildCount() const { return builds; }
    // The top-level controls whose still parts the last build kept.
    std::size_t GetKeptCount() const { return kept.size(); }
    bool IsInUse() const { return inUse; }

private:
    enum class State
    {
        INVALID,
        PENDING,
        VALID
    };

    struct Key
    {
        const BVControl* root = nullptr;
        glm::vec2 offset{0.0f, 0.0f};
        z::ClearState clear;
        z::Rectangle<std::int32_t> viewport;
        float scale = 0.0f;
        bool flipV = false;
        bool operator==(const Key& other) const = default;
    };

    // Draws and keeps the still parts; false when nothing is split or they cannot be kept.
    bool Build(z::Graphics2D& graphics, BVRenderer& renderer, const BVControl& root);
    // False, with nothing drawn, where the copy back failed.
    bool PutBack(z::Graphics2D& graphics, bool flipV);
    void EnsureTexture(int width, int height, bool copiedBack);

    State state = State::INVALID;
    Key key;
    std::vector<BVRenderer::Split> split;
    // In the window's pixels.
    std::vector<BVRenderer::StillAreas> areas;
    // The pixels of the surface its kept still parts may shade.
    std::vector<z::Rectangle<std::int32_t>> kept;
    std::size_t builds = 0;
    bool inUse = false;
    // Cleared for good when the back end cannot copy the window.
    bool copies = true;
    std::string textureId;
    z::Texture2D* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    int textureFormat = 0;
};
