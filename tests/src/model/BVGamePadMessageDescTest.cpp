/*
 * Tests the game pad message description: its field values when new, copying and assignment,
 * equality over each field, and the text that puts the input name and target key on either side of
 * an arrow. An unknown input leaves the name side empty.
 */
#include "BVGamePadMessageDesc.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(BVGamePadMessageDesc, NewDescription)
{
    const BVGamePadMessageDesc d;
    EXPECT_TRUE(d.enabled);
    // A new description has all four connection flags on.
    EXPECT_EQ(d.connections.ToString(), "1111");
    EXPECT_EQ(d.input, z::GamePadInput::BUTTON_A);
    EXPECT_EQ(d.conversion, BVProperty::FLOAT);
    EXPECT_EQ(d.scaleMin, 0.0f);
    EXPECT_EQ(d.scaleMax, 1.0f);
    EXPECT_EQ(d.targetType, BVMessagePartial::VALUE);
    EXPECT_TRUE(d.targetVar.empty());
}

TEST(BVGamePadMessageDesc, CopyAndEquality)
{
    BVGamePadMessageDesc source;
    source.connections = BVConnectionBits<4>::FromString("0010");
    source.input = z::GamePadInput::TRIGGER_LEFT;
    source.targetVar = "x";
    Poco::AutoPtr<BVGamePadMessageDesc> copy(new BVGamePadMessageDesc(source));
    // The copy starts with its own single reference, so it takes no count from the source.
    EXPECT_EQ(copy->GetReferenceCount(), 1);
    EXPECT_EQ(*copy, source);
    BVGamePadMessageDesc assigned;
    assigned = source;
    EXPECT_EQ(assigned, source);

    // Each change must make `!=` true and `==` false, so the two operators are checked to agree.
    auto differs = [&](auto change) {
        BVGamePadMessageDesc c(source);
        change(c);
        return c != source && !(c == source);
    };
    EXPECT_TRUE(differs([](BVGamePadMessageDesc& c) { c.enabled = false; }));
    EXPECT_TRUE(differs([](BVGamePadMessageDesc& c) { c.connections.Set(0, true); }));
    EXPECT_TRUE(differs([](BVGamePadMessageDesc& c) { c.input = z::GamePadInput::TRIGGER_RIGHT; }));
    EXPECT_TRUE(differs([](BVGamePadMessageDesc& c) { c.conversion = BVProperty::INTEGER; }));
    EXPECT_TRUE(differs([](BVGamePadMessageDesc& c) { c.scaleMin = -1.0f; }));
    // A NaN scale end makes the copy differ, since floats are compared as floats and NaN equals
    // nothing.
    EXPECT_TRUE(differs([](BVGamePadMessageDesc& c) { c.scaleMax = std::nanf(""); }));
    EXPECT_TRUE(differs([](BVGamePadMessageDesc& c) { c.targetType = BVMessagePartial::PROPERTY; }));
    EXPECT_TRUE(differs([](BVGamePadMessageDesc& c) { c.targetVar = "y"; }));
}

TEST(BVGamePadMessageDesc, Text)
{
    BVGamePadMessageDesc d;
    EXPECT_EQ(d.GetText(), "BUTTON_A → ");
    d.input = z::GamePadInput::BUTTON_SELECT;
    EXPECT_EQ(d.GetText(), "BUTTON_SELECT → ");
    d.input = z::GamePadInput::STICK_LEFT_X;
    d.targetVar = "frame.x";
    EXPECT_EQ(d.GetText(), "STICK_LEFT_X → frame.x");
    d.targetVar.clear();
    // Inputs outside the known range, above or below it, have no name, so only the arrow remains.
    for (int unknown : {21, -1})
    {
        d.input = static_cast<z::GamePadInput::Type>(unknown);
        EXPECT_EQ(d.GetText(), " → ") << unknown;
    }
}

}
