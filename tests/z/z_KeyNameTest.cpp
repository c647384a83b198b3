/*
 * Tests the key naming helpers. GetKeyName names function keys and printable keys under a private
 * X server with GLFW. GetKeyFromName scans a substituted layout in ascending key code order,
 * falling back to its second argument when nothing matches. GetModifierText joins modifier bit
 * names with "|".
 */
#include "z_KeyName.h"

#include "KeyLayoutTestSupport.h"
#include "PrivateXServer.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

using quorbel::test::ScopedKeyLayout;

TEST(KeyName, NamesFunctionKeysAndPrintableKeysOfTheCurrentLayout)
{
    quorbel::test::RequirePrivateXServer();
    ASSERT_EQ(GLFW_TRUE, glfwInit());
    EXPECT_EQ("F1", z::GetKeyName(290));
    EXPECT_EQ("F25", z::GetKeyName(314));
    // Codes just outside F1 (290) to F25 (314) have no name.
    EXPECT_EQ("", z::GetKeyName(289));
    EXPECT_EQ("", z::GetKeyName(315));
    EXPECT_EQ("z", z::GetKeyName(GLFW_KEY_Z));
    // The real scan over the default layout.
    EXPECT_EQ(GLFW_KEY_Z, z::GetKeyFromName("Z", -1));
    EXPECT_EQ(GLFW_KEY_A, z::GetKeyFromName("a", -1));
    EXPECT_EQ(GLFW_KEY_SPACE, z::GetKeyFromName("", -1));
    glfwTerminate();
}

TEST(KeyName, KeyFromNameScansTheLayoutInOrder)
{
    struct Case
    {
        const char* what;
        std::map<int, std::string> layout;
        std::string name;
        int expected;
    };
    // 77 is the fallback returned when no key matches. Only ASCII letters are lowered before
    // comparing, so a non-ASCII capital never matches its lowercase form.
    const Case cases[] = {
        {"z on the key called Y", {{GLFW_KEY_Y, "z"}, {GLFW_KEY_Z, "y"}}, "Z", GLFW_KEY_Y},
        {"z on its own key", {{GLFW_KEY_Y, "y"}, {GLFW_KEY_Z, "z"}}, "Z", GLFW_KEY_Z},
        {"no key carries it", {{GLFW_KEY_A, "a"}}, "q", 77},
        {"function keys never match a lowered name", {}, "F5", 77},
        {"an empty name finds the first unnamed key", {{GLFW_KEY_SPACE, " "}}, "", GLFW_KEY_SPACE + 1},
        {"only ASCII letters are lowered", {{GLFW_KEY_A, "\xc3\xa4"}}, "\xc3\x84", 77},
        {"lowest code first", {{GLFW_KEY_7, "7"}, {GLFW_KEY_KP_7, "7"}}, "7", GLFW_KEY_7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScopedKeyLayout layout(c.layout);
        EXPECT_EQ(c.expected, z::GetKeyFromName(c.name, 77));
    }
}

TEST(KeyName, ModifierTextListsShiftAltCtrlCmd)
{
    EXPECT_EQ("Shift|Alt|Ctrl|Cmd", z::GetModifierText(15));
    EXPECT_EQ("Alt|Ctrl", z::GetModifierText(6));
    EXPECT_EQ("Shift", z::GetModifierText(1));
    // Bits 1, 2, 4 and 8 are Shift, Alt, Ctrl and Cmd; bit 16 adds no name.
    EXPECT_EQ("Cmd", z::GetModifierText(8 | 16));
    EXPECT_EQ("", z::GetModifierText(0));
}
