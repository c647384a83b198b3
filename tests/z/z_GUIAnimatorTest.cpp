/*
 * Tests the process-wide GUI animator against a GUI clock that each test moves forward by hand. A
 * test registers animations on views, advances the clock by known amounts and calls Update to run
 * one pass, then checks frames, completion calls and the views' reference counts. Helpers record
 * frame changes, report a view's destruction and build linear records. The fixture runs whatever a
 * test leaves behind to its end, so the shared animator starts each test empty. One test runs its
 * passes through the application's own update instead of calling Update directly.
 */
#include "z_GUIAnimator.h"

#include "ReleaseView.h"
#include "z_App.h"
#include "z_GUIClock.h"
#include "z_GUIView.h"

#include "PrivateXServer.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Rect = z::Rectangle<float>;

using ViewPtr = std::unique_ptr<z::GUIView, quorbel::test::ReleaseView>;

// Runs a function on every frame change of a view and keeps the frames it saw.
class FrameWatcher
{
public:
    // Subscribes at construction and unsubscribes in the destructor with an equal handler built
    // from this object and member, so a watcher must be destroyed before the view it watches.
    explicit FrameWatcher(z::GUIView& view, std::function<void()> onChange = {}) : view(view), onChange(onChange)
    {
        view.frameChangedEvent.AddHandler(Handler(this, &FrameWatcher::OnFrame));
    }
    ~FrameWatcher() { view.frameChangedEvent.RemoveHandler(Handler(this, &FrameWatcher::OnFrame)); }

    // Records the frame after the change, then runs the callback, which may start animations while
    // the animator's pass is still running.
    bool OnFrame(const void*, const z::VoidEventArg&)
    {
        frames.push_back(view.frame);
        if (onChange)
            onChange();
        return false;
    }

    using Handler = z::EventHandler<FrameWatcher, z::VoidEventArg>;
    z::GUIView& view;
    std::function<void()> onChange;
    std::vector<Rect> frames;
};

// A view that reports its destruction.
class AnimatedView : public z::GUIView
{
public:
    explicit AnimatedView(bool& destroyed) : destroyed(destroyed) { destroyed = false; }
    ~AnimatedView() override { destroyed = true; }
    bool& destroyed;
};

// Builds a record that eases with Lerp from start to target over the duration in GUI clock
// milliseconds; the default completion does nothing, so leaving out the callback never stores an
// empty function.
z::GUIAnimator::AnimationInfo Linear(
    double duration, const Rect& target, const Rect& start, std::function<void()> completion = [] {})
{
    return z::GUIAnimator::AnimationInfo(duration, target, start, z::GUIAnimator::Lerp, std::move(completion));
}

}

// The GUI clock is fixed at 1000 ms; whatever a test leaves running is run to its end afterwards,
// so the process-wide animator starts the next test empty.
class GUIAnimator : public ::testing::Test
{
protected:
    // Jumping the clock far ahead makes every remaining record due; up to four passes allow for
    // completions that start new animations, and exceptions from a pass, such as bad_function_call
    // from an empty completion, are swallowed so the destructor never throws.
    ~GUIAnimator() override
    {
        clock.Advance(1e9);
        for (int pass = 0; pass < 4 && animator->GetAnimationCount() > 0; ++pass)
        {
            try
            {
                animator->Update(0);
            }
            catch (const std::exception&)
            {
            }
        }
    }

    // Because the clock reads 1000 when a test starts, every start time below is 1000 plus the
    // advances made before AddAnimation.
    z::GUIClock::Scope clock{1000.0};
    z::GUIAnimator* animator = z::GUIAnimator::GetInstance();
};

TEST_F(GUIAnimator, SingletonAndLinearEasing)
{
    // Lerp at 0.5 gives 3 + (9 - 3) * 0.5 = 6.
    EXPECT_EQ(animator, z::GUIAnimator::GetInstance());
    EXPECT_EQ(3.0f, z::GUIAnimator::Lerp(3, 9, 0));
    EXPECT_EQ(9.0f, z::GUIAnimator::Lerp(3, 9, 1));
    EXPECT_EQ(6.0f, z::GUIAnimator::Lerp(3, 9, 0.5f));
    // Nothing running: a pass changes nothing.
    EXPECT_EQ(0u, animator->GetAnimationCount());
    animator->Update(0);
    EXPECT_EQ(0u, animator->GetAnimationCount());
}

