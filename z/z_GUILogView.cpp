/*
 * Keeps a read-only text area as a bounded log. AppendLine cleans each entry, adds it at the end
 * after a line break and records its logical line count in entryLines. RemoveFirstLine uses those
 * counts to cut whole entries from the front once lineCount passes maxLines.
 */
#include "z_GUILogView.h"

#include "z_App.h"
#include "z_File.h"
#include "z_Text.h"

#include <Poco/DateTimeFormatter.h>
#include <Poco/LocalDateTime.h>
#include <Poco/String.h>

#include <algorithm>

namespace z
{

GUILogView::GUILogView()
{
    editable = false;
    // No undo history is kept, so appends and trims never grow the undo stack.
    GetUndoStack().SetEnabled(false);
    GetUndoStack().Clear();
    if (App* app = App::GetInstance())
        lineAppendedEvent.SetQueue(app->GetEventQueue());
}

GUILogView::~GUILogView() = default;

std::string GUILogView::CleanEntry(const std::string& text)
{
    std::string clean = UTF8Sanitize(text);
    // Stored entries carry no markup: ESC would start a colour or size command and SUB ends a
    // highlighter's cut-out, so outside text could recolour or hide lines.
    Poco::replaceInPlace(clean, std::string("\x1B"), std::string("\xE2\x90\x9B"));
    Poco::replaceInPlace(clean, std::string("\x1A"), std::string("\xE2\x90\x9A"));
    if (static_cast<std::size_t>(UTF8Length(clean)) > kMaxEntryLength)
        clean = UTF8Substring(clean, 0, static_cast<std::int64_t>(kMaxEntryLength)) + "\xE2\x80\xA6";
    return clean;
}

std::string GUILogView::ShortenItem(const std::string& text)
{
    std::string clean = UTF8Sanitize(text);
    if (static_cast<std::size_t>(UTF8Length(clean)) > kMaxItemLength)
        clean = UTF8Substring(clean, 0, static_cast<std::int64_t>(kMaxItemLength)) + "\xE2\x80\xA6";
    return clean;
}

std::string GUILogView::ShortenBytes(const std::string& bytes)
{
    if (bytes.size() <= kMaxItemBytes)
        return HexEncode(bytes);
    // For 100 bytes the result is the hex of the first 64, then the marker and "(100 bytes)".
    return HexEncode(bytes.substr(0, kMaxItemBytes)) + "\xE2\x80\xA6(" + std::to_string(bytes.size()) + " bytes)";
}

void GUILogView::AppendLine(const std::string& text, const Poco::Timestamp& time)
{
    ClearSelection();
    // lineCount counts entries: with maxLines 100, the 101st append clamps it back to 100 and
    // drops the oldest entry before the new one goes in.
    ++lineCount;
    if (lineCount > maxLines)
    {
        lineCount = maxLines;
        RemoveFirstLine();
    }
    MoveToEnd();
    // The first entry needs no leading break; every later one starts on its own line.
    if (!entryLines.empty())
        InsertNewline();
    std::string entry;
    if (showTimestamps)
        entry = Poco::DateTimeFormatter::format(Poco::LocalDateTime(time), "%H:%M:%S.%i | ");
    entry += CleanEntry(text);
    InsertText(entry);
    // An entry's logical lines are its line breaks plus one; the time prefix adds no break.
    entryLines.push_back(static_cast<std::size_t>(std::count(entry.begin(), entry.end(), '\n')) + 1);
    lastAppendTime = GetMilliseconds();
    lineAppendedEvent.Notify(this, VoidEventArg());
}

void GUILogView::RemoveFirstLine()
{
    if (entryLines.empty())
        return;
    const std::size_t count = entryLines.front();
    entryLines.pop_front();
    if (entryLines.empty())
    {
        // The only entry: the text becomes one empty line, keeping the history switched off.
        SelectAll();
        if (HasSelection())
            Delete();
        return;
    }
    // The start of the next entry: after count line breaks.
    std::size_t breaks = 0;
    std::size_t record = 0;
    // Records flagged wrapped continue a logical line, so only the others count as breaks. With
    // count 2 and records wrapped, unwrapped, unwrapped, the loop stops at record 3, the first
    // record of the next entry.
    while (record < lines.size() && breaks < count)
    {
        if (!lines[record].wrapped)
            ++breaks;
        ++record;
    }
    SelectRange(0, PositionToIndex({0, record}));
    Delete();
}

void GUILogView::Clear()
{
    lineCount = 0;
    entryLines.clear();
    SetText("");
}

void GUILogView::SetMaxLines(std::size_t count)
{
    if (count == maxLines)
        return;
    maxLines = count;
    // Shrinking removes the oldest entries until lineCount fits; growing removes nothing.
    while (lineCount > count)
    {
        RemoveFirstLine();
        --lineCount;
    }
}

}
