// The drawing of each control type. The geometry here (fader travel, arc angles, button inset,
// radio cells, pager tabs) is what the built-in touch behaviours invert.
#include "BVRenderer.h"

#include "BVControl.h"
#include "BVControlType.h"
#include "BVOutlineStyle.h"
#include "BVRendererGeometry.h"

#include "z_Align.h"
#include "z_GUITextView.h"
#include "z_Graphics2D.h"
#include "z_Text.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace BVRendererGeometry;

namespace
{

// Degrees per radian: Direction divides by it to get radians, and DrawRadial multiplies an arc
// length over a radius by it to get degrees.
constexpr float kDegreesPerRadian = 57.29578f;
// Used only by DrawRadar, whose angle comes in turns: 2 * kPi * turns gives radians.
constexpr float kPi = 3.14159265358979f;

// "cursorDisplay", "barDisplay", "linesDisplay": 0 always, 1 while held, 2 while not held.
bool Shows(int display, int pointerCount)
{
    // Any display code other than 0, 1 or 2 hides the element. Example: code 1 with two pointers
    // down shows it; code 2 with two pointers down hides it.
    switch (display)
    {
    case 0:
        return true;
    case 1:
        return pointerCount != 0;
    case 2:
        return pointerCount == 0;
    default:
        return false;
    }
}

// Turns of the orientation added to encoder and radar angles: value 0 points up for NORTH.
float TurnOffset(int orientation)
{
    // Values are in turns (DrawEncoder multiplies by 360, DrawRadar by 2 * kPi). Zero turns points
    // right, along +x, and angles grow toward +y. So -0.25 turns value 0 upward for NORTH. SOUTH
    // starts down, WEST starts left, and EAST or any unknown code starts right.
    switch (orientation)
    {
    case z::Orientation::NORTH:
        return -0.25f;
    case z::Orientation::SOUTH:
        return 0.25f;
    case z::Orientation::WEST:
        return 0.5f;
    default:
        return 0.0f;
    }
}

// Unit vector at an angle in degrees, from +x toward +y. Example: 90 gives (0, 1), and -90 gives
// (0, -1), which points up with NORTH's offset.
glm::vec2 Direction(float degrees)
{
    const float a = degrees / kDegreesPerRadian;
    return {std::cos(a), std::sin(a)};
}

// A radial line from radius r0 to r1 around the centre, its fringes shaded by the fragment
// shader: one quad, and one more for each feathered end (cap style 2 turns into 1 below 0.3).
void Spoke(z::Graphics2D& g, const glm::vec2& centre, float degrees, float r0, float r1, const z::ColorRGBA& color,
           int cap, float width)
{
    // r0 and r1 are distances from the centre along the same direction, so r0 < r1 runs the spoke
    // outward.
    const glm::vec2 d = Direction(degrees);
    g.DrawLineShaded(centre + r0 * d, centre + r1 * d, color, cap, width);
}

// A circle stroked inside its radius, covered by the fragment shader from the circle's distance.
void Ring(z::Graphics2D& g, const glm::vec2& centre, const z::ColorRGBA& color, float radius, float width)
{
    // A width equal to the radius, as the encoder's background passes, covers the whole disc.
    g.StrokeCircleShaded(centre, color, radius, width);
}

// Moves the origin to a control's frame corner for the scope's lifetime, so its parts are drawn in
// frame-local pixels. The destructor pops the translation, so an early return inside the scope (as
// in DrawXY) still restores it.
class ControlTranslationScope
{
public:
    ControlTranslationScope(z::Graphics2D& g, float x, float y) : g(g)
    {
        g.PushTranslation();
        g.Translate({x, y});
    }
    ~ControlTranslationScope() { g.PopTranslation(); }
    ControlTranslationScope(const ControlTranslationScope&) = delete;
    ControlTranslationScope& operator=(const ControlTranslationScope&) = delete;

private:
    z::Graphics2D& g;
};

// Pushes a scissor in absolute target pixels, not moved by the translation stack, and pops it on
// scope exit. DrawContainer therefore adds the current translation itself.
class ClipScope
{
public:
    ClipScope(z::Graphics2D& g, const z::Rectangle<std::int32_t>& rect) : g(g) { g.PushClipRectAbsolute(rect); }
    ~ClipScope() { g.PopClipRect(); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    z::Graphics2D& g;
};

// Both sides must be strictly positive. Zero or negative sizes, from insets or gaps larger than
// the frame, are skipped, and so is NaN, because comparisons with NaN are false.
bool HasArea(const z::Rectangle<float>& r)
{
    return r.w > 0.0f && r.h > 0.0f;
}

}

// The box comes at a quarter of the colour's RGB. With moving parts, the inner shape follows, its
// alpha scaled by the value, and a zero value draws no shape. Example: value 0.5 with colour alpha
// 1 fills at alpha 0.5.
void BVRenderer::DrawButton(BVControl& control, z::Graphics2D& g2d)
{
    DrawSplitBox(control, g2d, 0.25f);
    if (!DrawsMoving())
        return;
    const float v = Finite(control.GetValueFloat("x"));
    if (v == 0.0f)
        return;
    // No translation scope here: the scaled frame keeps its position, and the inset shape sits
    // inside it in the same space.
    const z::Rectangle<float> inner = ButtonInner(Scaled(reads.Frame(control), scale), scale);
    const z::ColorRGBA k = reads.Color(control, "color", z::ColorRGBA());
    // A transparent outline with style 0 makes DrawShape draw the fill alone.
    DrawShape(g2d, reads.Int(control, "shape", 0), inner, reads.Int(control, "orientation", 0),
              {k.r, k.g, k.b, k.a * v}, scale, reads.Float(control, "cornerRadius", 0.0f), kTransparent, 0);
}

// Same box split as the button. With moving parts, the value text goes through the shared label in
// one call, with size, length, alignment, rotation, clipping and font read fresh each frame.
void BVRenderer::DrawLabel(BVControl& control, z::Graphics2D& g2d)
{
    DrawSplitBox(control, g2d, 0.25f);
    if (!DrawsMoving())
        return;
    DrawTextInFrame(g2d, Scaled(reads.Frame(control), scale), ReadValueText(control, "text"),
                    reads.Int(control, "textSize", 0), reads.Int(control, "textLength", 0),
                    reads.Color(control, "textColor", kTransparent), scale,
                    {reads.Int(control, "textAlignH", 0), reads.Int(control, "textAlignV", 0)},
                    reads.Int(control, "orientation", 0), reads.Bool(control, "textClip", false),
                    FontFor(reads.Int(control, "font", 0)));
}

// textViews.For creates the entry on first request and says so through made. Only then is a view
// allocated, with a transparent background and empty text, so every later frame reuses the same
// view and its layout.
BVRenderer::TextCache& BVRenderer::TextCacheFor(BVControl& control)
{
    bool made = false;
    TextCache& cache = textViews.For(control, made);
    if (made)
    {
        cache.view = new z::GUITextView();
        cache.view->backgroundColor = kTransparent;
        cache.view->SetText(std::string());
    }
    return cache;
}

// Unlike DrawLabel, each TEXT control keeps its own text view across frames. The setters re-lay it
// out only on change, and the text itself is read only when the control's revision moves.
void BVRenderer::DrawText(BVControl& control, z::Graphics2D& g2d)
{
    DrawSplitBox(control, g2d, 0.25f);
    if (!DrawsMoving())
        return;
    // As in DrawTextInFrame: text under one pixel is not drawn.
    const int pixels = PixelSize(static_cast<float>(reads.Int(control, "textSize", 0)) * scale);
    // Checked before TextCacheFor, so a control whose text is too small to draw never gets a view
    // allocated.
    if (pixels < 1)
        return;
    TextCache& cache = TextCacheFor(control);
    z::GUITextView& view = *cache.view;
    // Each setter below marks the layout only when its value changes; the text is compared here.
    view.SetFrame(Scaled(reads.Frame(control), scale));
    view.backgroundColor = kTransparent;
    view.SetFont(FontFor(reads.Int(control, "font", 0)));
    view.SetFontSize(pixels);
    // While the revision is unchanged the text is neither read nor compared. When it changes, the
    // comparison keeps other property edits from handing the view an identical text. The revision
    // is stored after the text, so a later frame sees the two in step.
    if (cache.revision != control.GetRevision())
    {
        // Read into kept storage and compared as it came: the view sanitises what it is given.
        const std::string& text = ReadValueText(control, "text");
        if (text != cache.text)
        {
            view.SetText(text);
            cache.text.assign(text);
        }
        cache.revision = control.GetRevision();
    }
    view.textColor = reads.Color(control, "textColor", kTransparent);
    // Four document units on every side: at scale 2 that is 8 pixels.
    const float padding = 4.0f * scale;
    view.SetPadding(padding, padding, padding, padding);
    view.alignH = reads.Int(control, "textAlignH", 0);
    view.alignV = reads.Int(control, "textAlignV", 0);
    view.clip = reads.Bool(control, "textClip", false);
    view.SetWordWrap(reads.Bool(control, "textWrap", false));
    view.SetOrientation(reads.Int(control, "orientation", 0));
    view.Draw(g2d);
}

// No box split: the background goes with the still parts, and the outline always goes with the
// moving ones.
void BVRenderer::DrawFader(BVControl& control, z::Graphics2D& g2d)
{
    const z::Rectangle<float> r = Scaled(reads.Frame(control), scale);
    const float w = r.w;
    const float h = r.h;
    const int orientation = reads.Int(control, "orientation", 0);
    const bool horizontal = orientation == z::Orientation::EAST || orientation == z::Orientation::WEST;
    const bool vertical = orientation == z::Orientation::NORTH || orientation == z::Orientation::SOUTH;
    const z::ColorRGBA k = reads.Color(control, "color", z::ColorRGBA());
    const float cornerRadius = reads.Float(control, "cornerRadius", 0.0f);
    const int held = control.GetPointerCount();

    // NORTH and WEST flip the value so that it grows upward or leftward. Example: NORTH with value
    // 1 gives v = 0 and puts the cursor at the top.
    float v = Finite(control.GetValueFloat("x"));
    if (orientation == z::Orientation::NORTH || orientation == z::Orientation::WEST)
        v = 1.0f - v;
    const bool cursor = reads.Bool(control, "cursor", false) && Shows(reads.Int(control, "cursorDisplay", 0), held);
    const bool bar = reads.Bool(control, "bar", false) && Shows(reads.Int(control, "barDisplay", 0), held);
    // The cursor is 25 units thick. The travel is the frame minus that thickness, so the cursor
    // never crosses the far edge. Hidden, t is 0 and the travel spans the whole frame. Example: w
    // = 200, scale 1, value 0.4, EAST gives a = 70, cursor {70, 0, 25, h}, uncentred bar {0, 0,
    // 95, h}.
    const float t = cursor ? 25.0f * scale : 0.0f;
    const float a = (w - t) * v;
    const float b = (h - t) * v;

    // Any orientation other than the four keeps the cursor over the whole frame.
    z::Rectangle<float> cursorRect{0.0f, 0.0f, w, h};
    if (horizontal)
        cursorRect = {a, 0.0f, t, h};
    else if (vertical)
        cursorRect = {0.0f, b, w, t};

    z::Rectangle<float> barRect{0.0f, 0.0f, w, h};
    // Uncentred, the bar runs from the value's origin edge through the far side of the cursor.
    // Example, WEST: w = 200, t = 25, value 0.4 flips to 0.6, so a = 105 and the bar is {105, 0,
    // 95, h}, out to the right edge.
    if (!reads.Bool(control, "centered", false))
    {
        switch (orientation)
        {
        case z::Orientation::EAST:
            barRect = {0.0f, 0.0f, a + t, h};
            break;
        case z::Orientation::WEST:
            barRect = {a, 0.0f, w - a, h};
            break;
        case z::Orientation::SOUTH:
            barRect = {0.0f, 0.0f, w, b + t};
            break;
        case z::Orientation::NORTH:
            barRect = {0.0f, b, w, h - b};
            break;
        default:
            break;
        }
    }
    else if (horizontal)
    {
        // Centred, the bar joins the middle to the cursor. Example: w = 200, t = 25. With a = 30,
        // 75 > 30, so the bar is {30, 0, 70, h}. With a = 120, m = 100, giving {100, 0, 45, h}.
        // With a = 80, m = 80, giving {80, 0, 25, h}, the cursor's span alone.
        const float m = std::min(0.5f * w, a);
        barRect = 0.5f * w - t > a ? z::Rectangle<float>{a, 0.0f, 0.5f * w - a, h}
                                   : z::Rectangle<float>{m, 0.0f, a + t - m, h};
    }
    else if (vertical)
    {
        const float m = std::min(0.5f * h, b);
        barRect = 0.5f * h - t > b ? z::Rectangle<float>{0.0f, b, w, 0.5f * h - b}
                                   : z::Rectangle<float>{0.0f, m, w, b + t - m};
    }

    // Drawn in untranslated pixels before the local scope opens. A transparent outline with style
    // FULL makes DrawRect fill only.
    if (DrawsStill() && reads.Bool(control, "background", false))
        DrawRect(g2d, r, Dimmed(k, 0.25f), kTransparent, scale, cornerRadius, BVOutlineStyle::FULL);
    if (!DrawsMoving())
        return;
    {
        ControlTranslationScope local(g2d, r.x, r.y);
        const z::Rectangle<float> whole{0.0f, 0.0f, w, h};
        if (bar)
        {
            const float p = Inset(scale);
            // The bar is shrunk by Inset on every side, never below zero, then cut to the frame.
            // Under a visible cursor it is drawn at half brightness, so the full-colour cursor
            // stands out over it.
            const z::Rectangle<float> inset{barRect.x + p, barRect.y + p, std::max(barRect.w - 2 * p, 0.0f),
                                            std::max(barRect.h - 2 * p, 0.0f)};
            const z::Rectangle<float> shown = Intersect(inset, whole);
            if (HasArea(shown))
                DrawRect(g2d, shown, cursor ? Dimmed(k, 0.5f) : k, kTransparent, scale, cornerRadius,
                         BVOutlineStyle::FULL);
        }
        if (cursor)
        {
            const z::Rectangle<float> shown = Intersect(cursorRect, whole);
            if (HasArea(shown))
                DrawRect(g2d, shown, k, kTransparent, scale, cornerRadius, BVOutlineStyle::FULL);
        }
        const int n = reads.Int(control, "gridSteps", 0);
        // Draws n - 1 marks at i/n of the span between 2-pixel margins. Example: h = 100, n = 4
        // puts marks at y = 26, 50 and 74. Orientations other than the four draw none.
        if (reads.Bool(control, "grid", false) && n > 0)
        {
            // Fixed pixel offsets and thickness: marks stay hairlines at every scale.
            const z::ColorRGBA gridColor = reads.Color(control, "gridColor", kTransparent);
            for (int i = 1; i < n; ++i)
            {
                const float f = static_cast<float>(i) / static_cast<float>(n);
                if (vertical)
                    g2d.FillRect({4.0f, 2.0f + f * (h - 4.0f), w - 8.0f, 1.0f}, gridColor);
                else if (horizontal)
                    g2d.FillRect({2.0f + f * (w - 4.0f), 4.0f, 1.0f, h - 8.0f}, gridColor);
            }
        }
    }
    // Reached only with moving parts, after the scope has closed, so the outline is drawn in frame
    // pixels over the bar, cursor and grid.
    if (reads.Bool(control, "outline", false))
        DrawRect(g2d, r, kTransparent, k, scale, cornerRadius, reads.Int(control, "outlineStyle", 0));
}

void BVRenderer::DrawXY(BVControl& control, z::Graphics2D& g2d)
{
    // The grid keeps two pixels and more inside the frame, clear of the outline: split, the
    // outline may move after it.
    DrawSplitBox(control, g2d, 0.25f);
    // From here on, the grid and cursor are drawn frame-local, and the scope covers both the still
    // and the moving branch.
    const z::Rectangle<float> r = Scaled(reads.Frame(control), scale);
    const float w = r.w;
    const float h = r.h;
    const int held = control.GetPointerCount();
    const z::ColorRGBA k = reads.Color(control, "color", z::ColorRGBA());
    ControlTranslationScope local(g2d, r.x, r.y);

    if (DrawsStill())
    {
        const z::ColorRGBA gridColor = reads.Color(control, "gridColor", kTransparent);
        const int ny = reads.Int(control, "gridStepsY", 0);
        // At least two steps are needed. Example: h = 100, ny = 4 puts rows at 26, 50 and 74, as
        // with the fader's marks.
        if (reads.Bool(control, "gridY", false) && ny >= 2)
            for (int i = 1; i < ny; ++i)
                g2d.FillRect({4.0f, 2.0f + static_cast<float>(i) * (h - 4.0f) / static_cast<float>(ny), w - 8.0f, 1.0f},
                             gridColor);
        const int nx = reads.Int(control, "gridStepsX", 0);
        if (reads.Bool(control, "gridX", false) && nx >= 2)
            for (int i = 1; i < nx; ++i)
                g2d.FillRect({2.0f + static_cast<float>(i) * (w - 4.0f) / static_cast<float>(nx), 4.0f, 1.0f, h - 8.0f},
                             gridColor);
    }
    if (!DrawsMoving())
        return;

    float x = Finite(control.GetValueFloat("x"));
    float y = Finite(control.GetValueFloat("y"));
    // EAST keeps x and y as they are. NORTH flips y, SOUTH flips x, and WEST flips both, so each
    // orientation puts value (0, 0) in a different corner.
    switch (reads.Int(control, "orientation", 0))
    {
    case z::Orientation::NORTH:
        y = 1.0f - y;
        break;
    case z::Orientation::SOUTH:
        x = 1.0f - x;
        break;
    case z::Orientation::WEST:
        x = 1.0f - x;
        y = 1.0f - y;
        break;
    default:
        break;
    }
    const float size = XYCursorSize(w, h, scale);
    // The cursor centre travels from size/2 to w - size/2 and is rounded to a whole pixel so the
    // 1-pixel lines stay sharp. Example: w = 200, size 25, x = 0.5 gives cx = round(87.5 + 12.5) =
    // 100.
    const float cx = std::round(x * (w - size) + size / 2);
    const float cy = std::round(y * (h - size) + size / 2);
    if (reads.Bool(control, "lines", false) && Shows(reads.Int(control, "linesDisplay", 0), held))
    {
        // Crosshair lines one pixel thick, spanning the whole frame through the cursor centre.
        g2d.FillRect({cx, 0.0f, 1.0f, h}, k);
        g2d.FillRect({0.0f, cy, w, 1.0f}, k);
    }
    if (reads.Bool(control, "cursor", false) && Shows(reads.Int(control, "cursorDisplay", 0), held))
        DrawRect(g2d, {cx - size / 2, cy - size / 2, size, size}, k, kTransparent, scale,
                 reads.Float(control, "cornerRadius", 0.0f), BVOutlineStyle::FULL);
}

void BVRenderer::DrawRadial(BVControl& control, z::Graphics2D& g2d)
{
    // Start angle per orientation code 0 to 3, each 90 degrees on from the last; any other code
    // uses the first. The 300-degree sweep leaves a 60-degree gap centred 30 degrees before the
    // start, at 90 degrees (straight down) for the first.
    static constexpr std::array<float, 4> kStart{120.0f, 210.0f, 300.0f, 30.0f};
    const z::Rectangle<float> rect = Scaled(reads.Frame(control), scale);
    // The radius comes from the width alone; the centre uses both sides.
    const float r = rect.w / 2;
    const glm::vec2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
    const int orientation = reads.Int(control, "orientation", 0);
    const float a0 = orientation >= 0 && orientation < 4 ? kStart[static_cast<std::size_t>(orientation)] : kStart[0];
    const z::ColorRGBA k = reads.Color(control, "color", z::ColorRGBA());
    // clamp(1.5 * scale, 1, 2), not floored here. Example: scale 1 gives 1.5.
    const float lw = std::clamp(1.5f * scale, 1.0f, 2.0f);
    const bool centered = reads.Bool(control, "centered", false);
    const bool inverted = reads.Bool(control, "inverted", false);

    if (DrawsStill() && reads.Bool(control, "background", false))
        g2d.DrawArcShaded(centre, Dimmed(k, 0.25f), true, r, r, a0, 300.0f);
    if (!DrawsMoving())
        return;

    const float v = Finite(control.GetValueFloat("x"));
    float start = a0;
    float sweep = v * 300.0f;
    // Centred, the arc joins the middle (a0 + 150) to the value, mirrored when inverted. Example:
    // u = 0.8 gives start a0 + 150 and sweep 90; u = 0.2 gives start a0 + 60 and sweep 90.
    // Inverted alone, the arc ends at a0 + 300: v = 0.25 starts it at a0 + 225.
    if (centered)
    {
        const float u = inverted ? 1.0f - v : v;
        if (u >= 0.5f)
        {
            start = a0 + 150.0f;
            sweep = (u - 0.5f) * 300.0f;
        }
        else
        {
            start = a0 + u * 300.0f;
            sweep = 150.0f - u * 300.0f;
        }
    }
    else if (inverted)
        start = a0 + 300.0f - v * 300.0f;
    // A zero sweep is no arc (its caps alone would show a blob).
    if (sweep > 0.0f)
        g2d.DrawArcShaded(centre, k, true, r, r, start, sweep);

    // A spoke marks where the fill grows from, running from half the radius to just inside the
    // rim.
    const float origin = centered ? a0 + 150.0f : inverted ? a0 + 300.0f : a0;
    Spoke(g2d, centre, origin, r / 2, r - lw / 2, k, 1, 0.65f * lw);

    if (reads.Bool(control, "outline", false))
    {
        // The angle in degrees that 5 scaled units of arc take at radius r. Example: scale 1, r =
        // 50 gives 0.1 radian, about 5.73 degrees. EDGES trims that much off each end. CORNERS
        // draws short marks at the origin end only, the inner one at r/2 with twice the angle, and
        // none when centred.
        const float d = 5.0f * scale / r * kDegreesPerRadian;
        switch (reads.Int(control, "outlineStyle", 0))
        {
        case BVOutlineStyle::FULL:
            g2d.DrawArcShaded(centre, k, true, r, lw, a0, 300.0f);
            break;
        case BVOutlineStyle::EDGES:
            g2d.DrawArcShaded(centre, k, true, r, lw, a0 + d, 300.0f - 2 * d);
            break;
        case BVOutlineStyle::CORNERS:
            if (!centered)
            {
                const float d2 = 5.0f * scale / (r / 2) * kDegreesPerRadian;
                g2d.DrawArcShaded(centre, k, true, r, lw, inverted ? a0 + 300.0f - d : a0, d);
                g2d.DrawArcShaded(centre, k, true, r / 2, lw, inverted ? a0 + 300.0f - d2 : a0, d2);
            }
            break;
        default:
            break;
        }
    }

    const int n = reads.Int(control, "gridSteps", 0);
    if (reads.Bool(control, "grid", false) && n > 0)
    {
        const z::ColorRGBA gridColor = reads.Color(control, "gridColor", kTransparent);
        // Draws n - 1 ticks between the arc's ends. Example: n = 3 puts them at a0 + 100 and a0 +
        // 200.
        for (int i = 1; i < n; ++i)
            Spoke(g2d, centre, a0 + static_cast<float>(i) * 300.0f / static_cast<float>(n), 0.6f * r, 0.9f * r,
                  gridColor, 2, 0.1f);
    }
}

void BVRenderer::DrawEncoder(BVControl& control, z::Graphics2D& g2d)
{
    const z::Rectangle<float> rect = Scaled(reads.Frame(control), scale);
    const float r = rect.w / 2;
    const glm::vec2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
    const z::ColorRGBA k = reads.Color(control, "color", z::ColorRGBA());

    if (DrawsStill() && reads.Bool(control, "background", false))
        Ring(g2d, centre, Dimmed(k, 0.25f), r, r);
    if (!DrawsMoving())
        return;
    if (reads.Bool(control, "cursor", false) &&
        Shows(reads.Int(control, "cursorDisplay", 0), control.GetPointerCount()))
    {
        // The value is in turns plus the orientation's offset. The cursor is a 40-degree arc
        // centred on it. Example: EAST, 0.25 turns gives 70 to 110 degrees, centred straight down.
        const float v = Finite(control.GetValueFloat("x")) + TurnOffset(reads.Int(control, "orientation", 0));
        g2d.DrawArcShaded(centre, k, true, r, r, 360.0f * v - 20.0f, 40.0f);
    }
    const int n = reads.Int(control, "gridSteps", 0);
    if (reads.Bool(control, "grid", false) && n > 0)
    {
        // Not turned with the orientation: the first tick points right.
        const z::ColorRGBA gridColor = reads.Color(control, "gridColor", kTransparent);
        // Unlike the radial, i starts at 0, so n ticks share the full circle evenly.
        for (int i = 0; i < n; ++i)
            Spoke(g2d, centre, static_cast<float>(i) * 360.0f / static_cast<float>(n), 0.6f * r, 0.9f * r, gridColor, 2,
                  0.1f);
    }
    if (reads.Bool(control, "outline", false))
        Ring(g2d, centre, k, r, std::clamp(1.5f * scale, 1.0f, 2.0f));
}

void BVRenderer::DrawRadar(BVControl& control, z::Graphics2D& g2d)
{
    const z::Rectangle<float> rect = Scaled(reads.Frame(control), scale);
    const float r = rect.w / 2;
    const glm::vec2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
    const z::ColorRGBA k = reads.Color(control, "color", z::ColorRGBA());
    // No box split: the box, grid and centre dot all belong to the still parts, and the box comes
    // first so the grid lies over it.
    if (DrawsStill())
    {
        DrawBox(control, g2d, 0.25f);
        const z::ColorRGBA gridColor = reads.Color(control, "gridColor", kTransparent);
        const int circles = reads.Int(control, "gridStepsX", 0);
        if (reads.Bool(control, "gridX", false) && circles > 0)
            g2d.StrokeCirclesShaded(centre, gridColor, r / static_cast<float>(circles), circles, 0.1f);
        const int spokes = reads.Int(control, "gridStepsY", 0);
        if (reads.Bool(control, "gridY", false) && spokes > 0)
            for (int i = 0; i < spokes; ++i)
                Spoke(g2d, centre, static_cast<float>(i) * 360.0f / static_cast<float>(spokes), 0.01f * r, 0.99f * r,
                      gridColor, 2, 0.1f);
        g2d.FillCircleShaded(centre, k, 2.0f);
    }
    if (!DrawsMoving())
        return;
    const int held = control.GetPointerCount();

    const float distance = Finite(control.GetValueFloat("x"));
    // Polar value: x is a fraction of the radius, y is in turns plus the orientation offset.
    // Example: EAST, x = 0.5, y = 0, r = 100 gives p = centre + (50, 0).
    const float turns = Finite(control.GetValueFloat("y")) + TurnOffset(reads.Int(control, "orientation", 0));
    const glm::vec2 p = centre + distance * r * glm::vec2{std::cos(2.0f * kPi * turns), std::sin(2.0f * kPi * turns)};
    if (reads.Bool(control, "lines", false) && Shows(reads.Int(control, "linesDisplay", 0), held))
    {
        g2d.DrawLineShaded(centre, p, k, 1, 1.0f);
        // A circle through the point, so the distance reads at any angle.
        Ring(g2d, centre, k, distance * r, 1.0f);
    }
    if (reads.Bool(control, "cursor", false) && Shows(reads.Int(control, "cursorDisplay", 0), held))
        g2d.FillCircleShaded(p, k, 0.025f * rect.w);
}

z::Rectangle<float> BVRenderer::ButtonInner(const z::Rectangle<float>& frame, float scale)
{
    // A frame narrower than both insets keeps the shape at its middle, not past its far side.
    const float px = std::min(Inset(scale), frame.w / 2);
    // Example: were Inset 4 pixels and the frame 6 pixels wide, px = min(4, 3) = 3, giving width 0
    // at the frame's middle.
    const float py = std::min(Inset(scale), frame.h / 2);
    return {frame.x + px, frame.y + py, frame.w - 2 * px, frame.h - 2 * py};
}

float BVRenderer::XYCursorSize(float w, float h, float scale)
{
    // 25 units scaled, but never larger than either side, and never negative. Example: a 200 x 20
    // frame at scale 1 gives 20.
    return std::min({w, h, std::max(0.0f, 25.0f * scale)});
}

glm::vec2 BVRenderer::RadioCellSize(float w, float h, int steps, int orientation, float scale)
{
    if (steps < 1)
        return {0.0f, 0.0f};
    // The frame shrinks by the inset on each side, and steps - 1 gaps of the same size come off
    // the stacking axis before dividing. Example with p = 2: w = 100, h = 30, steps 4, EAST gives
    // wi = 96, gaps 6, cells 22.5 x 26.
    const float p = Inset(scale);
    const float wi = std::max(w - 2 * p, 0.0f);
    const float hi = std::max(h - 2 * p, 0.0f);
    const float gaps = static_cast<float>(steps - 1) * p;
    if (orientation == z::Orientation::NORTH || orientation == z::Orientation::SOUTH)
        return {wi, (hi - gaps) / static_cast<float>(steps)};
    return {(wi - gaps) / static_cast<float>(steps), hi};
}

void BVRenderer::DrawRadio(BVControl& control, z::Graphics2D& g2d)
{
    // Which cells are lit moves with the value. Split, the outline is still: the cells then keep
    // clear of it.
    const z::Rectangle<float> r = Scaled(reads.Frame(control), scale);
    const z::ColorRGBA k = reads.Color(control, "color", z::ColorRGBA());
    const float cornerRadius = reads.Float(control, "cornerRadius", 0.0f);
    const int orientation = reads.Int(control, "orientation", 0);
    const int n = reads.Int(control, "steps", 0);

    // Cells go only with moving parts, since which ones are lit follows the value.
    if (n > 0 && DrawsMoving())
    {
        const int selected = control.GetValueInt("x");
        const bool meter = reads.Int(control, "radioType", 0) != 0;
        const bool background = reads.Bool(control, "background", false);
        const float p = Inset(scale);
        const glm::vec2 cell = RadioCellSize(r.w, r.h, n, orientation, scale);
        const bool stacked = orientation == z::Orientation::NORTH || orientation == z::Orientation::SOUTH;
        // EAST and SOUTH number cells from the left or top. Every other code, NORTH and WEST
        // included, numbers them from the far end, so index 0 sits at the right or bottom.
        const bool fromStart = orientation == z::Orientation::EAST || orientation == z::Orientation::SOUTH;
        for (int position = 0; position < n; ++position)
        {
            const int index = fromStart ? position : n - 1 - position;
            // A meter lights every index up to the selection; otherwise only the selected one is
            // lit. Example: meter, selected 2, n = 5 lights indices 0, 1 and 2. An out-of-range
            // selection lights none, or, in a meter, all.
            const bool lit = meter ? index <= selected : index == selected;
            // Unlit cells are drawn dimmed only when the background is on.
            if (!lit && !background)
                continue;
            // Each position moves one cell plus one gap along the stacking axis.
            const float at = static_cast<float>(position) * ((stacked ? cell.y : cell.x) + p);
            const z::Rectangle<float> rect = stacked ? z::Rectangle<float>{r.x + p, r.y + p + at, cell.x, cell.y}
                                                     : z::Rectangle<float>{r.x + p + at, r.y + p, cell.x, cell.y};
            if (HasArea(rect))
                DrawRect(g2d, rect, lit ? k : Dimmed(k, 0.25f), kTransparent, scale, cornerRadius,
                         BVOutlineStyle::FULL);
        }
    }
    // With parts ALL both tests pass, so the outline is drawn once. Split, it goes with whichever
    // part outlineStill names.
    if ((outlineStill ? DrawsStill() : DrawsMoving()) && reads.Bool(control, "outline", false))
        DrawRect(g2d, r, kTransparent, k, scale, cornerRadius, reads.Int(control, "outlineStyle", 0));
}

void BVRenderer::DrawContainer(BVControl& control, z::Graphics2D& g2d)
{
    // Children move: a container is drawn whole, with its moving parts.
    if (!DrawsMoving())
        return;
    const BVControlType::Type type = control.GetType();
    // Rebuilt before the children are read below, so this frame already draws the new layout.
    if (type == BVControlType::GRID && control.IsChanged())
        control.UpdateGrid();

    const z::Rectangle<float> frame = reads.Frame(control);
    const z::Rectangle<float> r = Scaled(frame, scale);
    const z::ColorRGBA k = reads.Color(control, "color", z::ColorRGBA());
    const float cornerRadius = reads.Float(control, "cornerRadius", 0.0f);
    // A GRID draws no background of its own.
    if (type != BVControlType::GRID && reads.Bool(control, "background", false))
        DrawRect(g2d, r, Dimmed(k, 0.25f), kTransparent, scale, cornerRadius, BVOutlineStyle::FULL);

    const ControlList& children = control.GetChildren();
    const int pages = static_cast<int>(children.size());
    const int page = type == BVControlType::PAGER ? control.GetCurrentPage() : 0;
    // The nested DrawControls calls store their own scale in scale. This copy keeps the
    // container's value for the tab bar and outline drawn after them.
    const float drawScale = scale;
    if (!children.empty())
    {
        // Children's frames are relative to the container. Their pixel offset is the container's
        // origin times the scale, and the clip in their own units is the container's size, so
        // children wholly outside it are skipped.
        const glm::vec2 offset{frame.x * drawScale, frame.y * drawScale};
        const z::Rectangle<float> clip{0.0f, 0.0f, frame.w, frame.h};
        if (type == BVControlType::GROUP)
        {
            // The scissor is the current translation plus the scaled frame, truncated to whole
            // pixels by the casts. Only GROUP clips; GRID and PAGER children may draw past the
            // frame.
            const glm::vec2 t = g2d.GetTranslation();
            ClipScope pixels(g2d, {static_cast<std::int32_t>(t.x + r.x), static_cast<std::int32_t>(t.y + r.y),
                                   static_cast<std::int32_t>(r.w), static_cast<std::int32_t>(r.h)});
            DrawControls(children, g2d, offset, clip, drawScale);
        }
        else if (type == BVControlType::GRID)
            DrawControls(children, g2d, offset, clip, drawScale);
        // The model keeps "page" in range; a page it does not hold is not drawn.
        else if (type == BVControlType::PAGER && page >= 0 && page < pages)
            DrawControls(std::span(children).subspan(static_cast<std::size_t>(page), 1), g2d, offset, clip, drawScale);
    }

    const int orientation = reads.Int(control, "orientation", 0);
    if (type == BVControlType::PAGER && pages > 0 && reads.Bool(control, "tabbar", false))
    {
        // t is the bar's thickness in pixels. The gap between tabs is 2 units rounded, at least 1
        // pixel.
        const float t = static_cast<float>(reads.Int(control, "tabbarSize", 0)) * drawScale;
        const float s = std::max(std::round(2.0f * drawScale), 1.0f);
        bool across = true;
        z::Rectangle<float> bar;
        switch (orientation)
        {
        case z::Orientation::NORTH:
            bar = {r.x, r.y, r.w, t};
            break;
        case z::Orientation::SOUTH:
            bar = {r.x, r.y + r.h - t, r.w, t};
            break;
        case z::Orientation::EAST:
            bar = {r.x + r.w - t, r.y, t, r.h};
            across = false;
            break;
        case z::Orientation::WEST:
            bar = {r.x, r.y, t, r.h};
            across = false;
            break;
        default:
            break;
        }
        // Any other orientation has no bar.
        const bool known = orientation >= z::Orientation::NORTH && orientation <= z::Orientation::WEST;
        if (known)
        {
            // Cut to the frame, so a bar thicker than the container stays inside it.
            bar = Intersect(bar, r);
            const float gaps = static_cast<float>(pages - 1) * s;
            // Example: a 300-pixel bar, 3 pages and a 2-pixel gap give (300 - 4) / 3 ≈ 98.7 pixels
            // per tab.
            const float tab = ((across ? bar.w : bar.h) - gaps) / static_cast<float>(pages);
            const bool labels = reads.Bool(control, "tabLabels", false) && !simplified;
            const int sizeOn = reads.Int(control, "textSizeOn", 0);
            const int sizeOff = reads.Int(control, "textSizeOff", 0);
            for (int position = 0; position < pages; ++position)
            {
                // Only WEST reverses the order, putting page 0 at the bottom of its bar.
                const int index = orientation == z::Orientation::WEST ? pages - 1 - position : position;
                const BVControl* pageControl = children[static_cast<std::size_t>(index)].get();
                // A null page takes no tab; its slot stays empty.
                if (!pageControl)
                    continue;
                const float at = static_cast<float>(position) * (tab + s);
                const z::Rectangle<float> rect = across ? z::Rectangle<float>{bar.x + at, bar.y, tab, bar.h}
                                                        : z::Rectangle<float>{bar.x, bar.y + at, bar.w, tab};
                const bool current = index == page;
                // Tab colours come from each page control itself, not from the pager.
                DrawRect(g2d, rect, reads.Color(*pageControl, current ? "tabColorOn" : "tabColorOff", kTransparent),
                         kTransparent, drawScale, cornerRadius, BVOutlineStyle::FULL);
                if (labels)
                    DrawTextInFrame(g2d, rect, pageControl->GetPropertyString("tabLabel", std::string()),
                                    current ? sizeOn : sizeOff, 0,
                                    reads.Color(*pageControl, current ? "textColorOn" : "textColorOff", kTransparent),
                                    drawScale, {2, 2}, across ? 0 : orientation, true, FontFor(0));
            }
        }
    }

    // Drawn last, over the children and the tab bar.
    if (reads.Bool(control, "outline", false))
        DrawRect(g2d, r, kTransparent, k, drawScale, cornerRadius, reads.Int(control, "outlineStyle", 0));
}
