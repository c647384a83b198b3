#pragma once
#include "z_Event.h"
#include "z_GUITextArea.h"

#include <Poco/Timestamp.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace z
{

// A read-only text area that keeps the newest maxLines entries, one entry per line (an entry
// may hold line breaks), with an optional time prefix. Trimming removes whole entries. Appends
// leave no undo history. Main thread only; lineAppendedEvent is queued to the application.
class GUILogView : public GUITextArea
{
public:
    // Entries are cut after this many code points, strings in them by the monitors earlier.
    static constexpr std::size_t kMaxEntryLength = 4096;

    GUILogView();
    ~GUILogView() override;

    // ---- Entries ----
    void AppendLine(const std::string& text, const Poco::Timestamp& time);
    // Removes the oldest entry with all its lines.
    void RemoveFirstLine();
    void Clear();
    void SetMaxLines(std::size_t count);
    std::uint64_t GetMaxLines() const { return maxLines; }
    std::uint64_t GetLineCount() const { return lineCount; }

    // ---- Settings ----
    void SetShowTimestamps(bool on) { showTimestamps = on; }
    bool GetShowTimestamps() const { return showTimestamps; }
    // z::GetMilliseconds at the end of the last append; 0 before the first.
    double GetLastAppendTime() const { return lastAppendTime; }

    // The entry as stored: control characters that start markup shown as their symbols,
    // invalid UTF-8 as U+FFFD, cut at kMaxEntryLength code points with "…".
    static std::string CleanEntry(const std::string& text);

    // ---- Items of monitor lines, bounded so that one message cannot flood a line ----

    static constexpr std::size_t kMaxItemLength = 256;
    static constexpr std::size_t kMaxItemBytes = 64;
    // A name, address or string: invalid UTF-8 as U+FFFD; over kMaxItemLength code points the
    // first ones followed by "…".
    static std::string ShortenItem(const std::string& text);
    // Bytes as two upper-case hexadecimal digits each; over kMaxItemBytes bytes the first ones
    // followed by "…(N bytes)", N the whole length.
    static std::string ShortenBytes(const std::string& bytes);

    Event<VoidEventArg> lineAppendedEvent;

private:
    std::uint64_t maxLines = 100;
    std::uint64_t lineCount = 0;
    double lastAppendTime = 0.0;
    bool showTimestamps = false;
    // Logical lines of each entry in the text, oldest first.
    std::deque<std::size_t> entryLines;
};

}
