/*
 * Checks that BVPropertyReads gives the same answers as a control's own getters while keeping what
 * it read for each control. A helper reads integer, boolean, float, colour and frame values twice,
 * for present and missing keys. The tests then repeat the reads after property and frame changes,
 * between two controls, and over many short-lived controls.
 */
#include "BVPropertyReads.h"

#include "BVControl.h"
#include "BVControlType.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Every control gets the same frame and colour, so only its type sets it apart.
Poco::AutoPtr<BVControl> Make(BVControlType::Type type)
{
    return Poco::AutoPtr<BVControl>(
        new BVControl(type, z::Rectangle<float>(10, 20, 30, 40), z::ColorRGBA(0.0f, 0.6f, 1.0f, 1.0f)));
}

bool Same(const z::ColorRGBA& a, const z::ColorRGBA& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Each read against the control's own getter, twice: the second answer comes from what the
// first kept.
void ExpectReadsAsTheControl(BVPropertyReads& reads, BVControl& control)
{
    // Default colour for missing keys, with components unlike the controls' own colour.
    const z::ColorRGBA none(0.1f, 0.2f, 0.3f, 0.4f);
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        for (const char* key : {"gridSteps", "orientation", "missing"})
        {
            // Two different defaults per key show that a missing key returns the caller's default,
            // not a kept answer.
            EXPECT_EQ(reads.Int(control, key, 0), control.GetPropertyInt(key, 0)) << key;
            EXPECT_EQ(reads.Int(control, key, -7), control.GetPropertyInt(key, -7)) << key;
        }
        for (const char* key : {"cursor", "visible", "missing"})
        {
            EXPECT_EQ(reads.Bool(control, key, false), control.GetPropertyBool(key, false)) << key;
            EXPECT_EQ(reads.Bool(control, key, true), control.GetPropertyBool(key, true)) << key;
        }
        for (const char* key : {"cornerRadius", "missing"})
            EXPECT_EQ(reads.Float(control, key, 2.5f), control.GetPropertyFloat(key, 2.5f)) << key;
        for (const char* key : {"color", "gridColor", "missing"})
            EXPECT_TRUE(Same(reads.Color(control, key, none), control.GetPropertyColor(key, none))) << key;
        EXPECT_TRUE(reads.Frame(control) == control.GetFrame());
    }
}

}

TEST(BVPropertyReads, AnswerWhatTheControlAnswersAndFollowItsChanges)
{
    BVPropertyReads reads;
    Poco::AutoPtr<BVControl> fader = Make(BVControlType::FADER);
    Poco::AutoPtr<BVControl> radar = Make(BVControlType::RADAR);
    ExpectReadsAsTheControl(reads, *fader);
    ExpectReadsAsTheControl(reads, *radar);

    // These changes come after reads were kept, so the next reads must show the new values.
    fader->SetProperty("gridSteps", 7);
    fader->SetProperty("cursor", !fader->GetPropertyBool("cursor", false));
    fader->SetProperty("color", z::ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    fader->SetFrame(z::Rectangle<float>(1, 2, 50, 60));
    EXPECT_EQ(reads.Int(*fader, "gridSteps", 0), 7);
    ExpectReadsAsTheControl(reads, *fader);
    // Reading one control between another's reads keeps both apart.
    EXPECT_EQ(reads.Int(*radar, "gridSteps", 0), radar->GetPropertyInt("gridSteps", 0));
    EXPECT_TRUE(reads.Frame(*fader) == z::Rectangle<float>(1, 2, 50, 60));
}

TEST(BVPropertyReads, ControlsThatDiedAreLetGo)
{
    BVPropertyReads reads;
    Poco::AutoPtr<BVControl> kept = Make(BVControlType::BUTTON);
    // Controls are made and dropped 2000 times. A new one may take a dead one's address, so
    // reading its frame must give its own x.
    for (int i = 0; i < 2000; ++i)
    {
        Poco::AutoPtr<BVControl> passing = Make(i % 2 ? BVControlType::FADER : BVControlType::LABEL);
        passing->SetFrame(z::Rectangle<float>(float(i), 0, 30, 40));
        // A control that may take a dead one's address reads its own properties.
        ASSERT_EQ(reads.Frame(*passing).x, float(i));
        EXPECT_EQ(reads.Int(*kept, "orientation", -1), kept->GetPropertyInt("orientation", -1));
    }
    // Entries for dead controls are dropped, so the count stays below 600 after 2000 controls.
    EXPECT_LT(reads.GetControlCount(), 600u);
}
