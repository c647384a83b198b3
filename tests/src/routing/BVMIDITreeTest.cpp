/*
 * Checks how BVMIDITree files MIDI message descriptions under a path of integer keys, and how it
 * matches incoming messages against those paths. Insert reads the type, the channel, data1 and any
 * control-dependent value at that moment, and stores the path in insertKeys. Match walks the same
 * keys and takes an exact branch before a -1 "any" branch. Remove, Clear and the tree's destructor
 * empty insertKeys again. Dump logs the branches to the "z" logger with one '+' per depth.
 */
#include "BVControl.h"
#include "BVMIDITree.h"
#include "MessageTestSupport.h"

#include "LogCapture.h"

#include <Poco/Exception.h>

#include <gtest/gtest.h>

using quorbel::test::LogCapture;
using quorbel::test::MakeControl;
using quorbel::test::SetCurrent;

namespace
{

using MIDIDesc = Poco::AutoPtr<BVMIDIMessageDesc>;

// values[0], values[1] and values[2] hold the channel, data1 and data2 parts. data2 defaults to a
// VALUE of "x" over 0..127, and tests overwrite values[0] or values[1] so the control's state
// picks the key.
MIDIDesc MakeMIDIDesc(int type, int channel, int data1, BVMIDIValue data2 = BVMIDIValue(BVMessagePartial::VALUE, "x", 0, 127))
{
    MIDIDesc d(new BVMIDIMessageDesc(type));
    d->message.channel = channel;
    d->message.data1 = data1;
    d->values[2] = data2;
    return d;
}

// Takes the type first, like MakeMIDIDesc, and reorders the arguments for z::MIDIMessage's
// channel-first constructor.
z::MIDIMessage Incoming(int type, int channel, int data1, int data2)
{
    return z::MIDIMessage(channel, type, data1, data2);
}

class BVMIDITreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = MakeControl(BVControlType::GROUP);
        root->AddChild(MakeControl(BVControlType::FADER));
        fader = root->GetChildren()[0];
    }

    // Reduces Match's (control, description) entries to raw description pointers in Match's order,
    // so a whole result compares with EXPECT_EQ.
    std::vector<BVMIDIMessageDesc*> Found(const z::MIDIMessage& message)
    {
        std::vector<BVMIDIMessageDesc*> found;
        for (BVMIDITree::Entry& entry : tree.Match(message))
            found.push_back(entry.second.get());
        return found;
    }

    std::vector<std::string> DumpLines()
    {
        LogCapture log("z", Poco::Message::PRIO_DEBUG);
        tree.Dump();
        return log.Lines();
    }

    Poco::AutoPtr<BVControl> root;
    Poco::AutoPtr<BVControl> fader;
    BVMIDITree tree;
};

TEST_F(BVMIDITreeTest, NotesOnAndOffShareTheirBranchAndAnyVelocityMatches)
{
    MIDIDesc note = MakeMIDIDesc(0x90, 0, 60);
    tree.Insert(note, fader);
    // Note on files under 112 rather than under its status value, so the note off at 0x80 below
    // reaches the same branch. The trailing -1 lets any velocity match.
    EXPECT_EQ(note->insertKeys, (std::vector<int>{112, 0, 60, -1}));
    const std::vector<BVMIDITree::Entry> found = tree.Match(Incoming(0x90, 0, 60, 100));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, fader.get());
    EXPECT_EQ(found[0].second, note);
    EXPECT_EQ(Found(Incoming(0x80, 0, 60, 0)), std::vector<BVMIDIMessageDesc*>{note.get()});
    EXPECT_TRUE(Found(Incoming(0x90, 1, 60, 100)).empty());
    EXPECT_TRUE(Found(Incoming(0x90, 0, 61, 100)).empty());
    EXPECT_TRUE(Found(Incoming(0xB0, 0, 60, 100)).empty());
}

