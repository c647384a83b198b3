#pragma once
#include "BVPerControl.h"

#include "z_Color.h"
#include "z_Rectangle.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

class BVControl;

// A control's properties as its drawing reads them: each looked up in the control's map once
// while its properties stay (BVControl::GetPropertyRevision), not every frame, since a surface
// of hundreds of controls reads thousands a frame. A read answers what the control's own
// getter with the same key and fallback answers. Keys are the callers' string literals, told
// apart by address. Main thread only.
class BVPropertyReads
{
public:
    int Int(const BVControl& control, const char* key, int fallback);
    bool Bool(const BVControl& control, const char* key, bool fallback);
    float Float(const BVControl& control, const char* key, float fallback);
    z::ColorRGBA Color(const BVControl& control, const char* key, const z::ColorRGBA& fallback);
    // BVControl::GetFrame.
    z::Rectangle<float> Frame(const BVControl& control);

    // Controls with reads kept, the dead ones among them until the next sweep.
    std::size_t GetControlCount() const { return controls.GetSize(); }

private:
    struct Read
    {
        const char* key = nullptr;
        std::uint8_t size = 0;
        // The fallback, then the answer: trivially copyable values of at most 16 bytes.
        alignas(float) unsigned char bytes[32] = {};
    };
    struct Reads
    {
        std::uint64_t revision = 0;
        std::vector<Read> reads;
    };

    template <class T, class Load>
    T Cached(const BVControl& control, const char* key, const T& fallback, Load load);
    std::vector<Read>& ReadsOf(const BVControl& control);

    BVPerControl<Reads> controls{256};
    // The last control read, so that a control's reads in a row look it up once.
    const BVControl* last = nullptr;
    Reads* lastReads = nullptr;
    std::size_t sweepSize = 256;
};

template <class T, class Load>
T BVPropertyReads::Cached(const BVControl& control, const char* key, const T& fallback, Load load)
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 16);
    std::vector<Read>& reads = ReadsOf(control);
    for (const Read& read : reads)
        if (read.key == key && read.size == sizeof(T) && std::memcmp(read.bytes, &fallback, sizeof(T)) == 0)
        {
            T value;
            std::memcpy(&value, read.bytes + 16, sizeof(T));
            return value;
        }
    const T value = load();
    Read& read = reads.emplace_back();
    read.key = key;
    read.size = sizeof(T);
    std::memcpy(read.bytes, &fallback, sizeof(T));
    std::memcpy(read.bytes + 16, &value, sizeof(T));
    return value;
}
