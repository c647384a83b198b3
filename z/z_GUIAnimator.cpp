#include "z_GUIAnimator.h"

#include "z_App.h"
#include "z_GUIClock.h"
#include "z_GUIView.h"

#include <Poco/Mutex.h>

#include <memory>

namespace z
{

struct GUIAnimatorHolder
{
    ~GUIAnimatorHolder() { delete animator; }
    GUIAnimator* animator = nullptr;
};

GUIAnimator::AnimationInfo::AnimationInfo(double durationValue, const Rectangle<float>& target,
                                          const Rectangle<float>& start, Easing easingValue, Completion completionValue)
    : startTime(GUIClock::GetMilliseconds()), duration(durationValue), targetFrame(target), startFrame(start),
      easing(std::move(easingValue)), completion(std::move(completionValue))
{
}

GUIAnimator* GUIAnimator::GetInstance()
{
    static Poco::FastMutex mutex;
    static GUIAnimatorHolder holder;
    Poco::FastMutex::ScopedLock lock(mutex);
    if (holder.animator == nullptr)
        holder.animator = new GUIAnimator();
    return holder.animator;
}

GUIAnimator::~GUIAnimator()
{
    App* app = App::GetInstance();
    if (app != nullptr && !app->IsExiting())
        app->RemoveUpdateable(this);
    for (Map* map : {&animations, &added})
    {
        for (auto& entry : *map)
            entry.first->release();
    }
}

float GUIAnimator::Lerp(float from, float to, float t)
{
    return from * (1.0f - t) + to * t;
}

GUIAnimator::Entry* GUIAnimator::Find(const GUIView* view)
{
    for (Map* map : {&animations, &added})
    {
        const auto it = map->find(const_cast<GUIView*>(view));
        if (it != map->end())
            return &it->second;
    }
    return nullptr;
}

const GUIAnimator::AnimationInfo* GUIAnimator::FindAnimation(const GUIView* view) const
{
    const Entry* entry = const_cast<GUIAnimator*>(this)->Find(view);
    return entry != nullptr && !entry->finished ? &entry->info : nullptr;
}

std::size_t GUIAnimator::GetAnimationCount() const
{
    std::size_t count = 0;
    for (const Map* map : {&animations, &added})
    {
        for (const auto& entry : *map)
            count += entry.second.finished ? 0 : 1;
    }
    return count;
}

void GUIAnimator::AddAnimation(GUIView* view, const AnimationInfo& info)
{
    if (App* app = App::GetInstance())
        app->AddUpdateable(this);
    EndRunning(view);
    Store(view, info);
}

void GUIAnimator::EndRunning(GUIView* view)
{
    // A frame-changed handler or the completion may start another animation of the view; that
    // one ends here too, so every completion runs exactly once.
    for (Entry* entry = Find(view); entry != nullptr && !entry->finished; entry = Find(view))
    {
        entry->finished = true;
        const Rectangle<float> target = entry->info.targetFrame;
        // Moved out: the callbacks may replace the entry, and with it the callable.
        const Completion completion = std::move(entry->info.completion);
        view->SetFrame(target);
        completion();
    }
}

void GUIAnimator::Store(GUIView* view, const AnimationInfo& info)
{
    if (Entry* entry = Find(view))
    {
        entry->info = info;
        entry->finished = false;
        ++entry->generation;
        return;
    }
    Map& map = inPass ? added : animations;
    map.emplace(view, Entry{info});
    view->duplicate();
}

void GUIAnimator::MergeAdded()
{
    for (auto& entry : added)
        animations.emplace(entry.first, std::move(entry.second));
    added.clear();
}

void GUIAnimator::Update(double)
{
    const double now = GUIClock::GetMilliseconds();
    std::vector<std::pair<GUIView*, std::uint64_t>> ended;
    {
        // Ends the pass even when a callback throws; the views it did not reach step next time.
        struct Pass
        {
            explicit Pass(GUIAnimator& a) : animator(a) { animator.inPass = true; }
            ~Pass()
            {
                animator.inPass = false;
                animator.MergeAdded();
            }
            GUIAnimator& animator;
        } pass(*this);

        // Nothing is inserted into or erased from the map during the visit (see Store), so the
        // iterators stay valid while callbacks run.
        for (auto& [view, entry] : animations)
        {
            const std::uint64_t generation = entry.generation;
            if (entry.finished)
            {
                // Left by a callback that threw in an earlier pass.
                ended.emplace_back(view, generation);
                continue;
            }
            const double t = entry.info.duration > 0.0 ? (now - entry.info.startTime) / entry.info.duration : 1.0;
            if (t >= 1.0)
            {
                view->SetFrame(entry.info.targetFrame);
                // A frame-changed handler that replaced the animation has run its completion.
                if (entry.generation != generation || entry.finished)
                    continue;
                entry.finished = true;
                const Completion completion = std::move(entry.info.completion);
                completion();
                if (entry.generation == generation)
                    ended.emplace_back(view, generation);
            }
            else
            {
                const float f = static_cast<float>(t);
                const Easing& easing = entry.info.easing;
                const Rectangle<float>& from = entry.info.startFrame;
                const Rectangle<float>& to = entry.info.targetFrame;
                const float x = easing(from.x, to.x, f);
                const float y = easing(from.y, to.y, f);
                const float w = easing(from.w, to.w, f);
                const float h = easing(from.h, to.h, f);
                view->SetFrame(Rectangle<float>(x, y, w, h));
            }
        }
    }

    std::vector<GUIView*> released;
    for (const auto& [view, generation] : ended)
    {
        const auto it = animations.find(view);
        if (it != animations.end() && it->second.generation == generation && it->second.finished)
        {
            animations.erase(it);
            released.push_back(view);
        }
    }
    // Last: a view held only by the animator is destroyed here.
    for (GUIView* view : released)
        view->release();
}

}
