// The text operations of Graphics2D: measuring, layout into glyph quads and drawing, with the
// inline ESC ... ESC commands (italic, size, colour).
#include "z_Graphics2D.h"

#include "z_Buffer.h"
#include "z_Graphics2DResources.h"
#include "z_Log.h"

#include <Poco/Format.h>
#include <Poco/NumberParser.h>

#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace z
{

namespace
{

// Measures, lays out and draws UTF-8 text through the glyph atlas held by Graphics2D's resources.
// The measuring calls walk the string with WalkMeasured, skipping ESC-delimited markup. LayoutText
// parses those markup commands (italic toggle, size change, colour) and appends four vertices per
// glyph, turned in quarter turns, to a caller's vector. The drawing calls lay out into the shared
// textScratch vector, and PutQuads then copies the quads into the locked vertex and index buffers
// in parts and queues batches. Glyph lookups run under FlushBeforeAtlasClear, and LookUp reports
// any emptying of the atlas so that layout can start over once.
constexpr unsigned ESC = 0x1B;
// tan(10°): the slant of italic glyphs.
constexpr float ITALIC_SLANT = 0.17633049f;

using ConstIterator = std::string::const_iterator;

// While alive, an emptying of the glyph atlas first flushes what this renderer has queued:
// the queued quads still point at the old glyphs, whose texels are intact until the atlas
// is written again.
class FlushBeforeAtlasClear
{
public:
    // Installs a handler that flushes g and keeps the handler it replaces, so the destructor can
    // put it back; nested guards therefore restore in reverse order.
    FlushBeforeAtlasClear(Graphics2DResources* resources, Graphics2D* g) : resources(resources)
    {
        previous = resources->SetBeforeClearHandler([g] { g->Flush(); });
    }
    // Restores the earlier handler, so the flush hook lasts exactly as long as this object's
    // scope.
    ~FlushBeforeAtlasClear() { resources->SetBeforeClearHandler(std::move(previous)); }
    // Copying is deleted because two copies would both restore the same previous handler.
    FlushBeforeAtlasClear(const FlushBeforeAtlasClear&) = delete;
    FlushBeforeAtlasClear& operator=(const FlushBeforeAtlasClear&) = delete;

private:
    Graphics2DResources* resources;
    // The handler that was installed before this one; it is moved back on destruction.
    Graphics2DResources::ClearHandler previous;
};

// The glyph with fallbacks. When the lookup filled the atlas (which then was emptied), it is
// asked once more, since now there is room; cleared tells the caller that earlier glyphs of
// this call went stale.
const Graphics2DGlyph* LookUp(const Graphics2D& g, Graphics2DFont* font, int pixelSize, unsigned codePoint,
                              bool& cleared)
{
    Graphics2DResources* resources = g.GetResources();
    // The generation is read before and after the lookup: a change means GetGlyph emptied the
    // atlas.
    const std::uint64_t generation = resources->GetGlyphCacheGeneration();
    const Graphics2DGlyph* glyph = g.GetGlyph(font, pixelSize, codePoint);
    if (resources->GetGlyphCacheGeneration() != generation)
    {
        // LookUp sets cleared but never resets it, so it stays true for the rest of the caller's
        // walk.
        cleared = true;
        // A second lookup goes into the fresh atlas. If that lookup empties the atlas again, the
        // glyph is given up as null rather than retried forever.
        const std::uint64_t again = resources->GetGlyphCacheGeneration();
        glyph = g.GetGlyph(font, pixelSize, codePoint);
        // Filled again at once: the glyph alone does not fit beside what the lookup placed.
        if (resources->GetGlyphCacheGeneration() != again)
            glyph = nullptr;
    }
    return glyph;
}

// Walks a string's glyphs as the measuring operations see them: markup spans skipped, an
// unclosed span hiding the rest. visit(glyph or null, code points passed before it) returns
// false to stop. Throws utf8::exception for invalid UTF-8, when it gets there.
template <typename Visit>
void WalkMeasured(const Graphics2D& g, Graphics2DFont* font, int pixelSize, const std::string& text, Visit&& visit)
{
    // inMarkup flips on every ESC, so text after an odd ESC is skipped until the next one. With an
    // unclosed span, everything after the last ESC stays hidden.
    bool inMarkup = false;
    // cleared is collected but not acted on here, because each glyph is handed to visit at once.
    bool cleared = false;
    // passed counts code points, not bytes, and grows after each visit; for "aé" the visits get 0
    // and 1.
    std::size_t passed = 0;
    for (ConstIterator it = text.begin(); it != text.end(); ++passed)
    {
        // utf8::next advances it and throws on an invalid sequence, so visits for earlier code
        // points have already run when it throws.
        const unsigned codePoint = utf8::next(it, text.end());
        if (codePoint == ESC)
        {
            inMarkup = !inMarkup;
            // ESC itself is visited as a null glyph so that callers working with indices still
            // count it.
            if (!visit(nullptr, passed))
                return;
            continue;
        }
        // Glyphs inside markup are never looked up. A failed lookup also reaches visit as null.
        const Graphics2DGlyph* glyph = inMarkup ? nullptr : LookUp(g, font, pixelSize, codePoint, cleared);
        if (!visit(glyph, passed))
            return;
    }
}

}

// ---- Pixel sizes ----

namespace
{

// The pixel size of a logical size, clamped to what fonts can serve (logged when a logger is given).
int TextPixelSize(Poco::Logger* logger, const char* operation, int size, float contentScale)
{
    // Logical size times contentScale: size 12 at scale 1.5 gives 18.0, which is in range and
    // truncates to 18.
    const float scaled = static_cast<float>(size) * contentScale;
    int pixelSize = 0;
    // The negated test also catches NaN, which fails every comparison and so becomes
    // MIN_PIXEL_SIZE. The upper bound is MAX+1, so a value such as MAX+0.5 falls to the else
    // branch and truncates to MAX.
    if (!(scaled >= static_cast<float>(Graphics2DResources::MIN_PIXEL_SIZE)))
        pixelSize = Graphics2DResources::MIN_PIXEL_SIZE;
    else if (scaled >= static_cast<float>(Graphics2DResources::MAX_PIXEL_SIZE + 1))
        pixelSize = Graphics2DResources::MAX_PIXEL_SIZE;
    else
        return static_cast<int>(scaled);
    // Only clamped sizes reach this point. information() checks the log level before the message
    // is formatted.
    if (logger != nullptr && logger->information())
        logger->information(
            Poco::format("%s: font size %d clamped to %d pixels", std::string(operation), size, pixelSize));
    return pixelSize;
}

}

// ---- Measuring ----

float Graphics2D::GetTextWidth(int size, const std::string& text, int fontId)
{
    Graphics2DFont* font = resources->GetFont(fontId);
    // An unknown font id or empty text measures zero before any pixel size is computed, so no
    // clamp is logged.
    if (text.empty() || font == nullptr)
        return 0.0f;
    const int pixelSize = TextPixelSize(&logger, "GetTextWidth", size, contentScale);
    // s turns pixel advances back into logical units: at contentScale 2, an advance of 20 px
    // counts as 10.
    const float s = 1.0f / contentScale;
    // The guard lives until return and so covers every lookup of the walk.
    FlushBeforeAtlasClear flushFirst(resources, this);
    float width = 0.0f;
    try
    {
        WalkMeasured(*this, font, pixelSize, text, [&](const Graphics2DGlyph* glyph, std::size_t) {
            if (glyph != nullptr)
                width += glyph->advanceX * s;
            return true;
        });
    }
    catch (const utf8::exception&)
    {
        // Invalid UTF-8 gives zero, not the partial width reached so far.
        return 0.0f;
    }
    return width;
}

// Returns the code-point index a caret at x falls on. A glyph counts as passed once x goes beyond
// 49% of its advance.
std::size_t Graphics2D::GetTextIndexAtX(int size, const std::string& text, int fontId, float x)
{
    Graphics2DFont* font = resources->GetFont(fontId);
    // An x at or left of zero maps to index 0.
    if (text.empty() || font == nullptr || x <= 0.0f)
        return 0;
    const int pixelSize = TextPixelSize(&logger, "GetTextIndexAtX", size, contentScale);
    const float s = 1.0f / contentScale;
    FlushBeforeAtlasClear flushFirst(resources, this);
    float width = 0.0f;
    std::size_t count = 0;
    try
    {
        WalkMeasured(*this, font, pixelSize, text, [&](const Graphics2DGlyph* glyph, std::size_t passed) {
            // Provisionally counts everything up to and including this code point, so ESCs, markup
            // and missing glyphs are stepped over. If the walk never stops, count ends as the
            // total number of code points.
            count = passed + 1;
            if (glyph == nullptr)
                return true;
            const float advance = glyph->advanceX * s;
            // Example: with width 10 and advance 8, any x up to 13.92 returns the index before
            // this glyph, while x 14 moves past it.
            if (x <= width + 0.49f * advance)
            {
                count = passed;
                return false;
            }
            width += advance;
            return true;
        });
    }
    catch (const utf8::exception&)
    {
        // Invalid UTF-8 returns 0.
        return 0;
    }
    return count;
}

// Gives the count and width of the leading glyphs that fit in maximumWidth under the chosen mode;
// limitReached tells whether the limit stopped the walk.
void Graphics2D::MeasureTextFit(int size, const std::string& text, std::size_t& count, float& width, bool& limitReached,
                                float maximumWidth, int mode, int fontId)
{
    // The outputs are reset first, so the early return leaves them zeroed.
    count = 0;
    width = 0.0f;
    limitReached = false;
    Graphics2DFont* font = resources->GetFont(fontId);
    if (text.empty() || font == nullptr)
        return;
    const int pixelSize = TextPixelSize(&logger, "MeasureTextFit", size, contentScale);
    const float s = 1.0f / contentScale;
    FlushBeforeAtlasClear flushFirst(resources, this);
    try
    {
        WalkMeasured(*this, font, pixelSize, text, [&](const Graphics2DGlyph* glyph, std::size_t) {
            // Only visible glyphs are counted: ESCs, markup and missing glyphs never increase
            // count.
            if (glyph == nullptr)
                return true;
            const float w = width;
            const float next = w + glyph->advanceX * s;
            switch (mode)
            {
            // Mode 0 keeps only glyphs that end within maximumWidth; a glyph ending exactly on it
            // is kept.
            case 0:
                if (next > maximumWidth)
                {
                    limitReached = true;
                    return false;
                }
                break;
            // Mode 1 also takes the glyph that reaches or crosses the limit, so the width may
            // exceed maximumWidth.
            case 1:
                if (next >= maximumWidth)
                {
                    ++count;
                    width = next;
                    limitReached = true;
                    return false;
                }
                break;
            // Mode 2 takes the crossing glyph only if more of it lies inside than outside. With w
            // 90 and next 100, a limit of 96 keeps it (6 > 4), while a limit of 94 drops it (4 > 6
            // is false).
            case 2:
                if (next >= maximumWidth)
                {
                    if (maximumWidth - w > next - maximumWidth)
                    {
                        ++count;
                        width = next;
                    }
                    limitReached = true;
                    return false;
                }
                break;
            // Any other mode counts nothing and walks to the end, leaving count and width at zero
            // and limitReached false.
            default:
                return true;
            }
            ++count;
            width = next;
            return true;
        });
    }
    catch (const utf8::exception&)
    {
        // The outputs stay as far as the walk got.
    }
}

// ---- Layout ----

void Graphics2D::LayoutText(std::vector<Vertex>& vertices, float& width, int size, const ColorRGBA& color,
                            const std::string& text, float maximumWidth, int fontId, int rotation)
{
    // Validates the whole string before anything is laid out: throws utf8::exception.
    const std::size_t codePoints = static_cast<std::size_t>(utf8::distance(text.begin(), text.end()));
    // Validated empty text returns before width is assigned, leaving the caller's value.
    if (codePoints == 0)
        return;
    Graphics2DFont* font = resources->GetFont(fontId);
    if (font == nullptr)
        return;
    // startColor is also what a bare 'c' command restores.
    const Color8 startColor = ToBytes(color);
    const int basePixelSize = TextPixelSize(&logger, "LayoutText", size, contentScale);
    const float s = 1.0f / contentScale;

    // One draw's worth at most: a huge string must not reserve memory it cannot draw at once.
    const std::size_t wanted = std::min<std::size_t>(4 * codePoints, bufferVertices);
    // A 10-code-point string wants 40 vertices, but never more than bufferVertices. Reserving only
    // when short lets a reused vector keep its capacity.
    if (vertices.capacity() < wanted)
        vertices.reserve(wanted);

    FlushBeforeAtlasClear flushFirst(resources, this);
    // firstVertex lets a relayout drop only this call's vertices and keep whatever the caller had
    // appended before.
    const std::size_t firstVertex = vertices.size();
    // relaid limits relayout to once: on the second pass, an emptying of the atlas no longer stops
    // the pass.
    bool relaid = false;
    for (;;)
    {
        // Each pass resets pen, width, size, style and colour, so the second pass starts exactly
        // as the first did.
        width = 0.0f;
        float px = 0.0f;
        float py = 0.0f;
        int pixelSize = basePixelSize;
        bool italic = false;
        Color8 current = startColor;
        bool cleared = false;

        ConstIterator it = text.begin();
        while (it != text.end())
        {
            const unsigned codePoint = utf8::next(it, text.end());
            if (codePoint == ESC)
            {
                // The command is gathered from the code points up to the closing ESC, keeping only
                // the low byte of each.
                std::string command;
                bool closed = false;
                while (it != text.end())
                {
                    const unsigned c = utf8::next(it, text.end());
                    if (c == ESC)
                    {
                        closed = true;
                        break;
                    }
                    command.push_back(static_cast<char>(c & 0xFF));
                }
                // An unclosed command ends the layout, matching how measurement hides the rest of
                // an unclosed span.
                if (!closed)
                    break;
                // An empty ESC pair has no effect.
                if (command.empty())
                    continue;
                switch (command[0])
                {
                // 'i' toggles italic for the glyphs that follow.
                case 'i':
                    italic = !italic;
                    break;
                // A bare 's' returns to the base size. 's' followed by a number adds that number
                // to the current size, so successive changes accumulate.
                case 's':
                    if (command.size() == 1)
                        pixelSize = basePixelSize;
                    else if (int delta = 0; Poco::NumberParser::tryParse(command.substr(1), delta, ','))
                    {
                        // Summed in 64 bits, so a delta near the int limits cannot overflow before
                        // the clamp. Current 20 with "s4" gives 24, and "s-4" gives 16.
                        const std::int64_t wantedSize = std::int64_t(pixelSize) + delta;
                        pixelSize = static_cast<int>(std::clamp<std::int64_t>(
                            wantedSize, Graphics2DResources::MIN_PIXEL_SIZE, Graphics2DResources::MAX_PIXEL_SIZE));
                        if (pixelSize != wantedSize)
                            LogInformation(logger, "LayoutText: font size %Ld clamped to %d pixels",
                                           static_cast<Poco::Int64>(wantedSize), pixelSize);
                    }
                    break;
                // A bare 'c' restores the start colour. 'c' followed by exactly eight characters
                // is read by ColorRGBA::FromHexString, and any other length is ignored.
                case 'c':
                    if (command.size() == 1)
                        current = startColor;
                    else if (command.size() == 9)
                        current = ToBytes(ColorRGBA::FromHexString(command.substr(1)));
                    break;
                // Unknown commands are consumed without effect.
                default:
                    break;
                }
                continue;
            }

            // cleared accumulates over the pass. On the first pass, any emptying stops the pass so
            // that it can restart.
            const Graphics2DGlyph* glyph = LookUp(*this, font, pixelSize, codePoint, cleared);
            if (cleared && !relaid)
                break; // the quads so far point at emptied atlas space: lay out again
            // A missing glyph adds no quad and no width.
            if (glyph == nullptr)
                continue;
            // The italic shift d moves only the top two vertices and grows with glyph height: 20
            // rows at scale 1 shift the top by about 3.53.
            const float d = italic ? static_cast<float>(glyph->rows) * ITALIC_SLANT * s : 0.0f;
            const float newWidth = width + glyph->advanceX * s;
            // A positive maximumWidth stops layout at the first glyph whose advance would cross
            // it; zero or a negative value means no limit.
            if (maximumWidth > 0.0f && newWidth > maximumWidth)
                break;
            width = newWidth;

            // Offsets of the glyph box from the pen in logical units: L and LW are the left and
            // right edges, T is the height above the baseline and RT the depth below it.
            const float L = static_cast<float>(glyph->left) * s;
            const float T = static_cast<float>(glyph->top) * s;
            const float LW = static_cast<float>(glyph->left + glyph->width) * s;
            const float RT = static_cast<float>(glyph->rows - glyph->top) * s;
            const float uL = glyph->uLeft;
            const float uR = glyph->uRight;
            const float vT = glyph->vTop;
            const float vB = glyph->vBottom;
            const float ax = glyph->advanceX * s;
            const float ay = glyph->advanceY * s;
            auto put = [&](float x, float y, float u, float v) {
                vertices.push_back({x, y, current.r, current.g, current.b, current.a, u, v});
            };
            // rotation counts quarter turns. In each case, vertices 0 and 3 are opposite corners,
            // as the triangles 0-1-2 and 2-1-3 written by PutQuads require.
            switch (rotation)
            {
            // Upright layout: the pen moves right by the advance.
            case 0:
                put(px + L + d, py - T, uL, vT);
                put(px + LW + d, py - T, uR, vT);
                put(px + L, py + RT, uL, vB);
                put(px + LW, py + RT, uR, vB);
                px += ax;
                py += ay;
                break;
            // The axes are swapped: the glyph's horizontal extent runs along +y, and the pen
            // advances downward.
            case 1:
                put(px + T, py + L + d, uL, vT);
                put(px - RT, py + L, uL, vB);
                put(px + T, py + LW + d, uR, vT);
                put(px - RT, py + LW, uR, vB);
                px += ay;
                py += ax;
                break;
            // Mirrors case 0 through the pen, so the text runs leftward and upside down.
            case 2:
                put(px - L - d, py + T, uL, vT);
                put(px - LW - d, py + T, uR, vT);
                put(px - L, py - RT, uL, vB);
                put(px - LW, py - RT, uR, vB);
                px -= ax;
                py -= ay;
                break;
            // Mirrors case 1, so the pen advances upward.
            case 3:
                put(px - T, py - L - d, uL, vT);
                put(px + RT, py - L, uL, vB);
                put(px - T, py - LW - d, uR, vT);
                put(px + RT, py - LW, uR, vB);
                px -= ay;
                py -= ax;
                break;
            // An unknown rotation still emits four zeroed vertices, keeping the four-per-glyph
            // count that callers divide by.
            default:
                for (int i = 0; i < 4; ++i)
                    put(0.0f, 0.0f, 0.0f, 0.0f);
                break;
            }
        }
        // The layout is finished unless an emptying interrupted the first pass.
        if (!cleared || relaid)
            return;
        // The atlas was emptied (after a flush of what was queued) while this string was laid
        // out: once more from the start, into the emptied atlas.
        relaid = true;
        // Drops the first pass's vertices; the flush guard has already sent what was queued.
        vertices.resize(firstVertex);
    }
}

// ---- Drawing ----

void Graphics2D::PutQuads(const std::vector<Vertex>& quads, float ox, float oy, const Color8* replacement,
                          bool skipLeftOfClip, float clipTestX)
{
    // Trailing vertices short of a full quad are ignored.
    const std::size_t total = quads.size() / 4;
    if (total == 0)
        return;
    // The most quads that fit into empty buffers (a flush comes when a capacity would be reached).
    // Tiny capacities still take one quad per part: the buffers themselves always hold it.
    const std::uint32_t vertexRoom = std::min(std::max(vertexCapacity, 1u), bufferVertices) - 1;
    // Like vertexRoom, this is the capacity clamped to between 1 and bufferIndices, minus one:
    // 1000 indices give 999.
    const std::uint32_t indexRoom = std::min(std::max(indexCapacity, 1u), bufferIndices) - 1;
    // vertexRoom 1023 and indexRoom 1535 give min(255, 255) = 255 quads per part. At least one
    // quad is taken even when both rooms are tiny.
    const std::size_t perDraw = std::max<std::size_t>(1, std::min(vertexRoom / 4, indexRoom / 6));
    const float clipX = static_cast<float>(clip.x);
    std::size_t parts = 0;
    for (std::size_t first = 0; first < total; first += perDraw, ++parts)
    {
        const std::size_t n = std::min(perDraw, total - first);
        // Room for the whole part is requested before locking, even though quads may be skipped
        // below.
        MakeRoom(static_cast<std::uint32_t>(4 * n), static_cast<std::uint32_t>(6 * n));
        Vertex* v = LockVertices();
        std::uint16_t* index = LockIndices();
        std::uint32_t written = 0;
        for (std::size_t q = first; q < first + n; ++q)
        {
            const Vertex* quad = &quads[4 * q];
            // With skipLeftOfClip, a quad is dropped when vertex 1 (top right in upright layout),
            // shifted by clipTestX, lies left of the clip's left edge. written counts only the
            // kept quads.
            if (skipLeftOfClip && clipX > quad[1].x + clipTestX)
                continue;
            // base is the buffer's current vertexCount plus what this part has written, so the
            // indices address the vertices just copied.
            const std::uint32_t base = vertexCount + 4 * written;
            for (int k = 0; k < 4; ++k)
            {
                Vertex out = quad[k];
                out.x += ox;
                out.y += oy;
                if (replacement != nullptr)
                {
                    out.r = replacement->r;
                    out.g = replacement->g;
                    out.b = replacement->b;
                    out.a = replacement->a;
                }
                v[4 * written + k] = out;
            }
            // Indices are 16-bit. The two triangles 0-1-2 and 2-1-3 share the diagonal from vertex
            // 1 to vertex 2.
            const std::uint16_t b = static_cast<std::uint16_t>(base);
            std::uint16_t* i = index + 6 * written;
            i[0] = b;
            i[1] = static_cast<std::uint16_t>(b + 1);
            i[2] = static_cast<std::uint16_t>(b + 2);
            i[3] = static_cast<std::uint16_t>(b + 2);
            i[4] = static_cast<std::uint16_t>(b + 1);
            i[5] = static_cast<std::uint16_t>(b + 3);
            ++written;
        }
        // The buffers are unlocked even when every quad was skipped; only a part with written
        // quads is queued.
        UnlockBuffers();
        if (written > 0)
            QueueBatch(4 * written, 6 * written, defaultTexture, nullptr);
    }
    // parts counts loop iterations, including parts whose quads were all skipped.
    if (parts > 1)
        LogInformation(logger, "Text of %z glyphs drawn in %z parts", total, parts);
}

// Lays out and draws at a rounded position. The return value is the number of glyphs laid out,
// counted before clipping drops any.
int Graphics2D::DrawText(const glm::vec2& position, int size, const ColorRGBA& color, const std::string& text,
                         int fontId, float maximumWidth, int rotation)
{
    // textScratch is shared by the drawing calls; clearing it makes LayoutText append from index
    // zero.
    textScratch.clear();
    float width = 0.0f;
    LayoutText(textScratch, width, size, color, text, maximumWidth, fontId, rotation);
    const std::size_t n = textScratch.size() / 4;
    if (n == 0)
        return 0;
    // Position plus translation is rounded to whole pixels.
    const float ox = std::round(position.x + translation.x);
    const float oy = std::round(position.y + translation.y);
    // Clip skipping applies only to upright text. Passing ox as clipTestX makes the test compare
    // each quad's placed right edge with the clip.
    PutQuads(textScratch, ox, oy, nullptr, rotation == 0 && clipEnabled, ox);
    return static_cast<int>(n);
}

// Draws the same layout twice: once in shadowColor at shadowOffset, then in its own colours.
int Graphics2D::DrawTextWithShadow(const glm::vec2& position, int size, const ColorRGBA& color, const std::string& text,
                                   int fontId, float maximumWidth, int rotation, const glm::vec2& shadowOffset,
                                   const ColorRGBA& shadowColor)
{
    textScratch.clear();
    float width = 0.0f;
    LayoutText(textScratch, width, size, color, text, maximumWidth, fontId, rotation);
    const std::size_t n = textScratch.size() / 4;
    if (n == 0)
        return 0;
    const float ox = std::round(position.x + translation.x);
    const float oy = std::round(position.y + translation.y);
    // The clip test uses the unshifted ox for both passes, so shadow quads are dropped exactly
    // when their text quads are.
    const bool skip = rotation == 0 && clipEnabled;
    const Color8 shadow = ToBytes(shadowColor);
    // The shadow goes first so that the text covers it.
    PutQuads(textScratch, ox + shadowOffset.x, oy + shadowOffset.y, &shadow, skip, ox);
    PutQuads(textScratch, ox, oy, nullptr, skip, ox);
    return static_cast<int>(n);
}

namespace
{

// The baseline origin of text of width tw laid out in a w x h rectangle at (x, y), by rotation
// and alignment; asc and lh are the font's ascender and line height.
glm::vec2 AlignInRect(float x, float y, float w, float h, float tw, float asc, float lh, int rotation, int alignH,
                      int alignV)
{
    // The corner is rounded here and the result again at the end, so halves from centring still
    // land on whole pixels.
    x = std::round(x);
    y = std::round(y);
    // Alignment code 2 means centre or middle and code 3 means end or bottom; any other value
    // keeps the start.
    const bool centre = alignH == 2;
    const bool end = alignH == 3;
    const bool middle = alignV == 2;
    const bool bottom = alignV == 3;
    switch (rotation)
    {
    case 0:
        // Upright: the baseline lies one ascender below the top edge, so y 10 with asc 12 puts it
        // at 22.
        y += asc;
        if (centre)
            x += (w - tw) / 2.0f;
        else if (end)
            x += w - tw;
        if (middle)
            y += (h - lh) / 2.0f;
        else if (bottom)
            y += h - lh;
        break;
    // The text runs down with its top facing the right edge, so the ascender is measured inward
    // from x + w.
    case 1:
        x += w - asc;
        if (centre)
            y += (h - tw) / 2.0f;
        else if (end)
            y += h - tw;
        if (middle)
            x -= (w - lh) / 2.0f;
        else if (bottom)
            x -= w - lh;
        break;
    // Starts from the bottom-right corner and aligns back toward the left and the top.
    case 2:
        x += w;
        y += h - asc;
        if (centre)
            x -= (w - tw) / 2.0f;
        else if (end)
            x -= w - tw;
        if (middle)
            y -= (h - lh) / 2.0f;
        else if (bottom)
            y -= h - lh;
        break;
    // Starts from the bottom-left corner, with the ascender measured inward from the left edge.
    case 3:
        x += asc;
        y += h;
        if (centre)
            y -= (h - tw) / 2.0f;
        else if (end)
            y -= h - tw;
        if (middle)
            x += (w - lh) / 2.0f;
        else if (bottom)
            x += w - lh;
        break;
    // An unknown rotation only rounds the corner.
    default:
        break;
    }
    return {std::round(x), std::round(y)};
}

}

namespace
{

// Lays the text out into scratch for a rectangle and gives the offset of its origin; false when
// the rectangle is culled or nothing is laid out.
bool LayoutInRect(Graphics2D& g, std::vector<Graphics2D::Vertex>& scratch, const Rectangle<float>& rect, int size,
                  const ColorRGBA& color, int alignH, int alignV, const std::string& text, int fontId, int rotation,
                  glm::vec2& origin)
{
    const glm::vec2 t = g.GetTranslation();
    // Culls when the translated rectangle does not overlap the clip; rectangles that only touch at
    // an edge count as not overlapping.
    if (g.IsClipEnabled())
    {
        const Rectangle<float> c(static_cast<float>(g.GetClipRect().x), static_cast<float>(g.GetClipRect().y),
                                 static_cast<float>(g.GetClipRect().w), static_cast<float>(g.GetClipRect().h));
        const float x = rect.x + t.x;
        const float y = rect.y + t.y;
        if (x >= c.x + c.w || c.x >= x + rect.w || y >= c.y + c.h || c.y >= y + rect.h)
            return false;
    }
    scratch.clear();
    float width = 0.0f;
    // Laid out with no width limit, so width is the full text width used for alignment.
    g.LayoutText(scratch, width, size, color, text, 0.0f, fontId, rotation);
    if (scratch.empty())
        return false;
    const float s = 1.0f / g.GetContentScale();
    Graphics2DResources* resources = g.GetResources();
    // The layout has logged any clamp already.
    const int pixelSize = TextPixelSize(nullptr, "DrawTextInRect", size, g.GetContentScale());
    const Graphics2DFontSize* metrics = resources->GetSizeMetrics(resources->GetFont(fontId), pixelSize);
    // Without metrics, asc and lh are zero, so the text aligns as if the font had no height.
    const float asc = metrics != nullptr ? metrics->ascender * s : 0.0f;
    const float lh = metrics != nullptr ? metrics->lineHeight * s : 0.0f;
    origin = AlignInRect(rect.x + t.x, rect.y + t.y, rect.w, rect.h, width, asc, lh, rotation, alignH, alignV);
    return true;
}

}

// Nothing is skipped against the clip: LayoutInRect has already culled whole rectangles.
void Graphics2D::DrawTextInRect(const Rectangle<float>& rect, int size, const ColorRGBA& color, int alignH, int alignV,
                                const std::string& text, int fontId, int rotation)
{
    glm::vec2 origin;
    if (LayoutInRect(*this, textScratch, rect, size, color, alignH, alignV, text, fontId, rotation, origin))
        PutQuads(textScratch, origin.x, origin.y, nullptr, false, origin.x);
}

// Draws the shadow at the offset origin first, then the text at the origin itself.
void Graphics2D::DrawTextInRectWithShadow(const Rectangle<float>& rect, int size, const ColorRGBA& color, int alignH,
                                          int alignV, const std::string& text, int fontId, int rotation,
                                          const glm::vec2& shadowOffset, const ColorRGBA& shadowColor)
{
    glm::vec2 origin;
    if (!LayoutInRect(*this, textScratch, rect, size, color, alignH, alignV, text, fontId, rotation, origin))
        return;
    const Color8 shadow = ToBytes(shadowColor);
    PutQuads(textScratch, origin.x + shadowOffset.x, origin.y + shadowOffset.y, &shadow, false, origin.x);
    PutQuads(textScratch, origin.x, origin.y, nullptr, false, origin.x);
}

}
