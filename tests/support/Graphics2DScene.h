#pragma once
#include "z_Graphics2D.h"

#include <cstdio>

namespace quorbel::test
{

// One frame of a control surface: n controls, each a rounded rectangle filled and stroked, a
// circle and an 8-character label in the internal font, laid out in rows over the target. With
// clipPerControl each control pushes and pops its own clip; otherwise one clip holds the frame.
inline void DrawControlScene(z::Graphics2D& g, int n, bool clipPerControl)
{
    const z::Rectangle<std::int32_t> target = g.GetViewport();
    const int columns = target.w / 64 > 0 ? target.w / 64 : 1;
    const int rows = target.h / 40 > 0 ? target.h / 40 : 1;
    const z::ColorRGBA body{0.2f, 0.25f, 0.3f, 1.0f};
    const z::ColorRGBA edge{0.6f, 0.7f, 0.8f, 1.0f};
    const z::ColorRGBA lamp{0.9f, 0.4f, 0.1f, 1.0f};
    const z::ColorRGBA text{1.0f, 1.0f, 1.0f, 1.0f};
    g.Reset();
    if (!clipPerControl)
        g.PushClipRect(target);
    char label[16];
    for (int i = 0; i < n; ++i)
    {
        const float x = static_cast<float>((i % columns) * 64 + 2);
        const float y = static_cast<float>(((i / columns) % rows) * 40 + 2);
        const z::Rectangle<float> rect{x, y, 60.0f, 36.0f};
        if (clipPerControl)
            g.PushClipRect({static_cast<int>(x), static_cast<int>(y), 60, 36});
        g.FillRoundedRect(rect, body, 4.0f);
        g.StrokeRoundedRect(rect, edge, 1.0f, 4.0f);
        g.FillCircle({x + 10.0f, y + 10.0f}, lamp, 0, 0, 6.0f);
        std::snprintf(label, sizeof(label), "Ctl%05d", i % 100000);
        g.DrawText({x + 4.0f, y + 30.0f}, 12, text, label, 1, 0.0f, 0);
        if (clipPerControl)
            g.PopClipRect();
    }
    if (!clipPerControl)
        g.PopClipRect();
    g.Flush();
}

}
