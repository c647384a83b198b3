/*
 * Files each OSC message description under the address its control builds from the description's
 * path parts, with one trie level per "/"-separated segment, and answers incoming addresses
 * against that trie. Insert records the address in the description's insertPath, and Remove reads
 * it back to unfile exactly that filing, so both must be called with the same description. Match
 * takes an exact walk that builds no strings when the address holds none of "*", "?" or "[".
 * Otherwise it compiles each wildcard segment into a SegmentPattern and descends into every child
 * that pattern accepts. Dump and GetEntries only read the trie.
 */
#include "BVOSCTree.h"

#include "BVControl.h"

#include "z_Log.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>
#include <Poco/StringTokenizer.h>
#include <Poco/TextIterator.h>
#include <Poco/UTF8Encoding.h>

#include <algorithm>
#include <memory>

namespace
{

// Empty pieces are dropped, so "/a//b/" and "a/b" both give ["a", "b"], and "" or "/" gives no
// segments at all.
std::vector<std::string> SplitAddress(const std::string& address)
{
    Poco::StringTokenizer tokens(address, "/", Poco::StringTokenizer::TOK_IGNORE_EMPTY);
    return std::vector<std::string>(tokens.begin(), tokens.end());
}

// Decodes UTF-8 into code points, so a "?" or a set consumes one character, not one byte: "é"
// yields a single point.
std::vector<int> CodePoints(const std::string& text)
{
    Poco::UTF8Encoding encoding;
    std::vector<int> points;
    for (Poco::TextIterator it(text, encoding), end(text); it != end; ++it)
        points.push_back(*it);
    return points;
}

// A glob pattern of one address segment: "*" any run, "?" one character, "[...]" a set or
// range ("!" first negates), "\" quotes the next character. Compiled once per segment and
// matched without recursion, so one comparison costs at most pattern length times text length.
class SegmentPattern
{
public:
    // When parsing fails, valid stays false and the tokens read so far are never used, because
    // Matches refuses every text.
    explicit SegmentPattern(const std::string& text)
    {
        valid = Parse(CodePoints(text));
    }

    // A malformed pattern matches nothing.
    bool Matches(const std::string& text) const
    {
        return valid && MatchPoints(CodePoints(text));
    }

private:
    // One compiled element: LITERAL uses character, SET uses its inclusive ranges and invert, and
    // ANY and STAR carry no data.
    struct Token
    {
        enum Kind
        {
            LITERAL,
            ANY,
            STAR,
            SET
        };

        Kind kind = LITERAL;
        int character = 0;
        bool invert = false;
        std::vector<std::pair<int, int>> ranges;

        // STAR falls to default and accepts nothing, because MatchPoints handles stars before it
        // asks Accepts. For "[!a-c]" the ranges are {(a, c)} with invert set, so 'b' is rejected
        // and 'x' accepted. An empty "[]" accepts nothing, and "[!]" accepts every character.
        bool Accepts(int c) const
        {
            switch (kind)
            {
            case LITERAL:
                return c == character;
            case ANY:
                return true;
            case SET:
            {
                bool inside = false;
                for (const auto& [first, last] : ranges)
                    inside = inside || (first <= c && c <= last);
                return inside != invert;
            }
            default:
                return false;
            }
        }
    };

    bool Parse(const std::vector<int>& p)
    {
        std::size_t i = 0;
        while (i < p.size())
        {
            Token token;
            const int c = p[i++];
            if (c == '?')
            {
                token.kind = Token::ANY;
            }
            else if (c == '*')
            {
                // A run of stars is kept as one token, since "**" matches what "*" does and fewer
                // stars mean fewer restarts in MatchPoints.
                if (!tokens.empty() && tokens.back().kind == Token::STAR)
                    continue;
                token.kind = Token::STAR;
            }
            else if (c == '[')
            {
                token.kind = Token::SET;
                // "!" negates only as the set's first character; anywhere later it is an ordinary
                // member.
                if (i < p.size() && p[i] == '!')
                {
                    token.invert = true;
                    ++i;
                }
                for (;;)
                {
                    if (i >= p.size())
                        return false; // unterminated set
                    if (p[i] == ']')
                    {
                        ++i;
                        break;
                    }
                    // Inside a set, a backslash takes the next character as a member, so "[\]]"
                    // holds "]". A backslash at the end fails the parse.
                    if (p[i] == '\\' && ++i >= p.size())
                        return false;
                    const int first = p[i++];
                    int last = first;
                    // A "-" after a member makes a range up to the next character, which is read
                    // as it stands, even "]". A "-" with nothing after it fails the parse.
                    if (i < p.size() && p[i] == '-')
                    {
                        if (++i >= p.size())
                            return false;
                        last = p[i++];
                    }
                    if (first > last)
                        return false; // reversed range
                    token.ranges.emplace_back(first, last);
                }
            }
            else if (c == '\\')
            {
                // A lone trailing backslash is malformed. Otherwise the next character becomes a
                // literal, so "\*" matches only "*".
                if (i >= p.size())
                    return false;
                token.character = p[i++];
            }
            else
            {
                token.character = c;
            }
            tokens.push_back(std::move(token));
        }
        return true;
    }

