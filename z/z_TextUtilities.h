#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Small text helpers of the text views: indentation counting and two 32-bit string hashes.
// Free functions without state, safe on any thread.
namespace z
{

// The number of bytes at the start of text equal to c (the text area counts indentation
// spaces with it); 0 for an empty text or when the first byte differs.
std::size_t CountLeadingChars(const std::string& text, char c);

// Both hashes read each byte as a signed char, so bytes of 0x80 and above are sign-extended
// before they are added; the application's single-instance port depends on exactly this.
// Starts at 5381; h = h * 33 + byte. A null text hashes as an empty one.
std::uint32_t HashDJB2(const char* text);
// Starts at 0; h = h * 65599 + byte.
std::uint32_t HashSDBM(const char* text);

}
