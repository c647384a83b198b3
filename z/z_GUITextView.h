#pragma once
#include "z_Color.h"
#include "z_GUIMargins.h"
#include "z_GUITextArea.h"
#include "z_GUIView.h"
#include "z_Rectangle.h"

#include <glm/vec2.hpp>

#include <string>
#include <utility>
#include <vector>

namespace z
{

class GUITextMeasurer;
class Graphics2D;

// A static multi-line text: wrapped to its text rectangle (the frame less the padding) or not,
// in one of four rotations, aligned on both axes, clipped when it overflows, optionally with a
// drop shadow. No caret, selection, scrolling or input. Metrics and line flow are computed
// lazily by the next draw; the player reuses one instance for every text it draws, configuring
// it before each draw. Owned by its parent like every view; main thread only.
class GUITextView : public GUIView
{
public:
    // Background "textArea.background", text colour "textArea.text", the GUI's default font.
    GUITextView();
    ~GUITextView() override;

    // ---- View operations ----

    // Text rectangle from frame and padding; a change asks for a re-flow.
    void OnLayout() override;
    // Re-flows when needed, then draws the lines.
    void DrawContent(Graphics2D& graphics) override;
    // Scales the padding and the pixel font size (truncated) with the view.
    void SetScale(float newScale) override;

    // ---- Text ----

    // Tabs expand to stops every 4 columns; split at line feeds (a trailing one adds no line).
    void SetText(const std::string& text);
    // Every line with a line break after each one that is not wrapped.
    std::string GetText() const;
    // Never empty.
    const std::vector<GUITextLine>& GetLines() const { return lines; }

    // ---- Font and layout (a change takes effect at the next draw) ----

    void SetFont(int value);
    int GetFont() const { return fontId; }
    // Points; stored as floor(points * scale) pixels.
    void SetFontSize(int points);
    int GetFontSize() const { return fontSize; }
    void SetWordWrap(bool value);
    bool GetWordWrap() const { return wordWrap; }
    // 0 normal, 1 a quarter turn clockwise, 2 upside down, 3 a quarter turn counter-clockwise.
    void SetOrientation(int value);
    int GetOrientation() const { return orientation; }
    void SetPadding(float top, float bottom, float left, float right);
    const GUIMargins& GetPadding() const { return padding; }
    // Extra space added to every line step.
    void SetLineSpacing(float value);
    float GetLineSpacing() const { return lineSpacing; }
    // In the parent's coordinates; the next OnLayout recomputes it from frame and padding.
    void SetTextRect(const Rectangle<float>& value);
    const Rectangle<float>& GetTextRect() const { return textRect; }
    void SetContentSize(float width, float height);
    // Size of the laid-out text, written by the re-flow.
    glm::vec2 GetContentSize() const { return contentSize; }

    // ---- Measuring (what the draw does first; callable headless with any measurer) ----

    // Line height, step, ascent and descent at the current font; asks for a re-flow.
    void UpdateFontMetrics(GUITextMeasurer& measurer);
    void UpdateFontMetrics(Graphics2D& graphics);
    // Recomputes the metrics and the line flow when they are out of date.
    void Reflow(GUITextMeasurer& measurer);
    // Rebuilds the lines wrapped to width (pixels along the reading direction).
    void WrapLines(GUITextMeasurer& measurer, float width);
    // Rebuilds the lines as one per paragraph.
    void UnwrapLines(GUITextMeasurer& measurer);
    // Null: the drawing's own measurer. Not owned.
    void SetMeasurer(GUITextMeasurer* value) { measurer = value; }

    float GetLineHeight() const { return lineHeight; }
    float GetLineStep() const { return lineStep; }
    float GetAscent() const { return ascent; }
    float GetDescent() const { return descent; }
    bool IsFontDirty() const { return fontDirty; }
    bool IsLayoutDirty() const { return layoutDirty; }

    // ---- Drawing options, read at every draw (no re-flow needed) ----

    ColorRGBA textColor;
    // Along the reading direction: 1 start, 2 centre, 3 end.
    int alignH = 1;
    // The block across the reading direction: 1 start, 2 centre, 3 end.
    int alignV = 1;
    // Clip to the text rectangle when the text overflows it, and skip lines outside it.
    bool clip = true;
    bool shadow = false;
    glm::vec2 shadowOffset{1.0f, 1.0f};
    ColorRGBA shadowColor{0.0f, 0.0f, 0.0f, 1.0f};

private:
    bool IsVertical() const { return orientation == 1 || orientation == 3; }
    // Lines joined back into the paragraphs they were set as, into the first entries of
    // paragraphs; returns how many.
    std::size_t CollectParagraphs();
    void DrawLines(Graphics2D& graphics, GUITextMeasurer& measurer);

    std::vector<GUITextLine> lines;
    // Storage of setting and flowing text, kept so that text of a similar size set or flowed
    // again allocates nothing: entries past the used ones keep their capacity.
    std::vector<GUITextLine> flowed;
    std::vector<std::string> paragraphs;
    // The wrap's tokens as (first byte, bytes) of the paragraph, and the one being measured.
    std::vector<std::pair<std::size_t, std::size_t>> tokens;
    std::string token;
    std::string sanitised;
    std::string expanded;
    std::string current;
    Rectangle<float> textRect;
    GUIMargins padding{4.0f, 4.0f, 4.0f, 4.0f};
    glm::vec2 contentSize{0.0f, 0.0f};
    int orientation = 0;
    bool wordWrap = true;
    bool fontDirty = true;
    bool layoutDirty = true;
    int fontId;
    int fontSize;
    float lineHeight = 0.0f;
    float lineStep = 0.0f;
    float descent = 0.0f;
    float ascent = 0.0f;
    float lineSpacing = 0.0f;
    GUITextMeasurer* measurer = nullptr;
};

}
