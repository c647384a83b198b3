/*
 * The base measurer reports zero descender and line gap, and finds how many leading code points
 * fit a width by binary search over prefixes measured with the subclass's GetTextWidth.
 * Graphics2DTextMeasurer sends every query to the Graphics2D it references, including the fit
 * count, so that graphics object must outlive the measurer.
 */
#include "z_GUITextMeasurer.h"

#include "z_Graphics2D.h"
#include "z_Text.h"

namespace z
{

float GUITextMeasurer::GetFontDescender(int, int)
{
    return 0.0f;
}

float GUITextMeasurer::GetFontLineGap(int, int)
{
    return 0.0f;
}

std::size_t GUITextMeasurer::GetTextFitCount(int size, const std::string& text, int fontId, float maximumWidth)
{
    // The longest prefix whose width fits; prefix widths grow with the prefix.
    std::size_t low = 0;
    std::size_t high = static_cast<std::size_t>(UTF8Length(text));
    while (low < high)
    {
        // Rounding the midpoint up guarantees progress: with low 2 and high 3, middle is 3,
        // whereas rounding down would give 2 and, on a fit, loop forever.
        const std::size_t middle = low + (high - low + 1) / 2;
        const std::string prefix = UTF8Substring(text, 0, static_cast<std::int64_t>(middle));
        if (GetTextWidth(size, prefix, fontId) <= maximumWidth)
            low = middle;
        else
            high = middle - 1;
    }
    // Empty text returns 0 without measuring; a first code point wider than maximumWidth also
    // yields 0.
    return low;
}

float Graphics2DTextMeasurer::GetTextWidth(int size, const std::string& text, int fontId)
{
    return graphics.GetTextWidth(size, text, fontId);
}

std::size_t Graphics2DTextMeasurer::GetTextIndexAtX(int size, const std::string& text, int fontId, float x)
{
    return graphics.GetTextIndexAtX(size, text, fontId, x);
}

float Graphics2DTextMeasurer::GetFontLineHeight(int size, int fontId)
{
    return graphics.GetFontLineHeight(size, fontId);
}

float Graphics2DTextMeasurer::GetFontAscender(int size, int fontId)
{
    return graphics.GetFontAscender(size, fontId);
}

}

namespace z
{

float Graphics2DTextMeasurer::GetFontDescender(int size, int fontId)
{
    return graphics.GetFontDescender(size, fontId);
}

float Graphics2DTextMeasurer::GetFontLineGap(int size, int fontId)
{
    return graphics.GetFontLineGap(size, fontId);
}

std::size_t Graphics2DTextMeasurer::GetTextFitCount(int size, const std::string& text, int fontId, float maximumWidth)
{
    std::size_t count = 0;
    float width = 0.0f;
    bool limitReached = false;
    // Only the fitted code-point count is returned; the measured width and limit flag are
    // discarded.
    graphics.MeasureTextFit(size, text, count, width, limitReached, maximumWidth, 0, fontId);
    return count;
}

}
