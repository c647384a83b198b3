#pragma once
#include "z_GUIMargins.h"
#include "z_GUIView.h"

#include <cstdint>

namespace z
{

// A view that draws one of the built-in vector icons in its foregroundColor (theme "icon.color")
// over a transparent background. Owners write type and insets directly; a change shows at the
// next draw and touches no layout. Nothing is cached between draws. Takes no input of its own;
// main thread only.
class GUIStandardIcon : public GUIView
{
public:
    // The icon numbers; COUNT is one past the last.
    enum Type : std::int32_t
    {
        NONE = 0,
        SQUARE_OUTLINE = 1,
        SQUARE_FILLED = 2,
        CIRCLE_OUTLINE = 3,
        CIRCLE_FILLED = 4,
        PLUS = 5,
        MINUS = 6,
        CROSS = 7,
        CHECK_MARK = 8,
        TRIANGLE_UP = 9,
        TRIANGLE_DOWN = 10,
        TRIANGLE_LEFT = 11,
        TRIANGLE_RIGHT = 12,
        BOXED_PLUS = 13,
        BOXED_MINUS = 14,
        REFRESH = 15,
        SPEAKER = 16,
        SPEAKER_LOW = 17,
        SPEAKER_MEDIUM = 18,
        SPEAKER_HIGH = 19,
        WARNING = 20,
        DOCUMENT = 21,
        FOLDER = 22,
        SPINNER = 23,
        LOCK = 24,
        ROTATE_LEFT = 25,
        ROTATE_RIGHT = 26,
        SEARCH = 27,
        EYE = 28,
        MENU = 29,
        LINES_LEFT = 30,
        LINES_RIGHT = 31,
        CHEVRON_DOWN = 32,
        CHEVRON_UP = 33,
        CHEVRON_LEFT = 34,
        CHEVRON_RIGHT = 35,
        COUNT = 36
    };

    // NONE, zero insets.
    GUIStandardIcon();
    explicit GUIStandardIcon(std::int32_t type);
    ~GUIStandardIcon() override;

    // The icon's shapes inside the frame less the insets, at half alpha while disabled. The
    // spinner takes its phase from the GUI clock.
    void DrawContent(Graphics2D& graphics) override;

    // A value outside 0..COUNT - 1 draws nothing.
    std::int32_t type = Type::NONE;
    GUIMargins insets;
};

}
