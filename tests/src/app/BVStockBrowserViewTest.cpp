/*
 * Checks that the stock browser builds one button row per entry of BVStockLayouts::GetList, in the
 * same order, and that a finished click on a row or on the cancel button hides the browser.
 */
#include "BVStockBrowserView.h"

#include "BVStockLayouts.h"

#include "z_GUIButton.h"
#include "z_GUILabel.h"

#include <gtest/gtest.h>

TEST(BVStockBrowserView, OffersTheListedLayoutsInOrderAndHidesAfterARowOrCancel)
{
    auto* browser = new BVStockBrowserView();
    const auto list = BVStockLayouts::GetList();
    ASSERT_EQ(browser->GetContentView()->children.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        // Each child of the content view is taken to be a button whose name is the pair's second
        // element and whose label text is its first.
        const auto* row = static_cast<z::GUIButton*>(browser->GetContentView()->children[i]);
        EXPECT_EQ(row->name, list[i].second);
        EXPECT_EQ(row->label->GetText(), list[i].first);
    }

    z::GUIView* row = browser->GetContentView()->children.front();
    browser->SetVisible(true);
    // The press half of a click, and a release outside (never reported), leave it shown.
    EXPECT_TRUE(browser->OnButton(row, true));
    EXPECT_TRUE(browser->GetFlag(z::GUIViewFlag::VISIBLE));
    // Only the release half of a click on a row hides the browser.
    EXPECT_TRUE(browser->OnButton(row, false));
    EXPECT_FALSE(browser->GetFlag(z::GUIViewFlag::VISIBLE));
    browser->SetVisible(true);
    EXPECT_TRUE(browser->OnButton(browser->GetCancelButton(), false));
    EXPECT_FALSE(browser->GetFlag(z::GUIViewFlag::VISIBLE));
    // The browser was made with new and is given back through release().
    browser->release();
}
