// Feeds arbitrary bytes as one line of text, with its inline ESC ... ESC commands, to every
// text operation of Graphics2D on the recording back end, with a small glyph atlas that keeps
// filling up, with clips on the scissor or cut into the geometry (where text waits for the shapes
// after it, and large opaque fills may go ahead of it); checks what the layout promises about
// its quads and widths, and that each flush draws every index it queued exactly once.
#include "z_Graphics2D.h"
#include "z_Graphics2DResources.h"
#include "z_Resources.h"

#include "RecordingRenderDevice.h"

#include <Poco/Logger.h>

#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct Setup
{
    Setup()
    {
        Poco::Logger::root().setLevel(Poco::Message::PRIO_FATAL);
        for (const char* name : {"z", "z.Graphics2D", "z.Graphics2DResources", "z.Resources"})
            Poco::Logger::get(name).setLevel(Poco::Message::PRIO_FATAL);
        device = quorbel::test::MakeRecordingDevice("FUZZTEXT", {}, 128);
        context.reset(device->CreateRenderContext({}));
        g = std::make_unique<z::Graphics2D>(800, 600, 16384, 65536);
        // A fallback that has glyphs the internal font lacks.
        const int fallback =
            z::Graphics2DResources::GetInstance()->OpenFontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
        z::Graphics2D::fallbackFonts = {fallback};
    }

    quorbel::test::RecordingRenderDevice* device = nullptr;
    std::unique_ptr<z::RenderContext> context;
    std::unique_ptr<z::Graphics2D> g;
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    if (size < 4)
        return 0;
    // Four bytes of parameters, then the text.
    const int fontSize = data[0] < 250 ? data[0] % 48 : (data[0] - 250) * 100000;
    const int rotation = static_cast<int>(data[1] % 6);
    const float maximumWidth = static_cast<float>(data[2]) * 4.0f - 100.0f;
    const int mode = data[3] % 4;
    const bool inGeometry = (data[3] & 4) != 0;
    // Sent on to the device mid-way, with text held back and fills gone ahead.
    const bool submit = (data[3] & 8) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    z::Graphics2D& g = *setup.g;
    auto* context = static_cast<quorbel::test::RecordingRenderContext*>(setup.context.get());

    g.SetClipInGeometry(inGeometry);
    const bool valid = utf8::is_valid(text.begin(), text.end());
    const float width = g.GetTextWidth(fontSize, text, 1);
    Check(std::isfinite(width) && width >= 0.0f);
    Check(valid || width == 0.0f);
    const std::size_t index = g.GetTextIndexAtX(fontSize, text, 1, maximumWidth);
    std::size_t count = 0;
    float fitWidth = 0.0f;
    bool limit = false;
    g.MeasureTextFit(fontSize, text, count, fitWidth, limit, maximumWidth, mode, 1);

    std::vector<z::Graphics2D::Vertex> vertices;
    float laidWidth = 0.0f;
    try
    {
        g.LayoutText(vertices, laidWidth, fontSize, {1, 1, 1, 1}, text, maximumWidth, 1, rotation);
        Check(valid);
        const std::size_t codePoints = static_cast<std::size_t>(utf8::distance(text.begin(), text.end()));
        Check(vertices.size() % 4 == 0 && vertices.size() / 4 <= codePoints);
        Check(index <= codePoints);
        Check(maximumWidth <= 0.0f || laidWidth <= maximumWidth);
        const int drawn = g.DrawTextWithShadow({10.5f, 20.5f}, fontSize, {1, 1, 1, 1}, text, 1, maximumWidth, rotation,
                                               {1, 1}, {0, 0, 0, 1});
        Check(drawn >= 0 && static_cast<std::size_t>(drawn) <= codePoints);
        g.FillRect({0, 10, 300, 70}, {0.2f, 0.3f, 0.4f, 1.0f});
        if (submit)
        {
            g.Submit();
            Check(g.GetVertexCount() == 0 && g.GetIndexCount() == 0);
        }
        // A shape over the text's start: text held back is drawn before it.
        g.FillRect({0, 0, 60, 30}, {0, 0, 0, 0.5f});
        g.PushClipRectAbsolute({50, 0, 300, 300});
        g.DrawTextInRect({0, 0, 200, 40}, fontSize, {1, 1, 1, 1}, data[1] % 4, data[2] % 4, text, 1, rotation);
        g.PopClipRect();
        g.FillRect({40, 20, 200, 100}, {0.4f, 0.3f, 0.2f, 1.0f});
    }
    catch (const utf8::exception&)
    {
        Check(!valid);
    }
    Check(g.GetVertexCount() < g.GetVertexCapacity() && g.GetIndexCount() < g.GetIndexCapacity());
    g.Flush();
    // A flush's draws, in whatever order, cover its indices once: sorted, they follow each other.
    std::vector<std::pair<int, int>> runs;
    std::uint64_t drawnBytes = 0;
    for (const auto& draw : context->draws)
    {
        Check(draw.count > 0);
        runs.emplace_back(draw.first, draw.count);
        drawnBytes += std::uint64_t(draw.count) * sizeof(std::uint16_t);
        Check(drawnBytes <= draw.indexBytes);
        if (drawnBytes < draw.indexBytes)
            continue;
        std::sort(runs.begin(), runs.end());
        int end = 0;
        for (const auto& [first, count] : runs)
        {
            Check(first == end);
            end = first + count;
        }
        runs.clear();
        drawnBytes = 0;
    }
    Check(runs.empty());
    const auto& journal = *setup.device->journal;
    Check((std::find(journal.begin(), journal.end(), "submit") != journal.end()) == (submit && valid));
    g.SetClipInGeometry(false);
    g.Reset();
    context->draws.clear();
    context->uploads.clear();
    setup.device->journal->clear();
    return 0;
}
