#pragma once
#include "z_Event.h"
#include "z_GUIView.h"
#include "z_GamePadInput.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

namespace z
{

class GamePadRawEventAdapter;
class GUILogView;
class SyntaxHighlighting;

// The gamepad monitor: one coloured line per connection, disconnection, mapped input change and
// raw joystick button or axis change of pads 0 to 3, in its only child, a read-only log. While
// enabled it owns one raw event adapter per pad; each enable starts with fresh adapters. Owns
// its log and highlighter; main thread only (the adapters poll in the update step).
class GUIGamePadLogView : public GUIView
{
public:
    static constexpr int kPadCount = 4;

    GUIGamePadLogView();
    ~GUIGamePadLogView() override;

    // ---- State ----

    // Enabling creates the four adapters (present pads report as connected on their first
    // update); disabling writes DISCONNECT for each present pad and destroys them. A real change
    // raises enabledEvent.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled; }
    void SetShowTimestamps(bool show);
    GUILogView* GetLogView() const { return log; }
    SyntaxHighlighting* GetHighlighter() const { return highlighter.get(); }
    // Null while disabled.
    GamePadRawEventAdapter* GetAdapter(int pad) const;

    // ---- Filters ----

    // Bit 0 CONNECT, 1 DISCONNECT, 2 INPUT lines (bit mod 64).
    void SetEventFilter(unsigned bit, bool shown);
    // Bit 0 raw button lines, 1 raw axis lines (bit mod 64).
    void SetRawFilter(unsigned bit, bool shown);
    // Inputs 0 to 21; others are ignored.
    void SetInputFilter(GamePadInput::Type input, bool shown);

    // ---- Handlers (sender: an adapter of this monitor; none consumes its event) ----

    bool OnConnected(const void* sender, const VoidEventArg& arg);
    bool OnDisconnected(const void* sender, const VoidEventArg& arg);
    bool OnInput(const void* sender, const GamePadInput::Type& input);
    bool OnRawButton(const void* sender, const unsigned long& index);
    bool OnRawAxis(const void* sender, const unsigned long& index);

    Event<bool> enabledEvent;

private:
    GamePadRawEventAdapter* FindAdapter(const void* sender) const;
    void Append(const std::string& line);

    bool enabled = false;
    GUILogView* log = nullptr;
    std::unique_ptr<SyntaxHighlighting> highlighter;
    std::array<std::unique_ptr<GamePadRawEventAdapter>, kPadCount> adapters;
    std::bitset<22> inputMask;
    std::uint64_t rawMask = 3;
    std::uint64_t eventMask = 7;
};

}
