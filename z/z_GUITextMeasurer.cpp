#include "z_GUITextMeasurer.h"

#include "z_Graphics2D.h"

namespace z
{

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
