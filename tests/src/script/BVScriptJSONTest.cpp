/*
 * Tests json.fromTable and json.toTable as a control script sees them. This covers writing arrays
 * and objects, reading text back, non-finite numbers, integers past 64 bits, and refusing cycles,
 * deep nesting and texts too large for the memory limit. Run makes a new fader for each call, runs
 * the text in its script and returns the printed lines. Each print yields one line with a space
 * after every argument, which is why the expected strings end in a space.
 */
#include "BVScriptJSON.h"

#include "BVControl.h"
#include "BVLua.h"
#include "BVScript.h"
#include "BVScriptLimits.h"
#include "ScriptOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class BVScriptJSONTest : public ::testing::Test
{
protected:
    // What the script printed, one line per print.
    std::vector<std::string> Run(const std::string& text)
    {
        // Collects print output only while it exists, so it must outlive RunScriptText.
        ScriptOutput output;
        // Assigning a new control releases the previous one, so each Run starts with a fresh
        // script.
        control = new BVControl(BVControlType::FADER, z::Rectangle<float>(0, 0, 50, 50), z::ColorRGBA(1, 1, 1, 1));
        RunScriptText(control->GetScriptObject(), text);
        return output.lines;
    }

    Poco::AutoPtr<BVControl> control;
};

TEST_F(BVScriptJSONTest, WritesTablesAsArraysOrObjects)
{
    // Keys 1..n make an array. Otherwise the table is written as an object with sorted string
    // keys, dropping number, boolean and table keys, so {1, 2, name = 'x'} keeps only name.
    // Functions become null. The order of insertion does not matter. The UTF-8 bytes of é pass
    // through unescaped.
    const std::pair<const char*, const char*> cases[] = {
        {"{10, 20, 30}", "[10,20,30]"},
        {"{}", "{}"},
        {"{1, 2, name = 'x'}", "{\"name\":\"x\"}"},
        {"{f = print, b = true, s = 'q\"'}", "{\"b\":true,\"f\":null,\"s\":\"q\\\"\"}"},
        {"(function() local t = {} t[3] = 'c' t[2] = 'b' t[1] = 'a' return t end)()", "[\"a\",\"b\",\"c\"]"},
        {"(function() local t = {} t[1.4] = 'x' return t end)()", "[\"x\"]"},
        {"{{1, {2}}, {k = {}}, json.null}", "[[1,[2]],{\"k\":{}},null]"},
        {"{[true] = 1, [{}] = 2, z = 0.5}", "{\"z\":0.5}"},
        {"{'\\195\\169'}", "[\"\xC3\xA9\"]"},
    };
    for (const auto& [table, json] : cases)
        EXPECT_EQ(Run(std::string("print(json.fromTable(") + table + "))"), std::vector<std::string>{std::string(json) + " "})
            << table;
    // A non-table argument gives an empty string, so three empty fields print as three spaces.
    EXPECT_EQ(Run("print(json.fromTable(5), json.fromTable('x'), json.fromTable(nil))"),
              std::vector<std::string>{"   "});
}

TEST_F(BVScriptJSONTest, ReadsObjectsAndArrays)
{
    // null reads back as the json.null sentinel, whose tostring is "null", and it still counts
    // toward #t.
    EXPECT_EQ(Run("local t = json.toTable('[1, null, \"a\", true, 2.5]')\n"
                  "print(#t, t[1], t[2] == json.null, tostring(t[2]), t[3], t[4], t[5])"),
              std::vector<std::string>{"5 1 true null a true 2.5 "});
    // Writing sorts the keys, so a comes before b even though the text put b first.
    EXPECT_EQ(Run("local t = json.toTable('{\"b\": {\"c\": [1]}, \"a\": 1}')\nprint(t.b.c[1], t.a, json.fromTable(t))"),
              std::vector<std::string>{"1 1 {\"a\":1,\"b\":{\"c\":[1]}} "});
    // Only an array or an object at the top level gives a table. Scalars, null, malformed text and
    // empty text all give nil.
    EXPECT_EQ(Run("print(json.toTable('5'), json.toTable('\"s\"'), json.toTable('null'), json.toTable('{oops'), "
                  "json.toTable(''))"),
              std::vector<std::string>{"nil nil nil nil nil "});
    EXPECT_EQ(Run("print(tostring(JSON_null()), json.null == json.null)"), std::vector<std::string>{"null true "});
}

// JSON has no NaN or infinities: they are written as null, so the text stays readable.
TEST_F(BVScriptJSONTest, WritesNonFiniteNumbersAsNull)
{
    // 1e308 is finite and is written as 1e+308.
    const std::pair<const char*, const char*> cases[] = {
        {"{0/0}", "[null]"},
        {"{1, 1/0, -1/0, 2}", "[1,null,null,2]"},
        {"{a = 0/0, b = -1/0, c = 1e308}", "{\"a\":null,\"b\":null,\"c\":1e+308}"},
        {"{{x = {1/0}}}", "[{\"x\":[null]}]"},
    };
    for (const auto& [table, json] : cases)
        EXPECT_EQ(Run(std::string("print(json.fromTable(") + table + "))"),
                  std::vector<std::string>{std::string(json) + " "})
            << table;
    // After a round trip, each non-finite slot reads back as json.null.
    EXPECT_EQ(Run("local t = json.toTable(json.fromTable({1, 0/0, 1/0}))\n"
                  "print(#t, t[1], t[2] == json.null, t[3] == json.null)"),
              std::vector<std::string>{"3 1 true true "});
}