    // Greedy with a return to the last star: each star only ever moves forward.
    bool MatchPoints(const std::vector<int>& text) const
    {
        // starToken and starText remember the latest star and the text position it was tried from.
        // On a mismatch, the star swallows one more character and matching resumes just after it.
        // Trace of "a*c" on "abc": 'a' matches (p 1, t 1); the star is noted at t 1 (p 2); 'b'
        // fails against 'c', so the star takes 'b' (t 2, p 2); 'c' matches (p 3, t 3); every token
        // is used, so the result is true.
        const std::size_t none = static_cast<std::size_t>(-1);
        std::size_t t = 0;
        std::size_t p = 0;
        std::size_t starToken = none;
        std::size_t starText = 0;
        while (t < text.size())
        {
            if (p < tokens.size() && tokens[p].kind == Token::STAR)
            {
                starToken = p++;
                starText = t;
            }
            else if (p < tokens.size() && tokens[p].Accepts(text[t]))
            {
                ++p;
                ++t;
            }
            else if (starToken != none)
            {
                p = starToken + 1;
                t = ++starText;
            }
            else
            {
                return false;
            }
        }
        // Trailing stars match the empty rest, so "ab*" accepts "ab". Any other leftover token
        // means the text ran out too soon.
        while (p < tokens.size() && tokens[p].kind == Token::STAR)
            ++p;
        return p == tokens.size();
    }

    std::vector<Token> tokens;
    bool valid = false;
};

// One incoming segment: exact text, or a compiled pattern when it holds a wildcard.
struct IncomingSegment
{
    std::string text;
    // Null for an exact segment, so Visit makes one hash lookup instead of testing every child.
    std::unique_ptr<SegmentPattern> pattern;
};

// Each node is reached along one path only, so a match visits every node at most once.
void Visit(const BVOSCTree::Trie::Node& node, const std::vector<IncomingSegment>& segments, std::size_t depth,
           std::vector<BVOSCTree::Entry>& result)
{
    // Every segment is consumed, so only this node's own pairs match. A pattern never spans a "/",
    // so shorter or longer filed addresses are never reached.
    if (depth == segments.size())
    {
        result.insert(result.end(), node.entries.begin(), node.entries.end());
        return;
    }
    const IncomingSegment& segment = segments[depth];
    if (!segment.pattern)
    {
        auto found = node.children.find(segment.text);
        if (found != node.children.end())
            Visit(*found->second, segments, depth + 1, result);
        return;
    }
    for (const auto& [text, child] : node.children)
    {
        if (segment.pattern->Matches(text))
            Visit(*child, segments, depth + 1, result);
    }
}

}

// The expression is compiled once here and reused by every HasWildcard call.
BVOSCTree::BVOSCTree() : wildcardTest(".*[\\*\\?\\[].*")
{
}

void BVOSCTree::Clear()
{
    trie.Clear();
}

bool BVOSCTree::HasWildcard(const std::string& text) const
{
    return wildcardTest.match(text);
}

