/*
 * Pins the numbers and names of the GamePadInput values, which stored documents depend on. It also
 * checks the count and first and last numbers of the four GamePadSlot values. Reordering either
 * enumeration, or renaming an input, breaks these tests.
 */
#include "z_GamePadInput.h"
#include "z_GamePadSlot.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(GamePadInputTest, ValuesAndNamesFollowTheStoredOrder)
{
    // Documents store these numbers and names; START before SELECT, directions up, down, left, right.
    const struct
    {
        z::GamePadInput::Type type;
        int value;
        const char* name;
    } cases[] = {
        {z::GamePadInput::STICK_LEFT_X, 0, "STICK_LEFT_X"},
        {z::GamePadInput::STICK_LEFT_Y, 1, "STICK_LEFT_Y"},
        {z::GamePadInput::STICK_RIGHT_X, 2, "STICK_RIGHT_X"},
        {z::GamePadInput::STICK_RIGHT_Y, 3, "STICK_RIGHT_Y"},
        {z::GamePadInput::TRIGGER_LEFT, 4, "TRIGGER_LEFT"},
        {z::GamePadInput::TRIGGER_RIGHT, 5, "TRIGGER_RIGHT"},
        {z::GamePadInput::BUTTON_UP, 6, "BUTTON_UP"},
        {z::GamePadInput::BUTTON_DOWN, 7, "BUTTON_DOWN"},
        {z::GamePadInput::BUTTON_LEFT, 8, "BUTTON_LEFT"},
        {z::GamePadInput::BUTTON_RIGHT, 9, "BUTTON_RIGHT"},
        {z::GamePadInput::BUTTON_A, 10, "BUTTON_A"},
        {z::GamePadInput::BUTTON_B, 11, "BUTTON_B"},
        {z::GamePadInput::BUTTON_X, 12, "BUTTON_X"},
        {z::GamePadInput::BUTTON_Y, 13, "BUTTON_Y"},
        {z::GamePadInput::BUTTON_STICK_LEFT, 14, "BUTTON_STICK_LEFT"},
        {z::GamePadInput::BUTTON_STICK_RIGHT, 15, "BUTTON_STICK_RIGHT"},
        {z::GamePadInput::BUMPER_LEFT, 16, "BUMPER_LEFT"},
        {z::GamePadInput::BUMPER_RIGHT, 17, "BUMPER_RIGHT"},
        {z::GamePadInput::BUTTON_START, 18, "BUTTON_START"},
        {z::GamePadInput::BUTTON_SELECT, 19, "BUTTON_SELECT"},
        {z::GamePadInput::BUTTON_HOME, 20, "BUTTON_HOME"},
    };
    // Makes the table cover every input, so an input added without a row here fails rather than
    // going unchecked.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(z::GamePadInput::COUNT));
    for (const auto& c : cases)
    {
        EXPECT_EQ(static_cast<int>(c.type), c.value) << c.name;
        // GetName takes the plain number, the way a stored value would be read back.
        EXPECT_EQ(std::string(z::GamePadInput::GetName(c.value)), c.name);
    }
}

TEST(GamePadInputTest, ValuesOutsideTheTableHaveTheEmptyName)
{
    // Below the table, at COUNT itself (21) and far beyond, GetName gives an empty string rather
    // than reading outside its names.
    EXPECT_EQ(std::string(z::GamePadInput::GetName(-1)), "");
    EXPECT_EQ(std::string(z::GamePadInput::GetName(21)), "");
    EXPECT_EQ(std::string(z::GamePadInput::GetName(1000)), "");
}

TEST(GamePadSlotTest, FourSlotsNumberedFromZero)
{
    // Slots are numbered 0 to 3, matching the range the adapters and the back end accept.
    EXPECT_EQ(z::GamePadSlot::COUNT, 4);
    EXPECT_EQ(static_cast<int>(z::GamePadSlot::SLOT_1), 0);
    EXPECT_EQ(static_cast<int>(z::GamePadSlot::SLOT_4), 3);
}

}
