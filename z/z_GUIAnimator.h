#pragma once
#include "z_Rectangle.h"
#include "z_Updateable.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace z
{

class GUIView;

// Moves views from one frame to another over time: one process-wide object, stepped by the
// application's frame step as an updateable, at most one animation per view. Each step sets the
// view's frame with SetFrame, so its frame-changed handlers and layouts follow. The animator
// holds a reference on each animated view until the view's entry goes, so a view removed from
// its tree mid-animation stays alive until then. Main thread only; its times are on the GUI
// clock.
class GUIAnimator final : public Updateable
{
public:
    using Easing = std::function<float(float from, float to, float t)>;
    using Completion = std::function<void()>;

    // One animation. The start time is read from the GUI clock when the record is built.
    struct AnimationInfo
    {
        AnimationInfo(
            double duration, const Rectangle<float>& targetFrame, const Rectangle<float>& startFrame, Easing easing,
            Completion completion = [] {});

        double startTime;
        // Milliseconds; one that is not above 0 ends the animation at its first step.
        double duration;
        Rectangle<float> targetFrame;
        Rectangle<float> startFrame;
        Easing easing;
        // Runs once, when the animation ends or is replaced.
        Completion completion;
    };

    // Created by the first call, under a mutex of its own; destroyed at exit without running
    // the completions left.
    static GUIAnimator* GetInstance();

    // from x (1 - t) + to x t.
    static float Lerp(float from, float to, float t);

    // Registers the animator with the application, ends the view's running animation at once
    // (its target frame, then its completion) and stores the new one, which takes its first
    // step at the next Update. Safe from frame-changed handlers and completions run by Update:
    // a view's entry is then replaced in place, and a view new to the animator waits for the
    // next pass.
    void AddAnimation(GUIView* view, const AnimationInfo& info);

    // One pass, on one clock reading: each animation steps (easing each component) or, once its
    // time is up, gets its target frame and runs its completion; ended entries are erased after
    // the pass.
    void Update(double interval) override;

    // Ends the view's running animation now, as a replacement would: its target frame, then its
    // completion. Nothing when none runs.
    void EndAnimation(GUIView* view) { EndRunning(view); }

    // The view's running animation, or null.
    const AnimationInfo* FindAnimation(const GUIView* view) const;
    std::size_t GetAnimationCount() const;

    ~GUIAnimator();
    GUIAnimator(const GUIAnimator&) = delete;
    GUIAnimator& operator=(const GUIAnimator&) = delete;

private:
    GUIAnimator() = default;
    friend struct GUIAnimatorHolder;

    struct Entry
    {
        AnimationInfo info;
        // Bumped by every replacement, so a pass can tell its entry from a newer one.
        std::uint64_t generation = 0;
        // Its completion has run (or is running); the entry waits for erasure.
        bool finished = false;
    };
    using Map = std::unordered_map<GUIView*, Entry>;

    Entry* Find(const GUIView* view);
    // Ends the view's running animation, including any that its own callbacks store meanwhile.
    void EndRunning(GUIView* view);
    void Store(GUIView* view, const AnimationInfo& info);
    // Moves the entries added during the pass into the map.
    void MergeAdded();

    Map animations;
    // Views first animated during a pass: inserting into the map would invalidate the pass.
    Map added;
    bool inPass = false;
};

}
