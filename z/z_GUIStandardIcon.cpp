/*
 * Draws a set of vector icons chosen by a type code, all built from the 2D drawing primitives in
 * the foreground colour. DrawContent works inside the frame less its insets. It takes stroke
 * widths from the shorter side m, so lines keep their weight in frames that are not square, and it
 * halves alpha when the view is disabled. Small lambdas are shared by the speakers, sound waves,
 * boxed signs and chevrons. The spinner reads the GUI clock on each draw, so it only moves as
 * often as the view is redrawn. A static factory makes the icon creatable as "standardIcon".
 */
#include "z_GUIStandardIcon.h"

#include "z_Factory.h"
#include "z_GUIClock.h"
#include "z_GUITheme.h"
#include "z_Graphics2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace z
{

namespace
{

class standardIconViewFactory : public FactoryBase<GUIView>
{
public:
    standardIconViewFactory() : FactoryBase<GUIView>("standardIcon", typeid(GUIStandardIcon)) {}

    GUIView* Create() override { return new GUIStandardIcon(); }
};

// Cap and join codes of the 2D drawing.
constexpr int kCapFlat = 0;
constexpr int kCapFeathered = 1;
constexpr int kCapRound = 2;
constexpr int kJoinMitre = 0;
constexpr int kJoinBevel = 1;
constexpr int kJoinRound = 2;

// One turn of the spinner's eight dots every 800 ms.
constexpr double kSpinnerTurnsPerMillisecond = 0.00125;

}

static standardIconViewFactory standardIconFactory;

// Starts as NONE, which draws nothing until a type is set.
GUIStandardIcon::GUIStandardIcon() : GUIStandardIcon(Type::NONE)
{
}

GUIStandardIcon::GUIStandardIcon(std::int32_t typeValue) : type(typeValue)
{
    foregroundColor = GUITheme::GetInstance()->GetColor("icon.color");
    // Transparent, so only the glyph shows.
    backgroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
}

GUIStandardIcon::~GUIStandardIcon() = default;

void GUIStandardIcon::DrawContent(Graphics2D& g)
{
    // Codes at or below NONE, or at or above COUNT, return before any drawing.
    if (type <= Type::NONE || type >= Type::COUNT)
        return;

    const float x = frame.x + insets.left;
    const float y = frame.y + insets.top;
    const float w = frame.w - insets.left - insets.right;
    const float h = frame.h - insets.top - insets.bottom;
    // The shorter side sets the stroke widths; for example a 20 by 10 area gives m 10, and a 0.1 *
    // m stroke is 1 unit.
    const float m = std::min(w, h);
    const float cx = x + w / 2.0f;
    const float cy = y + h / 2.0f;
    const Rectangle<float> area(x, y, w, h);
    ColorRGBA c = foregroundColor;
    if (!GetFlag(GUIViewFlag::ENABLED))
        c.a *= 0.5f;

    using P = glm::vec2;
    // Body and cone of the speakers, drawn after their waves.
    auto speaker = [&] {
        // The body is a third of the width and height, centred vertically. The cone's tip sits at
        // the left, at mid height, and its base stands at 0.45 of the width, from 0.16 to 0.84 of
        // the height.
        g.FillRect({x + 0.05f * w, y + 0.33f * h, 0.33f * w, 0.33f * h}, c);
        g.FillTriangle({x + 0.1f * w, y + 0.5f * h}, {x + 0.45f * w, y + 0.16f * h}, {x + 0.45f * w, y + h - 0.16f * h},
                       c);
    };
    // Waves of one unit whatever the size, largest first; radii follow the width alone.
    auto waves = [&](std::initializer_list<float> radii) {
        for (float r : radii)
            g.DrawArc({x + 0.5f * w, y + 0.5f * h}, c, true, r * w, 1.0f, 300.0f, 120.0f);
    };
    auto boxed = [&](bool vertical) {
        // The outline is 0.11 * m thick, and the bars stop 2t short of each side. For example, m
        // 20 gives t 2.2, so the bar starts 4.4 in and is w - 8.8 long.
        const float t = 0.11f * m;
        g.StrokeRect(area, c, t);
        g.FillRect({x + 2.0f * t, cy - t / 2.0f, w - 4.0f * t, t}, c);
        if (vertical)
            g.FillRect({cx - t / 2.0f, y + 2.0f * t, t, h - 4.0f * t}, c);
    };
    auto chevronVertical = [&](float d) {
        // The middle point sits at cy + d and the ends at cy - d, so a positive d points down and
        // a negative one, as CHEVRON_UP passes, points up.
        g.DrawPolylineStyled({P(x, cy - d), P(cx, cy + d), P(x + w, cy - d)}, c, kCapRound, kJoinRound, 0.04f * m);
    };
    auto chevronHorizontal = [&](float d) {
        // The tip sits at cx - d and the ends at cx + d, so a positive d points left.
        g.DrawPolylineStyled({P(cx + d, y), P(cx - d, cy), P(cx + d, y + h)}, c, kCapRound, kJoinRound, 0.04f * m);
    };

    switch (type)
    {
    case Type::SQUARE_OUTLINE:
        g.StrokeRect(area, c, 0.1f * m);
        break;
    case Type::SQUARE_FILLED:
        g.FillRect(area, c);
        break;
    case Type::CIRCLE_OUTLINE:
        g.StrokeCircle({cx, cy}, c, 0, 0, 0.5f * m, 0.1f * m);
        break;
    case Type::CIRCLE_FILLED:
        g.FillCircle({cx, cy}, c, 0, 0, 0.5f * m);
        break;
    case Type::PLUS:
    case Type::MINUS:
    {
        const float t = 0.1f * m;
        // PLUS and MINUS share the horizontal bar; only PLUS adds the vertical one.
        g.FillRect({x, cy - t / 2.0f, w, t}, c);
        if (type == Type::PLUS)
            g.FillRect({cx - t / 2.0f, y, t, h}, c);
        break;
    }
    case Type::CROSS:
        g.DrawLine({x, y}, {x + w, y + h}, c, kCapFeathered, 0.1f * m);
        g.DrawLine({x, y + h}, {x + w, y}, c, kCapFeathered, 0.1f * m);
        break;
    case Type::CHECK_MARK:
        // From the left middle, down to the bottom centre, then up to the top right.
        g.DrawPolylineJoint({x, cy}, {cx, y + h}, {x + w, y}, c, kCapFeathered, 0.1f * m, kCapFeathered, kJoinMitre);
        break;
    case Type::TRIANGLE_UP:
        // The frame's y grows downward: the up triangle has its apex at y and its base at y + h.
        g.FillTriangle({x, y + h}, {cx, y}, {x + w, y + h}, c);
        break;
    case Type::TRIANGLE_DOWN:
        g.FillTriangle({x, y}, {x + w, y}, {cx, y + h}, c);
        break;
    case Type::TRIANGLE_LEFT:
        g.FillTriangle({x, cy}, {x + w, y}, {x + w, y + h}, c);
        break;
    case Type::TRIANGLE_RIGHT:
        g.FillTriangle({x, y}, {x + w, cy}, {x, y + h}, c);
        break;
    case Type::BOXED_PLUS:
        boxed(true);
        break;
    case Type::BOXED_MINUS:
        boxed(false);
        break;
    case Type::REFRESH:
    {
        const float a = 0.1f * m;
        // For example, m 20 gives a 2 and r 6; the two arcs leave gaps where the arrowheads sit.
        const float r = 0.5f * m - 2.0f * a;
        g.DrawArc({cx, cy}, c, true, r, a / 2.0f, 220.0f, 130.0f);
        g.DrawArc({cx, cy}, c, true, r, a / 2.0f, 40.0f, 140.0f);
        // The right arrowhead has its base at cy - a/2 and its tip below; the left one mirrors it,
        // pointing up, so the arrows chase each other round.
        g.FillTriangle({cx + r - a / 4.0f, cy + a / 2.0f}, {cx + r - 5.0f * a / 4.0f, cy - a / 2.0f},
                       {cx + r + 3.0f * a / 4.0f, cy - a / 2.0f}, c);
        g.FillTriangle({cx - r + a / 4.0f, cy - a / 2.0f}, {cx - r - 3.0f * a / 4.0f, cy + a / 2.0f},
                       {cx - r + 5.0f * a / 4.0f, cy + a / 2.0f}, c);
        break;
    }
    case Type::SPEAKER:
        speaker();
        break;
    case Type::SPEAKER_LOW:
        // Each louder level adds one larger wave: 0.1, then 0.25, then 0.4 of the width.
        waves({0.1f});
        speaker();
        break;
    case Type::SPEAKER_MEDIUM:
        waves({0.25f, 0.1f});
        speaker();
        break;
    case Type::SPEAKER_HIGH:
        waves({0.4f, 0.25f, 0.1f});
        speaker();
        break;
    case Type::WARNING:
    {
        // The base line lies t above the bottom, so its round caps of width t stay inside the
        // area.
        const float t = 0.1f * m;
        // The outline ends one unit right of where it starts, so the round caps overlap there.
        g.DrawPolylineStyled({P(x, y + h - t), P(cx, y), P(x + w, y + h - t), P(x + 1.0f, y + h - t)}, c, kCapRound,
                             kJoinRound, t);
        // Exclamation stem at half thickness with the dot below it; for example m = h = 20 gives t
        // 2, a stem from 7 to 11.6 and a dot of radius 0.66 at 14.6.
        g.DrawLine({cx, y + 3.5f * t}, {cx, y + 3.5f * t + 0.23f * h}, c, kCapRound, 0.5f * t);
        g.FillCircle({cx, y + 4.8f * t + 0.25f * h}, c, 0, 0, 0.33f * t);
        break;
    }
    case Type::DOCUMENT:
    {
        const float lw = 0.04f * m;
        // The page is 0.7 of the width by 0.9 of the height, inset 0.15 and 0.05 of the frame.
        const float px = x + 0.15f * w, py = y + 0.05f * h, pw = 0.7f * w, ph = 0.9f * h;
        // One polyline runs from the top middle round the left, bottom and right sides up to a
        // third of the height, then diagonally back to the top middle and down to draw the folded
        // corner's inner edges.
        g.DrawPolylineStyled({P(px + pw / 2.0f, py), P(px, py), P(px, py + ph), P(px + pw, py + ph),
                              P(px + pw, py + 0.33f * ph), P(px + pw / 2.0f, py), P(px + pw / 2.0f, py + 0.33f * ph),
                              P(px + pw, py + 0.33f * ph)},
                             c, kCapFlat, kJoinBevel, lw);
        break;
    }
    case Type::FOLDER:
    {
        const float lw = 0.04f * m;
        const float q = 0.25f * h;
        // The body spans 0.25 to 0.75 of the height, and the tab rises 0.75 * q above it, less one
        // line width.
        const float fx = x + 0.05f * w, fw = 0.9f * w, fy = y + q, fh = h - 2.0f * q;
        const float tabTop = fy - 0.75f * q + lw;
        // The path passes (fx, fy) a second time and runs on to 0.4 of the width, so that corner
        // is drawn as a join.
        g.DrawPolylineStyled({P(fx, fy), P(fx, fy + fh), P(fx + fw, fy + fh), P(fx + fw, fy), P(fx + 0.4f * fw, fy),
                              P(fx + 0.2f * fw, tabTop), P(fx, tabTop), P(fx, fy), P(fx + 0.4f * fw, fy)},
                             c, kCapFlat, kJoinBevel, lw);
        break;
    }
    case Type::SPINNER:
    {
        const float ring = 0.35f * h;
        const float dot = 0.075f * h;
        // Phase in turns: one whole turn every 800 ms.
        const double phase = GUIClock::GetMilliseconds() * kSpinnerTurnsPerMillisecond;
        for (int i = 0; i < 8; ++i)
        {
            // Eight dots, 45 degrees apart on the ring.
            const double angle = i * std::numbers::pi / 4.0;
            const double shifted = phase - i / 8.0;
            // Brightness is 1 minus the fractional part of phase - i/8. For example, phase 2.25
            // lights dot 2 fully, dot 1 at 0.875 and dot 0 at 0.75, and leaves dot 3 dimmest at
            // 0.125. As the phase grows, the brightest dot moves to higher indices.
            const float brightness = static_cast<float>(1.0 - (shifted - std::floor(shifted)));
            ColorRGBA dotColor = c;
            dotColor.a *= brightness;
            g.FillCircle(
                {cx + ring * static_cast<float>(std::cos(angle)), cy + ring * static_cast<float>(std::sin(angle))},
                dotColor, 0, 0, dot * std::clamp(brightness + 0.25f, 0.5f, 1.0f));
        }
        break;
    }
    case Type::LOCK:
    {
        const float lw = 0.04f * m;
        const float lx = x + 0.15f * w, lwidth = 0.7f * w;
        // The body fills the lower half, from the middle down 0.5 * h, with a corner radius of 1.
        g.FillRoundedRect({lx, cy, lwidth, 0.5f * h}, c, 1.0f);
        // The shackle arc is centred 0.25 * h above the middle, with a radius of a third of the
        // body width.
        g.DrawArc({cx, cy - 0.25f * h}, c, true, 0.33f * lwidth, lw, 180.0f, 180.0f);
        // 0.25 is drawing units: it puts the legs under the middle of the shackle's band.
        const float k = 0.33f * lwidth - 0.25f;
        // The legs run from the arc's centre height down to the body's top edge, at half the line
        // width.
        g.DrawLine({cx - k, cy - 0.25f * h}, {cx - k, cy}, c, kCapFlat, 0.5f * lw);
        g.DrawLine({cx + k, cy - 0.25f * h}, {cx + k, cy}, c, kCapFlat, 0.5f * lw);
        break;
    }
    case Type::ROTATE_LEFT:
    {
        const float a = 0.1f * m, r = 0.3f * m;
        // Radius 0.3 * m with the arrowhead at the arc's left end, pointing down; ROTATE_RIGHT
        // puts it at the right end instead.
        g.DrawArc({cx, cy}, c, true, r, a / 2.0f, 180.0f, 270.0f);
        g.FillTriangle({cx - r + a / 4.0f, cy + a / 2.0f}, {cx - r - 3.0f * a / 4.0f, cy - a / 2.0f},
                       {cx - r + 5.0f * a / 4.0f, cy - a / 2.0f}, c);
        break;
    }
    case Type::ROTATE_RIGHT:
    {
        const float a = 0.1f * m, r = 0.3f * m;
        g.DrawArc({cx, cy}, c, true, r, a / 2.0f, 90.0f, 270.0f);
        g.FillTriangle({cx + r - a / 4.0f, cy + a / 2.0f}, {cx + r - 5.0f * a / 4.0f, cy - a / 2.0f},
                       {cx + r + 3.0f * a / 4.0f, cy - a / 2.0f}, c);
        break;
    }
    case Type::SEARCH:
    {
        const float a = 0.1f * m;
        // The lens is centred a third of the way in, with radius 0.33 * m; the handle runs
        // diagonally from 0.6 to 0.9 with round caps.
        g.StrokeCircle({x + 0.33f * w, y + 0.33f * h}, c, 0, 0, 0.33f * m, a);
        g.DrawLine({x + 0.6f * w, y + 0.6f * h}, {x + 0.9f * w, y + 0.9f * h}, c, kCapRound, a);
        break;
    }
    case Type::EYE:
    {
        const float s = 0.33f * m;
        // The pupil's radius is half of s, which is 0.165 * m; the outline ellipse is 2s tall.
        g.FillCircle({cx, cy}, c, 0, 0, 0.5f * s);
        // The outline spans the whole frame width, insets or not.
        g.StrokeEllipse({frame.x, cy - s, frame.w, 2.0f * s}, c, 0, 0, 0.05f * m);
        break;
    }
    case Type::MENU:
    {
        // Five equal bands with bars on the first, third and fifth; for example h 20 gives bars at
        // 0, 8 and 16, each 4 high.
        const float s = h / 5.0f;
        g.FillRect({x, y, w, s}, c);
        g.FillRect({x, y + 2.0f * s, w, s}, c);
        g.FillRect({x, y + 4.0f * s, w, s}, c);
        break;
    }
    case Type::LINES_LEFT:
    case Type::LINES_RIGHT:
    {
        // Bars of full, two-thirds and one-third width, left- or right-aligned; for example w 30
        // gives 30, 20 and 10, right-aligned starting at x, x + 10 and x + 20.
        const float s = h / 5.0f, col = w / 3.0f;
        const bool right = type == Type::LINES_RIGHT;
        g.FillRect({x, y, 3.0f * col, s}, c);
        g.FillRect({right ? x + col : x, y + 2.0f * s, 2.0f * col, s}, c);
        g.FillRect({right ? x + 2.0f * col : x, y + 4.0f * s, col, s}, c);
        break;
    }
    case Type::CHEVRON_DOWN:
        chevronVertical(0.2f * h);
        break;
    case Type::CHEVRON_UP:
        chevronVertical(-0.2f * h);
        break;
    case Type::CHEVRON_LEFT:
        chevronHorizontal(0.2f * h);
        break;
    case Type::CHEVRON_RIGHT:
        chevronHorizontal(-0.2f * h);
        break;
    // Any in-range code without a case here draws nothing.
    default:
        break;
    }
}

}
