/*
 * Compares two strings in natural order in one pass, reading digit runs as numbers and comparing
 * every other byte on its own; the overloads only adapt std::string and char pointers to
 * CompareNaturalImpl.
 */
#include "z_GUIListModelSorter.h"

#include <cstdint>

namespace z
{

namespace
{

// A plain range test on ASCII digits, so bytes from 128 and the locale never count as digits.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the run of digits at p, advancing p past it; wraps modulo 2^64.
std::uint64_t ReadNumber(const char*& p)
{
    std::uint64_t value = 0;
    while (IsDigit(*p))
        value = value * 10 + std::uint64_t(*p++ - '0');
    return value;
}

}

int CompareNaturalImpl(const char* a, const char* b)
{
    while (true)
    {
        // Reaching the end of a first means a equals b or is a prefix of it.
        if (*a == '\0')
            return *b == '\0' ? 0 : -1;
        if (*b == '\0')
            return 1;
        // Digit runs compare by value, so "file9" sorts before "file10" (9 < 10); equal values go
        // on after both runs, so "a007b" and "a7b" compare equal.
        if (IsDigit(*a) && IsDigit(*b))
        {
            const std::uint64_t va = ReadNumber(a);
            const std::uint64_t vb = ReadNumber(b);
            if (va != vb)
                return va < vb ? -1 : 1;
            continue;
        }
        // Here exactly one side is at a digit, and the digit sorts first.
        if (IsDigit(*a))
            return -1;
        if (IsDigit(*b))
            return 1;
        // Signed whatever char is, so bytes from 128 sort before ASCII.
        const int d = int(static_cast<signed char>(*a)) - int(static_cast<signed char>(*b));
        if (d != 0)
            return d;
        ++a;
        ++b;
    }
}

int CompareNatural(const std::string& a, const std::string& b)
{
    return CompareNaturalImpl(a.c_str(), b.c_str());
}
int CompareNatural(const char* a, const char* b)
{
    return CompareNaturalImpl(a, b);
}
int CompareNatural(const char* a, char* b)
{
    return CompareNaturalImpl(a, b);
}
int CompareNatural(char* a, const char* b)
{
    return CompareNaturalImpl(a, b);
}
int CompareNatural(char* a, char* b)
{
    return CompareNaturalImpl(a, b);
}
int CompareNatural(const std::string& a, const char* b)
{
    return CompareNaturalImpl(a.c_str(), b);
}
int CompareNatural(const std::string& a, char* b)
{
    return CompareNaturalImpl(a.c_str(), b);
}
int CompareNatural(const char* a, const std::string& b)
{
    return CompareNaturalImpl(a, b.c_str());
}
int CompareNatural(char* a, const std::string& b)
{
    return CompareNaturalImpl(a, b.c_str());
}

}
