#pragma once
#include <bitset>
#include <cstddef>
#include <string>

// Which of N connections a message description uses: flag i selects connection i + 1 (five OSC
// or MIDI connections, four gamepad connections). The text form puts connection 1 last, so
// "00001" is connection 1 only. A plain value; main thread only.
template <std::size_t N>
class BVConnectionBits
{
public:
    BVConnectionBits() = default;

    // Flag i is set when the i-th character from the end is '1'; characters beyond the N-th
    // from the end are ignored, flags beyond the text's length stay off.
    static BVConnectionBits FromString(const std::string& text)
    {
        BVConnectionBits bits;
        bits.Overlay(text);
        return bits;
    }

    // As FromString, but flags beyond the text's length keep their state.
    void Overlay(const std::string& text)
    {
        const std::size_t count = text.size() < N ? text.size() : N;
        for (std::size_t i = 0; i < count; ++i)
            flags[i] = text[text.size() - 1 - i] == '1';
    }

    // Every connection on; new descriptions start with it.
    static const BVConnectionBits& GetDefault()
    {
        static const BVConnectionBits defaults = FromString(std::string(N, '1'));
        return defaults;
    }

    std::string ToString() const
    {
        std::string text(N, '0');
        for (std::size_t i = 0; i < N; ++i)
        {
            if (flags[i])
                text[N - 1 - i] = '1';
        }
        return text;
    }

    bool Get(std::size_t index) const
    {
        return index < N && flags[index];
    }

    void Set(std::size_t index, bool on)
    {
        if (index < N)
            flags[index] = on;
    }

    // True when both select at least one common connection.
    bool Overlaps(const BVConnectionBits& other) const
    {
        return (flags & other.flags).any();
    }

    bool operator==(const BVConnectionBits& other) const
    {
        return flags == other.flags;
    }

    bool operator!=(const BVConnectionBits& other) const
    {
        return flags != other.flags;
    }

    static constexpr std::size_t size = N;

private:
    std::bitset<N> flags;
};
