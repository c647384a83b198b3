/*
 * Checks how the HTML text area turns markup into display text. A table of cases goes through
 * SetText and is read back with GetText, then oversized input and unclosed tags are checked, then
 * the registered factory is looked up. Every expected text starts and ends with a newline, even an
 * empty one.
 */
#include "z_GUITextAreaHTML.h"

#include "z_Factory.h"

#include <gtest/gtest.h>

#include <Poco/AutoPtr.h>

#include <string>

TEST(GUITextAreaHTML, Conversion)
{
    struct Case
    {
        const char* name;
        bool preformatted;
        std::string html;
        std::string text;
    };
    // The expected form of an h5 heading, built once so the heading case and the preformatted case
    // can splice it into their expected text.
    const std::string h5 = "\x1Bs+8\x1BTitle\x1Bs\x1B";
    // The expected texts show the rules: only &lt; and &gt; are decoded, br and paragraph ends add
    // no break outside preformatted mode, and runs of blank lines collapse.
    const Case cases[] = {
        {"body only, comments and scripts gone", false,
         "<html><head><style>p{}</style></head><body>\n<!-- c --><p>Hi</p><script>x()</script>\n</body></html>",
         "\nHi\n"},
        {"entities decoded after the tags", false, "a &amp; b &nbsp; &lt;b&gt;", "\na &amp; b &nbsp; <b>\n"},
        {"br and upper-case paragraph end give nothing", false, "a<br/>b<BR>c</P>d", "\nabcd\n"},
        {"list items", false, "<ul>x<li>one</li><li>two</li></ul>", "\n- one - two\n"},
        {"heading enlarged with its own line", false, "<h5>Title</h5>text", "\n" + h5 + "\ntext\n"},
        {"heading without closing tag", false, "<h2>Title", "\nTitle\n"},
        {"link keeps its label", false, "see <a href=\"x\">here</a> <em>now</em>", "\nsee here now\n"},
        {"blank lines only", false, "\n  \n\t\n", "\n"},
        {"bullet", false, "\xE2\x80\xA2 x", "\n- x\n"},
        {"preformatted keeps breaks", true, "a\n\nb</p>c<h5>Title</h5>d", "\na\n\nbc\n" + h5 + "d\n"},
        {"blank lines dropped", false, "a\n\n\nb", "\na\nb\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Poco::AutoPtr<z::GUITextAreaHTML> area(new z::GUITextAreaHTML);
        area->preformatted = c.preformatted;
        area->SetText(c.html);
        EXPECT_EQ(area->GetText(), c.text);
    }
}

TEST(GUITextAreaHTML, OversizedOrFailingInputIsShownSafely)
{
    Poco::AutoPtr<z::GUITextAreaHTML> area(new z::GUITextAreaHTML);
    EXPECT_FALSE(area->editable);
    // One byte over the limit drops the whole input, leaving only the framing newline.
    area->SetText(std::string(z::GUITextAreaHTML::kMaxInput + 1, 'a'));
    EXPECT_EQ(area->GetText(), "\n");
    // Tags go in one pass; an unclosed "<" stays with what follows, as the pattern leaves it.
    EXPECT_EQ(z::GUITextAreaHTML::StripTags("a<b>c</b>d"), "acd");
    // One tag runs from the first < to the next >, so "<<b>" goes whole, while the last < has no >
    // and stays.
    EXPECT_EQ(z::GUITextAreaHTML::StripTags("a<<b>c<d"), "ac<d");
    area->SetText("x" + std::string(20000, '<') + "y");
    EXPECT_EQ(area->GetText(), "\nx" + std::string(20000, '<') + "y\n");
}

TEST(GUITextAreaHTML, RegisteredFactoryBuildsOne)
{
    // The area is found by its registered name, and the dynamic_cast checks that the factory
    // builds this class, not just some GUIView.
    z::FactoryBase<z::GUIView>* factory = z::FactoryBase<z::GUIView>::FindFactory("textAreaHTML");
    ASSERT_NE(factory, nullptr);
    Poco::AutoPtr<z::GUIView> view(factory->Create());
    ASSERT_TRUE(view);
    EXPECT_NE(dynamic_cast<z::GUITextAreaHTML*>(view.get()), nullptr);
}
