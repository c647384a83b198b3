#include "BVRouter.h"

#include "RoutingTestSupport.h"

#include "z_GUILogView.h"

#include <Poco/AutoPtr.h>
#include <gtest/gtest.h>

using namespace quorbel::test;

TEST(BVRouter, LocalLogAppendsToALogView)
{
    PlayDocument document;
    auto label = document.AddControl(BVControlType::FADER, "label1");
    Poco::AutoPtr<BVLocalMessageDesc> toValue = new BVLocalMessageDesc;
    toValue->source = BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::FLOAT);
    toValue->triggers["x"] = BVTriggerCondition::ANY;
    toValue->SetTarget(label.get());
    toValue->dstType = BVMessagePartial::VALUE;
    toValue->dstVar = "x";
    document.fader->GetLocalMessages() = {toValue};
    document.Register();
    Poco::AutoPtr<z::GUILogView> log(new z::GUILogView);
    BVRouter::SetLocalLog(BVRouter::LogTo(log.get()));

    document.fader->SetValue("x", 0.5f, BVValueSource::TOUCH);
    document.fader->SetValue("x", 0.25f, BVValueSource::TOUCH);
    EXPECT_EQ("CONTROL(fader1) VALUE(x) \xE2\x86\x92 CONTROL(label1) VALUE(x) FLOAT(0.5)\n"
              "CONTROL(fader1) VALUE(x) \xE2\x86\x92 CONTROL(label1) VALUE(x) FLOAT(0.25)\n",
              log->GetText());
}
