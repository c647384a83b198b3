#pragma once
#include "z_Rectangle.h"

#include <Poco/AutoPtr.h>

#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

class BVControl;

// Decides what of the player's render texture must be drawn again: the one place where
// "changed" is decided. A control counts as changed when its revision moved (the model bumps it
// on every change of properties, values, pointer count or children) or its bounds on the texture
// moved; the surface as a whole when the root, the scale or the texture did, or the tree's
// shape. Never looks at pixels. Keeps its storage from frame to frame; main thread only.
class BVDamageTracker
{
public:
    enum class Damage
    {
        NONE,
        PARTIAL,
        FULL
    };

    // Compares the tree under root, drawn at scale pixels per unit into a texture of
    // textureSize, with the previous call; PARTIAL leaves the rectangles to draw again in
    // GetRectangles and the top-level controls each touches in ControlsIn. A GRID flagged for
    // rebuilding is rebuilt first, as drawing it would.
    Damage Compare(BVControl& root, float scale, int textureSize);
    // The next Compare answers FULL.
    void Invalidate() { valid = false; }
    // Whether the last Compare found more changed than values and pointer counts: a control's
    // properties, the tree, the root, the scale or the texture (see
    // BVControl::GetPropertyRevision). A FULL answer for any other reason counts too.
    bool PropertiesChanged() const { return propertiesChanged; }

    const std::vector<z::Rectangle<std::int32_t>>& GetRectangles() const { return rectangles; }
    // The pixels of the rectangles, counted once per rectangle.
    double GetArea() const;
    // The root's children whose drawing may reach into rect, in tree order; the list is
    // reused by the next call.
    const std::vector<Poco::AutoPtr<BVControl>>& ControlsIn(const z::Rectangle<std::int32_t>& rect);

    // The rectangle in texture pixels that a control's drawing stays inside, its frame's
    // top-left corner at origin (pixels); unbounded (text drawn without a clip) sets
    // bounded false.
    static z::Rectangle<float> DrawnBounds(const BVControl& control, const glm::vec2& origin, float scale,
                                           bool& bounded);
    // The rectangle in pixels that a control's own drawing stays inside, without margin, for
    // whatever values its ranges allow (children not included): it stays while the control's
    // properties do. Also unbounded: an XY or RADAR whose values may leave 0 to 1.
    static z::Rectangle<float> ReachBounds(const BVControl& control, const glm::vec2& origin, float scale,
                                           bool& bounded);
    // The rectangle in pixels of a control's own shape, without margin: its frame, and the
    // ring of radius W/2 of the round types, leaving out a radar's cursor.
    static z::Rectangle<float> ShapeBounds(const BVControl& control, const glm::vec2& origin, float scale);

private:
    struct Record
    {
        const BVControl* control = nullptr;
        std::uint64_t revision = 0;
        std::uint64_t propertyRevision = 0;
        // What the bounds were taken from: where the control sat, and whether its parent and
        // page were drawn.
        glm::vec2 origin{0.0f, 0.0f};
        bool shown = false;
        z::Rectangle<float> frame;
        bool drawn = false;
        bool bounded = true;
        z::Rectangle<std::int32_t> bounds;
        // Itself and every drawn descendant; top-level records only are read.
        z::Rectangle<std::int32_t> subtree;
    };

    // Walks the children of parent; returns the union of their drawn bounds.
    z::Rectangle<std::int32_t> Walk(BVControl& parent, const glm::vec2& origin, bool drawn, std::size_t& index);
    void AddDamage(const z::Rectangle<std::int32_t>& rect);

    std::vector<Record> records;
    std::vector<std::size_t> topLevel;
    std::vector<z::Rectangle<std::int32_t>> rectangles;
    std::vector<Poco::AutoPtr<BVControl>> selection;
    const BVControl* root = nullptr;
    std::uint64_t rootRevision = 0;
    float scale = 0.0f;
    int textureSize = 0;
    bool valid = false;
    // Whether records taken at this scale and size may give their frame and bounds again.
    bool reuse = false;
    // Set by the walk when the tree's shape or an unbounded control changed.
    bool full = false;
    bool propertiesChanged = true;
};
