/*
 * Checks the theme singleton: GetInstance returns the same object each time, and known keys give
 * their table colours. GetColor on an unknown key stores a transparent entry and returns a
 * reference to it, which SetColor can later change.
 */
#include "z_GUITheme.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// All four channels zero, the colour an unknown key receives.
const z::ColorRGBA kTransparent(0.0f, 0.0f, 0.0f, 0.0f);

}

TEST(GUITheme, DefaultsComeFromTheTable)
{
    z::GUITheme* theme = z::GUITheme::GetInstance();
    EXPECT_EQ(theme, z::GUITheme::GetInstance());
    EXPECT_EQ(kTransparent, theme->GetColor("default.background"));
    EXPECT_EQ(z::ColorRGBA(0.22f, 0.22f, 0.66f, 0.66f), theme->GetColor("default.highlight"));
    EXPECT_EQ(z::ColorRGBA(0.1f, 0.1f, 0.1f, 0.97f), theme->GetColor("menu.background"));
    EXPECT_EQ(z::ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), theme->GetColor("rotary.foreground"));
}

TEST(GUITheme, AnUnknownKeyBecomesOneTransparentEntry)
{
    z::GUITheme* theme = z::GUITheme::GetInstance();
    // Keys are exact: a different case is another key.
    for (const std::string key : {"button.text.on", "Default.Foreground", "test.theme.absent"})
    {
        SCOPED_TRACE(key);
        z::ColorRGBA& first = theme->GetColor(key);
        EXPECT_EQ(kTransparent, first);
        // The same address on a second lookup shows the first call stored the entry rather than
        // handing back a temporary.
        EXPECT_EQ(&first, &theme->GetColor(key));
    }
    const z::ColorRGBA green(0.0f, 1.0f, 0.0f, 1.0f);
    theme->SetColor("test.theme.absent", green);
    EXPECT_EQ(green, theme->GetColor("test.theme.absent"));
}
