#pragma once
#include <cstdint>

namespace z
{

// Counts changes to what drawing reads besides the vertices the 2D renderer records: texture
// contents and objects, shader parameters and objects, offscreen drawing. A window frame that
// records the same drawing as the frame on screen, with no change counted since, is that
// frame again. Main thread only.
class RenderGeneration
{
public:
    // Told of each counted change; the 2D renderer listens while it records a window frame.
    class Listener
    {
    public:
        virtual void OnRenderGenerationChanged() = 0;

    protected:
        ~Listener() = default;
    };

    // Changes made inside are not counted: the 2D renderer's own per-batch texture binding,
    // which its recording already holds.
    class Quiet
    {
    public:
        Quiet();
        ~Quiet();
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;
    };

    static std::uint64_t Get();
    static void Bump();
    // Null stops telling; one listener at a time.
    static void SetListener(Listener* listener);
    static Listener* GetListener();
};

}