TEST_F(BVMIDITreeTest, SelectingFieldsAreTakenWhenFiled)
{
    SetCurrent(*fader, "x", 0.5f);
    // data2 is a CONSTANT here, yet the path still ends in -1. data1 comes from the control's
    // current "x": 0.5 over 0..127 gives 63.5, filed as 64.
    MIDIDesc cc = MakeMIDIDesc(0xB0, 0, 0, BVMIDIValue(BVMessagePartial::CONSTANT, "", 0, 127));
    cc->values[1] = BVMIDIValue(BVMessagePartial::VALUE, "x", 0, 127);
    tree.Insert(cc, fader);
    EXPECT_EQ(cc->insertKeys, (std::vector<int>{176, 0, 64, -1}));
    // Changing the value after filing does not move the entry. Only Remove and then Insert re-read
    // it, giving 127 for 1.0.
    SetCurrent(*fader, "x", 1.0f);
    EXPECT_EQ(Found(Incoming(0xB0, 0, 64, 3)).size(), 1u);
    EXPECT_TRUE(Found(Incoming(0xB0, 0, 127, 3)).empty());
    tree.Remove(cc, fader);
    EXPECT_TRUE(cc->insertKeys.empty());
    tree.Insert(cc, fader);
    EXPECT_TRUE(Found(Incoming(0xB0, 0, 64, 3)).empty());
    EXPECT_EQ(Found(Incoming(0xB0, 0, 127, 3)).size(), 1u);
}

TEST_F(BVMIDITreeTest, ThreeLevelTypesAndUnfiledTypes)
{
    MIDIDesc bend = MakeMIDIDesc(0xE0, 2, 0);
    bend->values[1] = BVMIDIValue(BVMessagePartial::VALUE, "x", 0, 16383);
    tree.Insert(bend, fader);
    // Pitch bend keeps only type and channel, so its 14-bit data1 (8192 or 0) never selects a
    // branch. Program change likewise ignores its program number.
    EXPECT_EQ(bend->insertKeys, (std::vector<int>{224, 2, -1}));
    EXPECT_EQ(Found(Incoming(0xE0, 2, 8192, 0)).size(), 1u);
    EXPECT_EQ(Found(Incoming(0xE0, 2, 0, 0)).size(), 1u);
    EXPECT_TRUE(Found(Incoming(0xE0, 3, 0, 0)).empty());

    MIDIDesc program = MakeMIDIDesc(0xC0, 0, 5);
    tree.Insert(program, fader);
    EXPECT_EQ(program->insertKeys, (std::vector<int>{192, 0, -1}));
    EXPECT_EQ(Found(Incoming(0xC0, 0, 99, 0)), std::vector<BVMIDIMessageDesc*>{program.get()});

    // System types from 0xF0 up and type 0 are never filed: insertKeys stays empty and nothing
    // matches them.
    for (int type : {0xF0, 0xF1, 0xF2, 0xF6, 0xF8, 0xFA, 0xFC, 0xFF, 0x00})
    {
        MIDIDesc d = MakeMIDIDesc(type, 0, 0);
        tree.Insert(d, fader);
        EXPECT_TRUE(d->insertKeys.empty()) << type;
        EXPECT_TRUE(Found(Incoming(type, 0, 0, 0)).empty()) << type;
    }
}

TEST_F(BVMIDITreeTest, ExactKeysComeBeforeAny)
{
    MIDIDesc exact = MakeMIDIDesc(0xB0, 0, 10);
    // The root's index is -1: filed under "any channel".
    MIDIDesc anyChannel = MakeMIDIDesc(0xB0, 0, 10);
    anyChannel->values[0] = BVMIDIValue(BVMessagePartial::INDEX, "", 0, 1);
    tree.Insert(anyChannel, root);
    tree.Insert(exact, fader);
    EXPECT_EQ(anyChannel->insertKeys, (std::vector<int>{176, -1, 10, -1}));
    // The exact channel-0 entry is listed before the any-channel one, although it was inserted
    // later.
    EXPECT_EQ(Found(Incoming(0xB0, 0, 10, 1)), (std::vector<BVMIDIMessageDesc*>{exact.get(), anyChannel.get()}));
    EXPECT_EQ(Found(Incoming(0xB0, 5, 10, 1)), std::vector<BVMIDIMessageDesc*>{anyChannel.get()});
    // An incoming -1 takes that branch once.
    EXPECT_EQ(Found(Incoming(0xB0, -1, 10, 1)), std::vector<BVMIDIMessageDesc*>{anyChannel.get()});
}