void BVOSCTree::Insert(const Poco::AutoPtr<BVOSCMessageDesc>& filed, BVControl* control)
{
    // Holding a reference of its own keeps the description alive while its path is built and
    // filed.
    Poco::AutoPtr<BVOSCMessageDesc> description(filed);
    if (!description || !control)
        throw Poco::NullPointerException("BVOSCTree::Insert");
    Poco::Logger& logger = z::GetFrameworkLogger();
    // A non-empty insertPath means the description is already filed. Filing it again would leave
    // two filings, and Remove takes out only one.
    if (!description->insertPath.empty())
    {
        z::LogDebug(logger, "BVOSCTree::Insert: Trying to insert message that has insert path!");
        return;
    }
    // The address is the concatenation of what AppendPartialText writes for each path part. Parts
    // giving "/fader" and "/1" file under ["fader", "1"].
    std::string path;
    for (const BVMessagePartial& part : description->path)
        control->AppendPartialText(part, path);
    // A description refused here stays unfiled with an empty insertPath, so a later Remove does
    // nothing.
    if (HasWildcard(path))
    {
        z::LogInformation(logger, "BVOSCPathTree::Insert: ERROR: Path contains wildcard!");
        return;
    }
    // insertPath is set before filing so that Remove can recover the keys. A dying node's
    // destructor clears it again.
    description->insertPath = path;
    // An address without segments counts as filed but is never found.
    trie.File(SplitAddress(path), Entry(control, description));
}

void BVOSCTree::Remove(const Poco::AutoPtr<BVOSCMessageDesc>& filed, BVControl* /*control*/)
{
    Poco::AutoPtr<BVOSCMessageDesc> description(filed);
    if (!description)
        throw Poco::NullPointerException("BVOSCTree::Remove");
    // Nothing to take out here: the description was never filed, was refused, or lost its filing
    // through Clear or a dying branch.
    if (description->insertPath.empty())
        return;
    const std::string path = description->insertPath;
    // The path is copied and cleared before Unfile, because Unfile may erase the branch whose node
    // destructors clear this same member.
    description->insertPath.clear();
    trie.Unfile(SplitAddress(path), description.get());
}

std::vector<BVOSCTree::Entry> BVOSCTree::Match(const std::string& address) const
{
    std::vector<Entry> result;
    Match(std::string_view(address), result);
    return result;
}

void BVOSCTree::Match(std::string_view address, std::vector<Entry>& result) const
{
    if (address.find_first_of("*?[") == std::string_view::npos)
    {
        // No segment can be a pattern: one exact lookup per segment.
        const Trie::Node* node = &trie.GetRoot();
        bool any = false;
        std::size_t at = 0;
        while (at < address.size())
        {
            std::size_t end = address.find('/', at);
            if (end == std::string_view::npos)
                end = address.size();
            // An empty piece from "//" or from a leading or trailing "/" is skipped, as
            // SplitAddress does, so both paths agree on the segments.
            if (end > at)
            {
                // The transparent SegmentHash and std::equal_to<> let the map be searched with a
                // string_view, without making a string.
                auto found = node->children.find(address.substr(at, end - at));
                if (found == node->children.end())
                    return;
                node = found->second.get();
                any = true;
            }
            at = end + 1;
        }
        // any stays false for "" or "///". Like the root, such an address holds nothing.
        if (any)
            result.insert(result.end(), node->entries.begin(), node->entries.end());
        return;
    }
    std::vector<IncomingSegment> segments;
    for (std::string& text : SplitAddress(std::string(address)))
    {
        IncomingSegment segment;
        if (HasWildcard(text))
            segment.pattern = std::make_unique<SegmentPattern>(text);
        segment.text = std::move(text);
        segments.push_back(std::move(segment));
    }
    if (segments.empty())
        return;
    Visit(trie.GetRoot(), segments, 0, result);
}

void BVOSCTree::Dump() const
{
    Poco::Logger& logger = z::GetFrameworkLogger();
    z::LogInformation(logger, std::string(40, '='));
    for (const auto& [text, child] : trie.GetRoot().children)
    {
        z::LogInformation(logger, text);
        DumpNode(*child, 2);
    }
    z::LogInformation(logger, std::string(40, '='));
}

void BVOSCTree::DumpNode(const Trie::Node& node, int depth)
{
    Poco::Logger& logger = z::GetFrameworkLogger();
    for (const auto& [text, child] : node.children)
    {
        // Dump prints root children at column 0, their children with one dash (depth 2 minus 1),
        // and the next level with two.
        z::LogInformation(logger, std::string(static_cast<std::size_t>(depth - 1), '-') + text);
        DumpNode(*child, depth + 1);
    }
}

std::vector<BVOSCTree::Entry> BVOSCTree::GetEntries() const
{
    return trie.GetEntries();
}
