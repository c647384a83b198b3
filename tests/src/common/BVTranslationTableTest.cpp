/*
 * Checks the two-language translation table, which stores each entry's English text at index 2 ×
 * entry and its Japanese text right after it. One test checks that every entry has both texts,
 * none empty, with the same printf placeholders in the same order, using Placeholders to pull out
 * each conversion. Another pins chosen rows to their exact texts and shows that repeated English
 * texts live in separate entries. The last checks that BVSetLanguage takes only 0 and 1 and that
 * BVTranslate follows BVLanguage.
 */
#include "BVTranslationTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Restores the interface language a test changes.
struct TableLanguageGuard
{
    std::int32_t saved = BVLanguage;
    ~TableLanguageGuard() { BVLanguage = saved; }
};

// The printf conversions of a text, in order ("%%" is no placeholder).
std::vector<std::string> Placeholders(const std::string& text)
{
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // A lone % as the last character starts no conversion.
        if (text[i] != '%' || i + 1 >= text.size())
            continue;
        if (text[i + 1] == '%')
        {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        // A conversion runs from % to the first conversion letter, so flags, width, precision and
        // length stay inside it: "%5.2f" is one item. With no letter, end reaches the size and
        // substr keeps the rest of the text.
        while (end < text.size() && std::string("diufFeEgGxXoscpaA").find(text[end]) == std::string::npos)
            ++end;
        found.push_back(text.substr(i, end - i + 1));
        // Moves i to the conversion letter; the loop's increment then resumes after it.
        i = end;
    }
    return found;
}

} // namespace

TEST(BVTranslationTable, EveryEntryHasTwoTextsWithTheSamePlaceholders)
{
    for (int entry = 0; entry < BVTranslation::kCount; ++entry)
    {
        SCOPED_TRACE(entry);
        const char* english = BVTranslationTable[2 * entry];
        const char* japanese = BVTranslationTable[2 * entry + 1];
        ASSERT_NE(english, nullptr);
        ASSERT_NE(japanese, nullptr);
        EXPECT_STRNE(english, "");
        EXPECT_STRNE(japanese, "");
        EXPECT_EQ(Placeholders(english), Placeholders(japanese));
    }
    EXPECT_EQ(Placeholders(BVTranslationTable[2 * 77 + 1]), (std::vector<std::string>{"%s", "%s", "%s"}));
}

TEST(BVTranslationTable, FixedRowsKeepTheirIndexAndText)
{
    struct Row
    {
        int entry;
        const char* english;
        const char* japanese;
    };
    const Row rows[] = {
        {0, "Language", "言語"},
        {68, "Connections", "接続"},
        {69, "Connections", "接続設定"},
        {74, "A new version of %s is available", "新しいバージョンの%sが入手できます"},
        {76, "An error occurred while retrieving update information.\nPlease try again later.",
         "アップデート情報の取得中にエラーが発生しました。あとでやり直してください。"},
        {146, "MIDI", "MIDI"},
        {147, "OSC", "OSC"},
        {156, "<< none >>", "<< なし >>"},
        {180, "OK", "OK"},
        {197, "BETA VERSION", "BETA VERSION"},
        {72, "Checking for Updates...", "アップデートを確認しています..."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.entry);
        EXPECT_STREQ(BVTranslationTable[2 * row.entry], row.english);
        EXPECT_STREQ(BVTranslationTable[2 * row.entry + 1], row.japanese);
    }
    // Shared English texts are separate entries, some with different Japanese.
    const int sameEnglish[][2] = {{6, 177}, {7, 175}, {59, 209}, {60, 159}, {68, 69}, {93, 110}, {92, 135}, {92, 150}};
    for (const auto& pair : sameEnglish)
        EXPECT_STREQ(BVTranslationTable[2 * pair[0]], BVTranslationTable[2 * pair[1]]) << pair[0] << " " << pair[1];
    EXPECT_STRNE(BVTranslationTable[2 * 93 + 1], BVTranslationTable[2 * 110 + 1]);
    EXPECT_STRNE(BVTranslationTable[2 * 92 + 1], BVTranslationTable[2 * 135 + 1]);
    EXPECT_STRNE(BVTranslationTable[2 * 92 + 1], BVTranslationTable[2 * 150 + 1]);
    // The Japanese error message is one line, though the English one has a line break.
    EXPECT_EQ(std::string(BVTranslationTable[2 * 76 + 1]).find('\n'), std::string::npos);
}

TEST(BVTranslationTable, LanguageSettingTakesOnlyZeroAndOne)
{
    TableLanguageGuard guard;
    const struct
    {
        std::int64_t setting;
        std::int32_t language;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {-1, 0}, {0x100000001LL, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setting);
        // The language starts at the opposite value, so a call that changes nothing fails the
        // check.
        BVLanguage = 1 - c.language;
        BVSetLanguage(c.setting);
        EXPECT_EQ(BVLanguage, c.language);
        EXPECT_STREQ(BVTranslate(0), c.language == 1 ? "言語" : "Language");
    }
}