TEST_F(BVMIDITreeTest, FilingTwiceLogsAndChangesNothing)
{
    MIDIDesc d = MakeMIDIDesc(0xB0, 0, 1);
    tree.Insert(d, fader);
    LogCapture log("z", Poco::Message::PRIO_DEBUG);
    // The second Insert only logs. Match still yields one entry, so no duplicate was added.
    tree.Insert(d, fader);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].getText(), "BVMIDITree::Insert: Trying to insert message that has insert path!");
    EXPECT_EQ(log.Messages()[0].getPriority(), Poco::Message::PRIO_DEBUG);
    EXPECT_EQ(Found(Incoming(0xB0, 0, 1, 0)).size(), 1u);
}

TEST_F(BVMIDITreeTest, RemoveTakesOutThatDescriptionAndEmptyBranches)
{
    // Two descriptions of one control under the same keys.
    MIDIDesc first = MakeMIDIDesc(0xB0, 0, 1);
    MIDIDesc second = MakeMIDIDesc(0xB0, 0, 1);
    MIDIDesc other = MakeMIDIDesc(0xB0, 0, 2);
    tree.Insert(first, fader);
    tree.Insert(second, fader);
    tree.Insert(other, fader);
    // first and second share a leaf, and removing second takes out only that description.
    tree.Remove(second, fader);
    EXPECT_TRUE(second->insertKeys.empty());
    EXPECT_FALSE(first->insertKeys.empty());
    EXPECT_EQ(Found(Incoming(0xB0, 0, 1, 0)), std::vector<BVMIDIMessageDesc*>{first.get()});

    tree.Remove(first, fader);
    // Key 1's branch is pruned. Only other's path 176, 0, 2, -1 remains, between the 40-character
    // rulers.
    EXPECT_EQ(DumpLines(), (std::vector<std::string>{std::string(40, '='), "176", "+0", "++2", "+++-1",
                                                     std::string(40, '=')}));
    tree.Remove(other, fader);
    // Removing the last description prunes every branch, leaving just the rulers.
    EXPECT_EQ(DumpLines(), (std::vector<std::string>{std::string(40, '='), std::string(40, '=')}));
    // Removing an unfiled description does nothing.
    tree.Remove(other, fader);
    EXPECT_THROW(tree.Remove(MIDIDesc(), fader), Poco::NullPointerException);
    EXPECT_THROW(tree.Insert(MIDIDesc(), fader), Poco::NullPointerException);
}

TEST_F(BVMIDITreeTest, ClearUnfilesEverything)
{
    MIDIDesc a = MakeMIDIDesc(0x90, 0, 60);
    MIDIDesc b = MakeMIDIDesc(0xD0, 3, 0);
    tree.Insert(a, fader);
    tree.Insert(b, fader);
    // Clear empties every filed description's insertKeys, so a can be inserted again straight
    // away.
    tree.Clear();
    EXPECT_TRUE(a->insertKeys.empty());
    EXPECT_TRUE(b->insertKeys.empty());
    EXPECT_TRUE(Found(Incoming(0x90, 0, 60, 1)).empty());
    tree.Insert(a, fader);
    EXPECT_EQ(Found(Incoming(0x90, 0, 60, 1)).size(), 1u);
    // A tree going away unfiles too.
    {
        BVMIDITree other;
        other.Insert(b, fader);
        EXPECT_FALSE(b->insertKeys.empty());
    }
    EXPECT_TRUE(b->insertKeys.empty());
}

}
