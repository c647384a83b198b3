// Drives a text field with arbitrary bytes: each command byte picks an operation, and text
// operations take the following bytes (any bytes, valid UTF-8 or not) as their text. Checks
// that the text stays valid UTF-8, the caret and selection stay inside it, and undoing every
// step gives back the text the run started from.
#include "z_GUITextField.h"
#include "z_GUITextMeasurer.h"

#include <utf8.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

// Makes layout predictable: every byte of text is 7 units wide, whatever its encoding, so a
// four-byte character counts as 28, and lines are 14 high with an 11 ascender.
class FixedMeasurer : public z::GUITextMeasurer
{
public:
    float GetTextWidth(int, const std::string& text, int) override { return 7.0f * static_cast<float>(text.size()); }
    std::size_t GetTextIndexAtX(int, const std::string& text, int, float x) override
    {
        // Converts x to a byte count and clamps it to the text, so x = 20 gives 2, any x at or
        // below zero gives 0, and x = 700 on "abc" gives 3.
        return x <= 0.0f ? 0 : std::min<std::size_t>(static_cast<std::size_t>(x / 7.0f), text.size());
    }
    float GetFontLineHeight(int, int) override { return 14.0f; }
    float GetFontAscender(int, int) override { return 11.0f; }
};

// Called after every operation; any broken rule aborts, which the fuzzer reports as a crash.
void Check(z::GUITextField& field)
{
    const std::string text = field.GetText();
    if (!utf8::is_valid(text.begin(), text.end()))
        std::abort();
    // The field's length and caret are compared in code points, not bytes, so "é" counts as 1 here
    // although it holds 2 bytes.
    const std::size_t length = static_cast<std::size_t>(utf8::distance(text.begin(), text.end()));
    if (field.GetLength() != length || field.GetCaretIndex() > length)
        std::abort();
    const z::GUITextRange range = field.GetSelection();
    // Only columns are checked; the start must not pass the end even when the selection was set
    // backwards.
    if (range.end.column > length || range.start.column > range.end.column)
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FixedMeasurer measurer;
    // Released at the end with release() rather than delete.
    auto* field = new z::GUITextField();
    field->SetMeasurer(&measurer);
    field->SetFrame({0.0f, 0.0f, 60.0f, 20.0f});
    field->OnLayout();
    // Set before the loop so the final check can expect exactly this text after every edit is
    // undone, which holds only if this text is not itself an undoable step.
    field->SetText("start");
    field->OnFocusGained();
    std::size_t i = 0;
    // Reads one length byte, taken mod 8 for 0 to 7 bytes, then that many bytes, cut short at the
    // end of the input. A length byte of 13 asks for 5 bytes; with no byte left the text is empty.
    auto takeText = [&] {
        const std::size_t n = i < size ? data[i++] % 8 : 0;
        std::string text(reinterpret_cast<const char*>(data + i), std::min(n, size - i));
        i += text.size();
        return text;
    };
    while (i < size)
    {
        const std::uint8_t op = data[i++];
        // Bits 5 and 6 of the command byte give modifiers 0 to 3; op % 20 chooses the operation,
        // so the same byte also feeds key codes, indices and positions below.
        const int modifiers = (op >> 5) & 3;
        switch (op % 20)
        {
        case 0: field->OnTextInput(takeText()); break;
        case 1: field->OnTextEdit(takeText(), 0, 0); break;
        // Key codes 257 to 269.
        case 2: field->OnKey({257 + (op >> 3) % 13, 2, modifiers, 0.0}); break;
        case 3: field->Undo(); break;
        case 4: field->Redo(); break;
        case 5: field->Select(); break;
        case 6: field->SelectAll(); break;
        // Indices up to 15 and 7 may lie past the text; Check then requires the field to have
        // clamped them.
        case 7: field->SelectRange(op >> 4, op & 7); break;
        case 8: field->SetCaretIndex(op >> 3, true); break;
        case 9: field->DeleteToLineStart(false); break;
        case 10: field->DeleteToLineEnd(false); break;
        // Key codes 262 to 269, with bit 3 of the modifiers taken from the low bit of the command
        // byte.
        case 11: field->OnKey({262 + (op >> 3) % 8, 2, modifiers | ((op & 1) << 3), 0.0}); break;
        // One pointer at x = op (0 to 255, often past the 60-wide frame); cases 12 and 13 differ
        // only in that one field, and 1 + (op >> 6) gives 1 to 4.
        case 12: field->OnPointers({{0, static_cast<float>(op), 5.0f, 0.0, 0, 1, 1 + (op >> 6), 0}}); break;
        case 13: field->OnPointers({{0, static_cast<float>(op), 5.0f, 0.0, 0, 3, 1 + (op >> 6), 0}}); break;
        case 14: field->SetSelection({{static_cast<std::size_t>(op >> 4), 0}, {static_cast<std::size_t>(op & 15), 0}, op % 3}); break;
        case 15: field->UpdateLayoutCache(); break;
        case 16: field->OnTextInput(takeText()); break;
        case 17: field->GetSelectedText(); break;
        case 18: field->SetTextAlignment({1 + op % 3, 1 + (op >> 2) % 3}); break;
        default: field->InsertText(takeText()); break;
        }
        Check(*field);
    }
    // End any composition so the history is reachable, then take every step back.
    field->OnTextEdit("", 0, 0);
    // The count is read once, so exactly as many Undo calls are made as steps were stored at this
    // point.
    for (std::size_t n = field->GetUndoStack().GetCount(); n > 0; --n)
        field->Undo();
    if (field->GetText() != "start")
        std::abort();
    field->release();
    return 0;
}
