#pragma once
#include "z_GUIMargins.h"
#include "z_GUIView.h"

#include <string>

namespace z
{

// A single line of UTF-8 text in one font and size, aligned inside the frame, optionally
// rotated, clipped when it overflows and drawn with a soft shadow. Text metrics are measured at
// the first draw after a change and cached; with fitWidth the label sets its own width to the
// text's. Owned by its parent like every view; main thread only.
class GUILabel : public GUIView
{
public:
    // Text colour from the theme's "label.text", background from "label.background".
    GUILabel(const std::string& text, int fontSize, const GUIAlignment& textAlignment);
    // Empty text, the default font size, start and centre alignment.
    GUILabel();
    explicit GUILabel(const std::string& text);
    ~GUILabel() override;

    // ---- View operations ----

    void DrawContent(Graphics2D& graphics) override;
    // Rescales the insets and the font size (truncated) with the view.
    void SetScale(float newScale) override;

    // ---- Text and font (a change is measured at the next draw) ----

    const std::string& GetText() const { return text; }
    void SetText(const std::string& value);
    int GetFontId() const { return fontId; }
    void SetFontId(int value);
    int GetFontSize() const { return fontSize; }
    void SetFontSize(int value);

    // The metrics of the last measurement (0 before the first).
    float GetLineHeight() const { return lineHeight; }
    float GetTextWidth() const { return textWidth; }

    // ---- Options, read at the next draw ----

    // 1 start, 2 centre, 3 end on each axis.
    GUIAlignment textAlignment{1, 2};
    // 0 horizontal; 1 to 3 the rotated modes of the text drawing.
    int rotation = 0;
    // Between the frame and the text rectangle.
    GUIMargins insets{0.0f, 0.0f, 2.0f, 2.0f};
    // Width = left inset + text width + right inset, set at the draw after a text or font change.
    bool fitWidth = false;
    bool clip = true;
    bool textShadow = false;
    ColorRGBA shadowColor{0.0f, 0.0f, 0.0f, 0.11f};

private:
    void MarkPending();

    bool measurePending = true;
    bool widthPending = true;
    float lineHeight = 0.0f;
    float textWidth = 0.0f;
    int fontSize;
    int fontId;
    std::string text;
};

}
