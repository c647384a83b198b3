/*
 * Drives z::Profiler from a clock the test sets by hand, then checks the text report and the
 * section tree. Begin opens a section under the one currently open and reuses an existing child of
 * the same name. End closes the newest open section and adds the elapsed clock time to it. The
 * report lists sections depth-first, with one '-' per nesting level, and shows clock values
 * divided by 1000.
 */
#include "z_Profiler.h"

#include <gtest/gtest.h>

namespace
{

// The rule has 85 dashes. The checks below pin a 48-wide name field followed by right-aligned
// fields of 5, 16 and 16 characters, which end at columns 53, 69 and 85.
const std::string kHeader = "\nSection                                         Count         Average           Total\n" +
                            std::string(85, '-') + "\n";

// A profiler on a clock the test moves by hand.
struct ManualClock
{
    double now = 0.0;
    // The lambda captures this, so a copy of ManualClock would carry a profiler that still reads
    // the original's now.
    z::Profiler profiler{[this] { return now; }};
};

TEST(Profiler, EmptyReportAndStrayEnd)
{
    ManualClock m;
    m.profiler.End();
    EXPECT_EQ(m.profiler.GetReport(), kHeader);
    EXPECT_EQ(kHeader.size(), 1u + 86u + 86u);
    EXPECT_EQ(kHeader.find("Count") + 5, 1u + 53u);
    EXPECT_EQ(kHeader.find("Average") + 7, 1u + 69u);
    EXPECT_EQ(kHeader.find("Total") + 5, 1u + 85u);
}

TEST(Profiler, SectionsNestCountAndSum)
{
    ManualClock m;
    z::Profiler& p = m.profiler;
    p.Begin("frame");          // t = 0
    m.now = 1000;
    p.Begin("draw");           // frame/draw
    m.now = 3500;
    p.End();
    p.Begin("draw");           // same section again
    m.now = 4000;
    p.End();
    m.now = 5000;
    p.End();                   // frame: 5 ms
    p.Begin("draw");           // top-level draw: another section
    m.now = 5250;
    p.End();
    p.Begin("open");           // never closed
    p.Begin("open");           // a child of the same name, one level deeper
    m.now = 9000;

    // Trace: frame runs from 0 to 5000 and shows 5.000. Its draws take 2500 and 500 (count 2,
    // total 3.000, average 1.500). An open section already counts 1 but has no time until End.
    const std::string expected = kHeader +
        "frame                                               1           5.000           5.000\n"
        "-draw                                               2           1.500           3.000\n"
        "draw                                                1           0.250           0.250\n"
        "open                                                1           0.000           0.000\n"
        "-open                                               1           0.000           0.000\n";
    EXPECT_EQ(p.GetReport(), expected);

    const z::Profiler::Section& frame = *p.GetRoot().GetChildren()[0];
    EXPECT_EQ(frame.GetChildren().size(), 1u);
    // GetTotal stays in raw clock units: 3000, not the report's 3.000.
    EXPECT_DOUBLE_EQ(frame.GetChildren()[0]->GetTotal(), 3000.0);

    p.End();
    p.End();
    p.End(); // one too many: nothing happens
    // Both open sections began at 5250 and close at 9000, so each gains 3750.
    const std::string closed = "open                                                1           3.750           3.750\n"
                               "-open                                               1           3.750           3.750\n";
    EXPECT_EQ(p.GetReport().substr(p.GetReport().size() - closed.size()), closed);
}

TEST(Profiler, LongNamesShiftTheirLine)
{
    ManualClock m;
    const std::string name48(48, 'n');
    m.profiler.Begin(name48);
    m.now = 12345678;
    m.profiler.End();
    m.profiler.Begin(name48 + "xy");
    m.profiler.End();
    // Names past 48 characters are not cut. The rest of the line shifts right by the overflow, and
    // 12345678 clock units print as 12345.678.
    EXPECT_EQ(m.profiler.GetReport(), kHeader + name48 + "    1       12345.678       12345.678\n" + name48 +
                                          "xy    1           0.000           0.000\n");
}

TEST(Profiler, InstanceMeasuresOnTheProcessClock)
{
    z::Profiler* p = z::Profiler::GetInstance();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, z::Profiler::GetInstance());
    p->Begin("instance");
    p->End();
    // The shared instance keeps every earlier section in the process, so back() picks the newest
    // top-level one.
    const z::Profiler::Section& section = *p->GetRoot().GetChildren().back();
    EXPECT_EQ(section.GetName(), "instance");
    EXPECT_EQ(section.GetCount(), 1u);
    EXPECT_GE(section.GetTotal(), 0.0);
}

}
