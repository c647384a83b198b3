#pragma once
#include "z_GUITextArea.h"

#include <cstddef>
#include <string>

namespace z
{

// A read-only, never focused text area showing a small subset of HTML as plain text with
// larger headings. Main thread only.
class GUITextAreaHTML : public GUITextArea
{
public:
    // Larger documents are refused with a log line rather than cut.
    static constexpr std::size_t kMaxInput = 256 * 1024;

    GUITextAreaHTML();
    ~GUITextAreaHTML() override;

    // Converts the document to display text. Never throws: when a pattern fails the text is
    // shown with its tags removed, and a log line says so.
    void SetText(const std::string& html) override;

    // The display text for a document, throwing when a pattern fails.
    static std::string Convert(const std::string& html, bool preformatted);
    // Every <...> removed, an unclosed "<" and all after it kept, entities kept.
    static std::string StripTags(const std::string& html);

    // The document's line breaks stand as written; set before the text.
    bool preformatted = false;
};

}