// Through the application's frame step: AddAnimation registers the animator.
TEST_F(GUIAnimator, ElapsedAnimationJumpsToItsTargetAndCompletesOnceThroughTheApp)
{
    quorbel::test::RequirePrivateXServer();
    quorbel::test::TemporaryDirectory home;
    const char* savedHome = std::getenv("HOME");
    const std::string saved = savedHome ? savedHome : "";
    // HOME points at an empty temporary directory while the App exists, and is restored or unset
    // only after the inner block has destroyed the App, the watcher and the view.
    setenv("HOME", home.Path().c_str(), 1);
    {
        z::App app(z::AppIdentity{"org.quorbel.animatortests", "QuorbelAnimatorTests", z::Version(1, 0, 0, 0)});
        ViewPtr view(new z::GUIView({0, 0, 10, 10}, {0, 0, 0, 0}));
        FrameWatcher watcher(*view);
        int completions = 0;
        int referencesInCompletion = 0;
        // The completion records the reference count while it runs, to show that the entry still
        // holds the view at that moment.
        animator->AddAnimation(view.get(), Linear(100, {50, 60, 70, 80}, {0, 0, 10, 10}, [&] {
                                   ++completions;
                                   referencesInCompletion = view->GetReferenceCount();
                               }));
        EXPECT_EQ(2, view->GetReferenceCount()) << "the animator holds the view";
        EXPECT_TRUE(watcher.frames.empty()) << "the first step waits for the next pass";

        // 250 ms is past the 100 ms duration, so the single pass sets the target frame directly
        // and completes.
        clock.Advance(250);
        app.Update();
        EXPECT_EQ(std::vector<Rect>{Rect(50, 60, 70, 80)}, watcher.frames) << "no intermediate frame";
        EXPECT_EQ(1, completions);
        EXPECT_EQ(2, referencesInCompletion) << "the entry goes only after the pass";
        EXPECT_EQ(1, view->GetReferenceCount());
        EXPECT_EQ(nullptr, animator->FindAnimation(view.get()));

        // A second pass finds no entry, so neither the completion nor the frame change repeats.
        app.Update();
        EXPECT_EQ(1, completions);
        EXPECT_EQ(1u, watcher.frames.size());
    }
    if (savedHome)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(GUIAnimator, StepsEaseEveryComponentFromTheRecordsStart)
{
    ViewPtr a(new z::GUIView({5, 5, 5, 5}, {0, 0, 0, 0}));
    ViewPtr b(new z::GUIView());
    // The record's start frame counts, not the view's frame.
    animator->AddAnimation(a.get(), Linear(200, {100, 50, 200, 30}, {0, 0, 100, 10}));
    clock.Advance(50);
    animator->AddAnimation(b.get(), Linear(100, {0, 100, 0, 0}, {0, 0, 0, 0}));
    clock.Advance(50);
    // At 1100 a is at 100/200 = 0.5: x 0 to 100 gives 50, y 0 to 50 gives 25, w 100 to 200 gives
    // 150, h 10 to 30 gives 20; b is at 50/100 = 0.5, so y is 50. The view's own frame (5, 5, 5,
    // 5) plays no part.
    animator->Update(0);
    EXPECT_EQ(Rect(50, 25, 150, 20), a->frame);
    EXPECT_EQ(Rect(0, 50, 0, 0), b->frame);
    ASSERT_NE(nullptr, animator->FindAnimation(b.get()));
    EXPECT_EQ(1050.0, animator->FindAnimation(b.get())->startTime);

    // At 1125 a is at 125/200 = 0.625, giving x 62.5, y 31.25, w 162.5 and h 22.5; b is at 75/100
    // = 0.75, giving y 75.
    clock.Advance(25);
    animator->Update(0);
    EXPECT_EQ(Rect(62.5f, 31.25f, 162.5f, 22.5f), a->frame);
    EXPECT_EQ(Rect(0, 75, 0, 0), b->frame);
    // Neither record has finished, so both entries remain.
    EXPECT_EQ(2u, animator->GetAnimationCount());
}

TEST_F(GUIAnimator, ReplacementEndsTheRunningAnimationFirst)
{
    ViewPtr view(new z::GUIView());
    std::vector<std::string> calls;
    animator->AddAnimation(view.get(), Linear(100, {100, 0, 10, 10}, {0, 0, 10, 10}, [&] {
                               calls.push_back("first at x " + std::to_string(static_cast<int>(view->frame.x)));
                           }));
    clock.Advance(50);
    animator->Update(0);
    EXPECT_EQ(50.0f, view->frame.x);

    // Replacing the record halfway ends the first one before the new one takes over: its target
    // frame is applied and its completion runs, seeing x at 100.
    animator->AddAnimation(view.get(),
                           Linear(100, {0, 200, 10, 10}, {0, 0, 10, 10}, [&] { calls.push_back("second"); }));
    EXPECT_EQ(std::vector<std::string>{"first at x 100"}, calls);
    EXPECT_EQ(Rect(100, 0, 10, 10), view->frame);
    EXPECT_EQ(2, view->GetReferenceCount()) << "one reference per view, not per animation";

    // The new record started at 1050, so at 1100 it is halfway from its own start (0, 0) toward
    // (0, 200), not from the view's current (100, 0).
    clock.Advance(50);
    animator->Update(0);
    EXPECT_EQ(Rect(0, 100, 10, 10), view->frame);
    // At 1150 the second record ends, and its entry and the animator's reference go with it.
    clock.Advance(50);
    animator->Update(0);
    EXPECT_EQ((std::vector<std::string>{"first at x 100", "second"}), calls);
    EXPECT_EQ(1, view->GetReferenceCount());
}

// Handlers and completions that start animations while a pass runs: the running entry is
// replaced in place, views new to the animator wait for the next pass, and every completion runs
// once. Many running views make an insertion during the pass likely to rehash the map.
TEST_F(GUIAnimator, AnimationsAddedDuringAPassWaitForTheNext)
{
    // Each crowd record lasts 1000 ms, so all forty outlive every pass in this test, which is why
    // forty entries remain at the end.
    std::vector<ViewPtr> crowd;
    for (int i = 0; i < 40; ++i)
    {
        crowd.emplace_back(new z::GUIView());
        animator->AddAnimation(crowd.back().get(), Linear(1000, {0, 0, 1, 1}, {0, 0, 100, 100}));
    }
    ViewPtr stepper(new z::GUIView());
    ViewPtr finisher(new z::GUIView());
    std::vector<ViewPtr> newcomers;
    int stepperCompletions = 0;
    int finisherCompletions = 0;
    int chainedCompletions = 0;

    bool replaced = false;
    // The guard makes the callback act only once, although the stepper's frame changes again in
    // later passes.
    FrameWatcher stepperWatcher(*stepper, [&] {
        if (replaced)
            return;
        replaced = true;
        // Replaces its own running animation and starts thirty views new to the animator.
        animator->AddAnimation(stepper.get(), Linear(100, {0, 0, 7, 7}, {0, 0, 7, 7}));
        for (int i = 0; i < 30; ++i)
        {
            newcomers.emplace_back(new z::GUIView({0, 0, 3, 3}, {0, 0, 0, 0}));
            animator->AddAnimation(newcomers.back().get(), Linear(100, {0, 0, 13, 13}, {0, 0, 5, 5}));
        }
    });
    animator->AddAnimation(stepper.get(), Linear(100, {0, 0, 50, 50}, {0, 0, 0, 0}, [&] { ++stepperCompletions; }));
    // Ends in the first pass; its completion starts a new animation of the same view.
    animator->AddAnimation(finisher.get(), Linear(10, {9, 9, 9, 9}, {0, 0, 0, 0}, [&] {
                               ++finisherCompletions;
                               animator->AddAnimation(finisher.get(), Linear(100, {20, 20, 20, 20}, {10, 10, 10, 10},
                                                                             [&] { ++chainedCompletions; }));
                           }));

    clock.Advance(50);
    animator->Update(0);
    EXPECT_EQ(1, stepperCompletions) << "ended by its replacement";
    EXPECT_EQ(1, finisherCompletions);
    EXPECT_EQ(0, chainedCompletions);
    ASSERT_EQ(30u, newcomers.size());
    for (const ViewPtr& view : newcomers)
        EXPECT_EQ(Rect(0, 0, 3, 3), view->frame) << "not stepped in the pass that added it";
    ASSERT_NE(nullptr, animator->FindAnimation(finisher.get())) << "the chained animation survives the pass";
    EXPECT_EQ(Rect(9, 9, 9, 9), finisher->frame);
    // 72 entries: the forty crowd records, the stepper's replacement, the finisher's chained
    // record and the thirty newcomers.
    EXPECT_EQ(40u + 2u + 30u, animator->GetAnimationCount());

    // At 1100 each newcomer, started at 1050 with 100 ms, is halfway from 5 to 13, giving 9; the
    // chained record is halfway from 10 to 20, giving 15.
    clock.Advance(50);
    animator->Update(0);
    for (const ViewPtr& view : newcomers)
        EXPECT_EQ(Rect(0, 0, 9, 9), view->frame);
    EXPECT_EQ(Rect(15, 15, 15, 15), finisher->frame);

    // At 1200 every record except the crowd's has ended, and each newcomer is held only by its own
    // pointer again.
    clock.Advance(100);
    animator->Update(0);
    EXPECT_EQ(1, chainedCompletions);
    EXPECT_EQ(1, finisherCompletions);
    EXPECT_EQ(40u, animator->GetAnimationCount());
    for (const ViewPtr& view : newcomers)
        EXPECT_EQ(1, view->GetReferenceCount());
}

TEST_F(GUIAnimator, ViewRemovedMidAnimationLivesUntilItsEntryGoes)
{
    ViewPtr parent(new z::GUIView());
    bool destroyed = false;
    // The child is released right after AddView, so the parent holds its only reference until
    // AddAnimation adds the animator's.
    auto* child = new AnimatedView(destroyed);
    parent->AddView(child);
    child->release();
    bool aliveInCompletion = false;
    animator->AddAnimation(child, Linear(100, {1, 2, 3, 4}, {0, 0, 0, 0}, [&] { aliveInCompletion = !destroyed; }));

    // Removing the child from the parent leaves the animator's reference as its only one.
    parent->RemoveView(child);
    EXPECT_FALSE(destroyed);
    clock.Advance(50);
    animator->Update(0);
    EXPECT_FALSE(destroyed);
    // Halfway from zero to (1, 2, 3, 4).
    EXPECT_EQ(Rect(0.5f, 1, 1.5f, 2), child->frame);

    clock.Advance(50);
    animator->Update(0);
    EXPECT_TRUE(aliveInCompletion);
    EXPECT_TRUE(destroyed) << "the animator's reference was the last";
    EXPECT_EQ(0u, animator->GetAnimationCount());
}

TEST_F(GUIAnimator, BadRecords)
{
    // A duration that is not above 0 ends at the first pass.
    for (const double duration : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()})
    {
        SCOPED_TRACE(duration);
        ViewPtr view(new z::GUIView());
        int completions = 0;
        animator->AddAnimation(view.get(), Linear(duration, {1, 1, 1, 1}, {0, 0, 0, 0}, [&] { ++completions; }));
        // The clock is not advanced, so none of these records needs any elapsed time to end.
        animator->Update(0);
        EXPECT_EQ(Rect(1, 1, 1, 1), view->frame);
        EXPECT_EQ(1, completions);
        EXPECT_EQ(1, view->GetReferenceCount());
    }

    // An empty completion fails its pass; the ended entry is erased by the next.
    ViewPtr view(new z::GUIView());
    animator->AddAnimation(
        view.get(), z::GUIAnimator::AnimationInfo(10, {2, 2, 2, 2}, {0, 0, 0, 0}, z::GUIAnimator::Lerp, nullptr));
    clock.Advance(20);
    // Calling the empty completion throws after the target frame is applied; the entry already
    // counts as ended, yet the view keeps the animator's reference until the next pass erases the
    // entry.
    EXPECT_THROW(animator->Update(0), std::bad_function_call);
    EXPECT_EQ(Rect(2, 2, 2, 2), view->frame);
    EXPECT_EQ(nullptr, animator->FindAnimation(view.get()));
    animator->Update(0);
    EXPECT_EQ(1, view->GetReferenceCount());

    // An empty easing fails each step until the animation's time is up.
    animator->AddAnimation(view.get(), z::GUIAnimator::AnimationInfo(10, {3, 3, 3, 3}, {0, 0, 0, 0}, nullptr));
    // Halfway through, the pass calls the empty easing and throws, leaving the entry in place.
    clock.Advance(5);
    EXPECT_THROW(animator->Update(0), std::bad_function_call);
    // With the full duration elapsed, the pass sets the target frame without throwing and removes
    // the entry.
    clock.Advance(5);
    animator->Update(0);
    EXPECT_EQ(Rect(3, 3, 3, 3), view->frame);
    EXPECT_EQ(0u, animator->GetAnimationCount());
}
