#pragma once
#include <array>
#include <cstddef>
#include <iterator>
#include <vector>

namespace z
{

// A copy of a list taken before walking it while the walk may change the original. Up to N
// elements stay inside the object, so a short list is copied without allocating; longer ones
// go to the heap. Not copyable; meant for one scope.
template <class T, std::size_t N>
class SmallSnapshot
{
public:
    template <class Range>
    explicit SmallSnapshot(const Range& range)
    {
        const std::size_t size = static_cast<std::size_t>(std::distance(std::begin(range), std::end(range)));
        if (size <= N)
        {
            std::size_t i = 0;
            for (const auto& element : range)
                inlined[i++] = element;
            first = inlined.data();
            count = size;
            return;
        }
        spilled.assign(std::begin(range), std::end(range));
        first = spilled.data();
        count = spilled.size();
    }

    SmallSnapshot(const SmallSnapshot&) = delete;
    SmallSnapshot& operator=(const SmallSnapshot&) = delete;

    const T* begin() const { return first; }
    const T* end() const { return first + count; }
    std::size_t size() const { return count; }

private:
    std::array<T, N> inlined{};
    std::vector<T> spilled;
    const T* first = nullptr;
    std::size_t count = 0;
};

}
