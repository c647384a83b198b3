#pragma once
#include <cstddef>
#include <string>

namespace z
{

class Graphics2D;

// What the text views need to lay text out: advance widths, the character boundary nearest to
// an x, and the font's vertical metrics. z::Graphics2D serves it (Graphics2DTextMeasurer); tests
// plug in a fixed-advance measurer so layout runs headless. Main thread only.
class GUITextMeasurer
{
public:
    virtual ~GUITextMeasurer() = default;
    virtual float GetTextWidth(int size, const std::string& text, int fontId) = 0;
    // The number of code points before x (a character counts once x is past most of it).
    virtual std::size_t GetTextIndexAtX(int size, const std::string& text, int fontId, float x) = 0;
    virtual float GetFontLineHeight(int size, int fontId) = 0;
    virtual float GetFontAscender(int size, int fontId) = 0;
    // Below the baseline, negative as the font gives it.
    virtual float GetFontDescender(int size, int fontId);
    virtual float GetFontLineGap(int size, int fontId);
    // The number of whole code points from the start whose advances fit into maximumWidth.
    virtual std::size_t GetTextFitCount(int size, const std::string& text, int fontId, float maximumWidth);
};

// The measurer of a z::Graphics2D, which it does not own.
class Graphics2DTextMeasurer : public GUITextMeasurer
{
public:
    explicit Graphics2DTextMeasurer(Graphics2D& graphics) : graphics(graphics) {}
    float GetTextWidth(int size, const std::string& text, int fontId) override;
    std::size_t GetTextIndexAtX(int size, const std::string& text, int fontId, float x) override;
    float GetFontLineHeight(int size, int fontId) override;
    float GetFontAscender(int size, int fontId) override;
    float GetFontDescender(int size, int fontId) override;
    float GetFontLineGap(int size, int fontId) override;
    std::size_t GetTextFitCount(int size, const std::string& text, int fontId, float maximumWidth) override;

private:
    Graphics2D& graphics;
};

}
