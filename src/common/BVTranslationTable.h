#pragma once
#include <cstdint>

// The interface texts that exist in English and Japanese: element 2n is entry n in English,
// 2n + 1 in Japanese. Read-only; filled by static initialisation. Main thread only.
namespace BVTranslation
{
inline constexpr int kCount = 224;
}

extern const char* const BVTranslationTable[BVTranslation::kCount * 2];

// The language of the interface: 0 English, 1 Japanese. Chosen once at start-up, before any view
// is built, so the whole interface is in one language.
extern std::int32_t BVLanguage;

// Entry n in the current language.
inline const char* BVTranslate(int entry)
{
    return BVTranslationTable[2 * entry + BVLanguage];
}

// Sets BVLanguage from the "general.lang" setting: 0 and 1 are taken, anything else leaves English.
inline void BVSetLanguage(std::int64_t setting)
{
    BVLanguage = static_cast<std::uint64_t>(setting) <= 1u ? static_cast<std::int32_t>(setting) : 0;
}
