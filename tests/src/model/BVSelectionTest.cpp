/*
 * Checks that copying a BVSelection copies its control list but none of its handlers, and that the
 * change event fires once per AddAll and once per Clear, even when the selection is already empty.
 */
#include "BVSelection.h"

#include "BVControl.h"
#include "BVUndoManager.h"

#include <gtest/gtest.h>

namespace
{

struct SelectionCounter
{
    bool On(const void*, const z::VoidEventArg&)
    {
        ++count;
        return false;
    }
    int count = 0;
};

TEST(BVSelection, CopiesTheListButNotTheHandlers)
{
    BVSelection selection;
    SelectionCounter counter;
    selection.AddHandler(z::EventHandler<SelectionCounter, z::VoidEventArg>(&counter, &SelectionCounter::On));
    Poco::AutoPtr<BVControl> a = new BVControl(BVControlType::FADER, z::Rectangle<float>(0, 0, 1, 1), z::ColorRGBA());
    // Adding one control twice keeps both entries and fires a single event.
    selection.AddAll({a, a});
    EXPECT_EQ(counter.count, 1);
    BVSelection copy(selection);
    EXPECT_EQ(copy.GetControls().size(), 2u);
    EXPECT_EQ(copy.GetHandlerCount(), 0u);
    selection.Clear();
    selection.Clear();
    EXPECT_EQ(counter.count, 3) << "clearing an empty selection fires too";
    EXPECT_EQ(copy.GetControls().size(), 2u);
}

}
