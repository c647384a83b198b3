#pragma once
#include "z_RefCounted.h"

#include <cstddef>
#include <string>
#include <vector>

namespace z
{

class GUIView;

// The ordering strategy of a z::GUIList: reorders the list's row views for a column and a
// direction. Reference-counted; a list owns the one it is given. Main thread only.
class GUIListModelSorter : public RefCounted
{
public:
    // Reorders the pointers in place and touches nothing else: the caller lays the rows out.
    virtual void Sort(std::vector<GUIView*>& rows, std::size_t column, bool ascending) = 0;
};

// Natural order: runs of ASCII digits compare by their value (taken modulo 2^64), every other
// byte by its value as a signed char, so UTF-8 sorts before ASCII punctuation and letters; at the
// same position a digit sorts before a non-digit and a text sorts before its extensions.
// Negative, 0 or positive; only the sign means anything. Allocates nothing.
int CompareNaturalImpl(const char* a, const char* b);

// A std::string counts up to its first NUL character.
int CompareNatural(const std::string& a, const std::string& b);
int CompareNatural(const char* a, const char* b);
int CompareNatural(const char* a, char* b);
int CompareNatural(char* a, const char* b);
int CompareNatural(char* a, char* b);
int CompareNatural(const std::string& a, const char* b);
int CompareNatural(const std::string& a, char* b);
int CompareNatural(const char* a, const std::string& b);
int CompareNatural(char* a, const std::string& b);

}
