/*
 * Checks that a held message of any kind makes the clipboard non-empty, and that Clear drops the
 * clipboard's reference, taking the OSC description's count from 2 back to 1.
 */
#include "BVMessageClipboard.h"

#include <gtest/gtest.h>

TEST(BVMessageClipboard, AnyKindMakesItNonEmptyAndClearReleasesEverything)
{
    BVMessageClipboard clipboard;
    EXPECT_TRUE(clipboard.IsEmpty());
    Poco::AutoPtr<BVOSCMessageDesc> osc(new BVOSCMessageDesc());
    clipboard.osc.push_back(osc);
    EXPECT_FALSE(clipboard.IsEmpty());
    EXPECT_EQ(osc->GetReferenceCount(), 2);
    clipboard.gamePad.emplace_back(new BVGamePadMessageDesc());
    clipboard.Clear();
    EXPECT_TRUE(clipboard.IsEmpty());
    EXPECT_EQ(osc->GetReferenceCount(), 1);
}
