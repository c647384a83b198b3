/*
 * Checks how GetPropertyColor reads each kind of property. A colour property is returned as
 * stored, and a float becomes a grey of that level with full alpha. A "parent." path is read on
 * the parent. A path above the root, or a missing key, returns the fallback. Text is read as
 * hexadecimal. GetColor reads the control's own colour property.
 */
#include "BVControl.h"

#include <gtest/gtest.h>

namespace
{

using Color = z::ColorRGBA;

TEST(BVControlColor, PropertyColorReadsConvertsAndResolves)
{
    const Color own(0.1f, 0.2f, 0.3f, 0.4f);
    const Color fallback(0.9f, 0.8f, 0.7f, 0.6f);
    Poco::AutoPtr<BVControl> group = new BVControl(BVControlType::GROUP, z::Rectangle<float>(0, 0, 100, 100), own);
    Poco::AutoPtr<BVControl> fader =
        new BVControl(BVControlType::FADER, z::Rectangle<float>(0, 0, 20, 80), Color(1, 0, 0, 1));
    group->AddChild(fader);
    fader->SetProperty("level", 0.5f);
    fader->SetProperty("word", std::string("not a colour"));

    struct Case
    {
        const char* key;
        Color expected;
    } cases[] = {
        {"color", Color(1, 0, 0, 1)}, {"level", Color(0.5f, 0.5f, 0.5f, 1)},
        {"parent.color", own},        {"parent.parent.color", fallback},
        {"missing", fallback},        {"word", Color()}, // text reads as hexadecimal: unreadable text is transparent
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(fader->GetPropertyColor(c.key, fallback), c.expected);
    }
    EXPECT_EQ(fader->GetColor(), Color(1, 0, 0, 1));
    // Once the property is removed, GetColor has nothing to read.
    fader->GetProperties().erase("color");
    EXPECT_EQ(fader->GetColor(), Color()) << "transparent when there is none";
}

}
