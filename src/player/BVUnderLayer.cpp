#include "BVUnderLayer.h"

#include "BVControl.h"
#include "BVControlReach.h"
#include "BVRenderer.h"

#include "z_Graphics2D.h"
#include "z_RenderContext.h"
#include "z_RenderState.h"
#include "z_Resources.h"
#include "z_Texture2D.h"
#include "z_TextureFormat.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace
{

// The pixels whose centres lie inside r, as inclusive index ranges: a shape shading up to an
// edge of r shades none beyond it, within BVShadedArea's slack.
// Empty when r has no size.
struct Pixels
{
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = -1.0f;
    float y1 = -1.0f;
};

Pixels PixelsOf(const z::Rectangle<float>& r)
{
    if (!(r.w > 0.0f) || !(r.h > 0.0f))
        return {};
    constexpr float kSnap = BVShadedArea::kSnap;
    return {std::floor(r.x - 0.5f - kSnap) + 1.0f, std::floor(r.y - 0.5f - kSnap) + 1.0f,
            std::ceil(r.x + r.w - 0.5f + kSnap) - 1.0f, std::ceil(r.y + r.h - 0.5f + kSnap) - 1.0f};
}

bool IsEmpty(const Pixels& p)
{
    return p.x1 < p.x0 || p.y1 < p.y0;
}

using PixelRect = z::Rectangle<std::int32_t>;

// The pixels as a rectangle of whole pixels; of no size when there are none.
PixelRect RectOf(const Pixels& p)
{
    if (IsEmpty(p))
        return {};
    return {std::int32_t(p.x0), std::int32_t(p.y0), std::int32_t(p.x1 - p.x0 + 1), std::int32_t(p.y1 - p.y0 + 1)};
}

bool HasArea(const PixelRect& r)
{
    return r.w > 0 && r.h > 0;
}

std::int64_t Area(const PixelRect& r)
{
    return HasArea(r) ? std::int64_t(r.w) * std::int64_t(r.h) : 0;
}

// Appends the pixels of a that b leaves, as up to four rectangles.
void AppendDifference(const PixelRect& a, const PixelRect& b, std::vector<PixelRect>& out)
{
    const PixelRect cut = z::Graphics2D::Intersection(a, b);
    if (!HasArea(cut))
    {
        out.push_back(a);
        return;
    }
    if (cut.y > a.y)
        out.push_back({a.x, a.y, a.w, cut.y - a.y});
    if (cut.y + cut.h < a.y + a.h)
        out.push_back({a.x, cut.y + cut.h, a.w, a.y + a.h - cut.y - cut.h});
    if (cut.x > a.x)
        out.push_back({a.x, cut.y, cut.x - a.x, cut.h});
    if (cut.x + cut.w < a.x + a.w)
        out.push_back({cut.x + cut.w, cut.y, a.x + a.w - cut.x - cut.w, cut.h});
}

// rects less every rectangle of holes, in place.
void Subtract(std::vector<PixelRect>& rects, std::span<const PixelRect> holes, std::vector<PixelRect>& scratch)
{
    for (const PixelRect& hole : holes)
    {
        scratch.clear();
        for (const PixelRect& r : rects)
            AppendDifference(r, hole, scratch);
        rects.swap(scratch);
    }
}

// Overlaps larger than this (controls over each other, not beside) are taken whole.
constexpr std::int64_t kMostLookedAt = 4096;

// The pixels of within whose centres both may shade, as the rectangle around them; within as it
// is where it is too large to look at each.
PixelRect Shared(const BVShadedArea& a, const BVShadedArea& b, const PixelRect& within)
{
    if (!HasArea(within) || Area(within) > kMostLookedAt)
        return within;
    std::int32_t x0 = within.x + within.w;
    std::int32_t y0 = within.y + within.h;
    std::int32_t x1 = within.x - 1;
    std::int32_t y1 = within.y - 1;
    for (std::int32_t y = within.y; y < within.y + within.h; ++y)
        for (std::int32_t x = within.x; x < within.x + within.w; ++x)
        {
            const float cx = float(x) + 0.5f;
            const float cy = float(y) + 0.5f;
            if (!a.Covers(cx, cy) || !b.Covers(cx, cy))
                continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    if (x1 < x0)
        return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Each piece drawn in order draws a control's still parts once more a frame: more go whole.
constexpr std::size_t kMaxInOrder = 8;

struct Drawn
{
    std::size_t index;
    std::array<BVControlReach::Option, 2> options;
    int optionCount;
    // What moves of it as it is drawn: all, unless split.
    BVShadedArea moving;
    PixelRect movingPixels;
    // All it may shade.
    BVShadedArea all;
    PixelRect allPixels;
};

// Whether area may shade a pixel of r.
bool Touches(const BVShadedArea& area, const PixelRect& pixels, const PixelRect& r)
{
    return HasArea(Shared(area, area, z::Graphics2D::Intersection(pixels, r)));
}
}

BVUnderLayer::BVUnderLayer()
{
    char id[40];
    std::snprintf(id, sizeof(id), "%016" PRIXPTR ".under.tmp", reinterpret_cast<std::uintptr_t>(this));
    textureId = id;
}

BVUnderLayer::~BVUnderLayer()
{
    delete texture;
    if (textureWidth > 0)
        z::Resources::GetInstance()->ReleaseResource(textureId);
}

void BVUnderLayer::Invalidate()
{
    state = State::INVALID;
}

std::size_t BVUnderLayer::ChooseSplit(std::span<const Poco::AutoPtr<BVControl>> controls, float scale,
                                      std::span<BVRenderer::Split> split, std::vector<PixelRect>* kept,
                                      std::span<BVRenderer::StillAreas> areas)
{
    if (kept != nullptr)
        kept->clear();
    std::fill(split.begin(), split.end(), BVRenderer::Split::WHOLE);
    for (BVRenderer::StillAreas& area : areas)
    {
        area.under.clear();
        area.inOrder.clear();
        area.atEnd.clear();
    }
    std::vector<Drawn> drawn;
    drawn.reserve(controls.size());
    for (std::size_t i = 0; i < controls.size() && i < split.size(); ++i)
    {
        const BVControl* control = controls[i].get();
        if (!control || !BVControlReach::IsDrawn(*control, scale))
            continue;
        bool bounded = true;
        const z::Rectangle<float> frame = control->GetFrame();
        const glm::vec2 origin = glm::vec2(frame.x, frame.y) * scale;
        const BVShadedArea all = BVControlReach::All(*control, origin, scale, bounded);
        // It may draw over any other: no order can be kept but the whole one.
        if (!bounded)
            return 0;
        const PixelRect allPixels = RectOf(PixelsOf(all.bounds));
        Drawn entry{i, {}, 0, all, allPixels, all, allPixels};
        entry.optionCount = BVControlReach::SplitOptions(*control, origin, scale, entry.options);
        drawn.push_back(entry);
    }
    // Kept still parts go under everything drawn after them. Where what moves before a control
    // (all of one drawn whole, the moving parts of a split one) may shade its still parts, they
    // are drawn in order instead, apart from the layer; a control is split only where those
    // pixels are at most half of its still parts' and in few pieces.
    std::vector<PixelRect> inOrder;
    std::vector<PixelRect> piece;
    std::vector<PixelRect> scratch;
    std::size_t count = 0;
    for (std::size_t j = 0; j < drawn.size(); ++j)
    {
        Drawn& later = drawn[j];
        for (int k = 0; k < later.optionCount; ++k)
        {
            const BVControlReach::Option& option = later.options[std::size_t(k)];
            const PixelRect still = RectOf(PixelsOf(option.still.bounds));
            if (!HasArea(still))
                continue;
            // The pixels shaded before, each counted once.
            inOrder.clear();
            std::int64_t area = 0;
            for (std::size_t i = 0; i < j && inOrder.size() <= kMaxInOrder; ++i)
            {
                const PixelRect meet =
                    Shared(drawn[i].moving, option.still, z::Graphics2D::Intersection(drawn[i].movingPixels, still));
                if (!HasArea(meet))
                    continue;
                piece.assign(1, meet);
                Subtract(piece, inOrder, scratch);
                for (const PixelRect& p : piece)
                    area += Area(p);
                inOrder.insert(inOrder.end(), piece.begin(), piece.end());
            }
            if (inOrder.size() > kMaxInOrder || 2 * area > Area(still))
                continue;
            split[later.index] = option.kind;
            later.moving = option.moving;
            later.movingPixels = RectOf(PixelsOf(option.moving.bounds));
            if (kept != nullptr)
                kept->push_back(still);
            if (later.index < areas.size() && !inOrder.empty())
            {
                BVRenderer::StillAreas& out = areas[later.index];
                out.inOrder = inOrder;
                out.under.assign(1, still);
                Subtract(out.under, inOrder, scratch);
            }
            ++count;
            break;
        }
    }
    // A piece neither the rest of its control nor anything drawn after it may shade goes after
    // everything, where the pieces share the batch of what moves instead of splitting it.
    for (std::size_t j = 0; j < drawn.size(); ++j)
    {
        const Drawn& later = drawn[j];
        if (later.index >= areas.size())
            continue;
        BVRenderer::StillAreas& out = areas[later.index];
        const auto last = std::stable_partition(out.inOrder.begin(), out.inOrder.end(), [&](const PixelRect& piece) {
            if (Touches(later.moving, later.movingPixels, piece))
                return true;
            for (std::size_t m = j + 1; m < drawn.size(); ++m)
                if (Touches(drawn[m].all, drawn[m].allPixels, piece))
                    return true;
            return false;
        });
        out.atEnd.assign(last, out.inOrder.end());
        out.inOrder.erase(last, out.inOrder.end());
    }
    return count;
}

BVUnderLayer::Moving BVUnderLayer::DrawUnder(z::Graphics2D& graphics, BVRenderer& renderer, const BVControl& root,
                                             const glm::vec2& offset, const z::ClearState& clear, float scale,
                                             bool flipV)
{
    inUse = false;
    const z::Rectangle<std::int32_t>& viewport = graphics.GetViewport();
    const Key now{&root, offset, clear, viewport, scale, flipV};
    if (!(now == key))
    {
        key = now;
        state = State::INVALID;
    }
    // The texture holds the window's pixels from its own origin.
    if (!copies || viewport.x != 0 || viewport.y != 0 || viewport.w <= 0 || viewport.h <= 0)
        return {};
    switch (state)
    {
    case State::INVALID:
        state = State::PENDING;
        return {};
    case State::PENDING:
        state = State::VALID;
        if (!Build(graphics, renderer, root))
            return {};
        break;
    case State::VALID:
        if (kept.empty())
            return {};
        if (!PutBack(graphics, flipV))
        {
            // Nothing was put down: this frame and the later ones draw in order.
            copies = false;
            kept.clear();
            return {};
        }
        break;
    }
    inUse = true;
    // The tree is the one built from: changing it changes more than values.
    const std::size_t n = std::min(split.size(), root.GetChildren().size());
    return {{split.data(), n}, {areas.data(), n}};
}

bool BVUnderLayer::Build(z::Graphics2D& graphics, BVRenderer& renderer, const BVControl& root)
{
    ++builds;
    const std::vector<Poco::AutoPtr<BVControl>>& children = root.GetChildren();
    split.resize(children.size());
    areas.resize(children.size());
    ChooseSplit(children, key.scale, split, &kept, areas);
    // The surface sits at the offset in the window, on whole pixels.
    const std::int32_t dx = std::int32_t(key.offset.x);
    const std::int32_t dy = std::int32_t(key.offset.y);
    for (BVRenderer::StillAreas& area : areas)
        for (std::vector<z::Rectangle<std::int32_t>>* rects : {&area.under, &area.inOrder, &area.atEnd})
            for (z::Rectangle<std::int32_t>& r : *rects)
                r = {r.x + dx, r.y + dy, r.w, r.h};
    z::RenderContext* context = z::RenderContext::GetCurrent();
    if (kept.empty() || context == nullptr)
    {
        kept.clear();
        return false;
    }
    EnsureTexture(key.viewport.w, key.viewport.h, context->CopiesFromTexture());
    graphics.Clear(key.clear);
    renderer.DrawControls(children, graphics, key.offset, z::Rectangle<float>(), key.scale, BVRenderer::Parts::STILL,
                          split, areas);
    // Drawn now, so that the copy holds them and what moves lands on them.
    graphics.Flush();
    const z::ScissorState& area = key.clear.scissor;
    if (!context->CopyToTexture(texture, {area.x, area.y, area.width, area.height}))
    {
        // This frame's moving parts still go over the still ones drawn; later frames draw in order.
        copies = false;
        kept.clear();
    }
    return true;
}

bool BVUnderLayer::PutBack(z::Graphics2D& graphics, bool flipV)
{
    const z::ScissorState& area = key.clear.scissor;
    graphics.Flush();
    z::RenderContext* context = z::RenderContext::GetCurrent();
    if (context == nullptr)
        return false;
    // Where the back end copies, the whole area: outside the kept parts the layer holds the clear.
    // Its rows are then the back end's own, which no quad can read.
    if (context->CopiesFromTexture())
        return context->CopyFromTexture(texture, {area.x, area.y, area.width, area.height});
    graphics.Clear(key.clear);
    // Nearest texels on whole pixels: a copy.
    texture->sampling.minFilter = z::TextureSampling::kNearest;
    texture->sampling.magFilter = z::TextureSampling::kNearest;
    const float w = static_cast<float>(textureWidth);
    const float h = static_cast<float>(textureHeight);
    const glm::vec2 t = graphics.GetTranslation();
    for (const z::Rectangle<std::int32_t>& part : kept)
    {
        // The parts are in the surface's pixels; the surface sits at the offset in the window.
        const std::int32_t left = std::max(part.x + std::int32_t(key.offset.x), area.x);
        const std::int32_t top = std::max(part.y + std::int32_t(key.offset.y), area.y);
        const std::int32_t right = std::min(part.x + part.w + std::int32_t(key.offset.x), area.x + area.width);
        const std::int32_t bottom = std::min(part.y + part.h + std::int32_t(key.offset.y), area.y + area.height);
        if (right <= left || bottom <= top)
            continue;
        const float x0 = static_cast<float>(left);
        const float x1 = static_cast<float>(right);
        const float y0 = static_cast<float>(top);
        const float y1 = static_cast<float>(bottom);
        // Where rows run bottom-up, the window's row y is the texture's row h - 1 - y.
        const float v0 = flipV ? (h - y0) / h : y0 / h;
        const float v1 = flipV ? (h - y1) / h : y1 / h;
        graphics.DrawImageCorners({x0 - t.x, y0 - t.y, x1 - x0, y1 - y0}, z::ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), texture,
                                  {x0 / w, v0}, {x1 / w, v0}, {x0 / w, v1}, {x1 / w, v1}, nullptr, true);
    }
    // Drawn now: what the moving parts draw ahead must land on it, not under it.
    graphics.Flush();
    return true;
}

void BVUnderLayer::EnsureTexture(int width, int height, bool copiedBack)
{
    // In the window's byte order where it is copied back, so that a software driver copies memory.
    const int format = copiedBack ? z::TextureFormat::BGRA8 : z::TextureFormat::RGBA8;
    if (textureWidth == width && textureHeight == height && textureFormat == format)
        return;
    z::Resources* resources = z::Resources::GetInstance();
    delete texture;
    texture = nullptr;
    if (textureWidth > 0)
        resources->ReleaseResource(textureId);
    resources->CreateTextureResource(textureId, 0, format, width, height, 4, 1, false, 0);
    texture = resources->GetTexture2D(textureId);
    textureWidth = width;
    textureHeight = height;
    textureFormat = format;
}