// Integers past the 64-bit range are read as the nearest number, not wrapped or refused.
TEST_F(BVScriptJSONTest, ReadsIntegersBeyondSixtyFourBitsAsNumbers)
{
    // The second column is a Lua expression compared with the parsed value. The nearest double to
    // 2^64 ± 1 is 2^64, and the nearest to 2^63 − 1 is 2^63.
    const std::pair<const char*, const char*> cases[] = {
        {"[18446744073709551616]", "2^64"},
        {"[18446744073709551617]", "2^64"},
        {"[18446744073709551615]", "2^64"},
        {"[36893488147419103232]", "2^65"},
        {"[100000000000000000000000]", "1e23"},
        {"[9223372036854775807]", "2^63"},
        {"[9223372036854775808]", "2^63"},
        {"[-9223372036854775808]", "-2^63"},
        {"[-9223372036854775809]", "-2^63"},
        {"[-18446744073709551616]", "-2^64"},
        {"[-100000000000000000000000]", "-1e23"},
        {"{\"n\": 18446744073709551616, \"s\": \"18446744073709551616\"}", "2^64"},
        {"[[1, 18446744073709551616e0, 184467440737095516160.5]]", "1"},
    };
    for (const auto& [text, expected] : cases)
    {
        SCOPED_TRACE(text);
        // The script takes t[1] or t.n and unwraps one nested array, so every case ends at a
        // single number.
        const std::vector<std::string> lines =
            Run(std::string("local t = json.toTable('") + text + "')\nlocal v = t[1] or t.n\n" +
                "if type(v) == 'table' then v = v[1] end\nprint(v == " + expected + ", v)");
        ASSERT_EQ(lines.size(), 1u);
        // Only the "true " prefix is checked. The printed value is kept for the failure message.
        EXPECT_EQ(lines[0].substr(0, 5), "true ") << lines[0];
    }
    // The quoted digits stay a string, -0 prints as 0 and 2e3 as 2000.
    EXPECT_EQ(Run("local t = json.toTable('{\"s\": \"18446744073709551616\", \"a\": [1, -0, 2e3]}')\n"
                  "print(t.s, t.a[1], t.a[2], t.a[3])"),
              std::vector<std::string>{"18446744073709551616 1 0 2000 "});
    // Past the range of doubles the parser refuses the text, as it does 1e400.
    EXPECT_EQ(Run("local t = json.toTable('[' .. string.rep('9', 300) .. ']')\n"
                  "print(t[1] > 9e299, json.toTable('[' .. string.rep('9', 400) .. ']'), json.toTable('[1e400]'))"),
              std::vector<std::string>{"true nil nil "});
    // These are an unclosed array, a letter among the digits, a lone minus sign, two numbers with
    // no comma, and an unclosed string.
    const char* const invalid[] = {"[18446744073709551616", "[1844674407370955161x6]", "[-]",
                                   "[18446744073709551616 1]", "[\"18446744073709551616]"};
    for (const char* text : invalid)
        EXPECT_EQ(Run(std::string("print(json.toTable('") + text + "'))"), std::vector<std::string>{"nil "}) << text;
}

// Tables that contain themselves or nest without end, and texts larger than the script may hold.
TEST_F(BVScriptJSONTest, RefusesWhatItCannotHold)
{
    // Writing a table that contains itself is an error, while one shared twice is written twice.
    // 200 levels of nesting exceed the depth allowed.
    EXPECT_EQ(Run("local t = {} t.me = t\nprint(json.fromTable(t))"),
              std::vector<std::string>{"RUNTIME ERROR: json: a table that contains itself can not be written"});
    EXPECT_EQ(Run("local t = {} for i = 1, 200 do t = {t} end\nprint(json.fromTable(t))"),
              std::vector<std::string>{"RUNTIME ERROR: json: tables nested too deeply"});
    // Shared, not cyclic: written twice.
    EXPECT_EQ(Run("local s = {1} print(json.fromTable({s, s}))"), std::vector<std::string>{"[[1],[1]] "});

    // Reading 1000 levels of nesting gives nil rather than an error.
    EXPECT_EQ(Run("print(json.toTable(string.rep('[', 1000) .. string.rep(']', 1000)))"),
              std::vector<std::string>{"nil "});
    const std::size_t saved = BVScriptLimits::GetMemoryLimit();
    // With 8 MiB, the text of 1 + 4·200000 + 2 = 800003 bytes fails to load and gives nil. The
    // 2000 "a" entries plus the final 0 give 2001 elements.
    BVScriptLimits::SetMemoryLimit(8 * 1024 * 1024);
    EXPECT_EQ(Run("local text = '[' .. string.rep('\"a\",', 200000) .. '0]'\nprint(#text, json.toTable(text))"),
              std::vector<std::string>{"800003 nil "});
    EXPECT_EQ(Run("local text = '[' .. string.rep('\"a\",', 2000) .. '0]'\nprint(#json.toTable(text))"),
              std::vector<std::string>{"2001 "});
    // The limit is restored here because EXPECT failures do not end the test.
    BVScriptLimits::SetMemoryLimit(saved);
}

}
