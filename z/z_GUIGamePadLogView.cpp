/*
 * Logs gamepad activity into a child log view, one line per event. Enabling creates a raw event
 * adapter for each pad and registers five handlers on it. Each handler finds the sending adapter,
 * checks eventMask, rawMask or inputMask, and appends a formatted line stamped with the current
 * time. Disabling, which the destructor also runs, writes a DISCONNECT line for each present pad
 * and destroys the adapters. The syntax highlighter is owned here and only lent to the log.
 */
#include "z_GUIGamePadLogView.h"

#include "z_EventHandler.h"
#include "z_GUILayout.h"
#include "z_GUILogView.h"
#include "z_GamePad.h"
#include "z_GamePadRawEventAdapter.h"
#include "z_SyntaxHighlightingGamePadLog.h"

#include <Poco/NumberFormatter.h>

namespace z
{

namespace
{

using VoidHandler = EventHandler<GUIGamePadLogView, VoidEventArg>;
using InputHandler = EventHandler<GUIGamePadLogView, GamePadInput::Type>;
using RawHandler = EventHandler<GUIGamePadLogView, unsigned long>;

std::string EndpointItem(const GamePadRawEventAdapter& adapter)
{
    // The endpoint tag that starts every line's detail is the adapter's name passed through
    // ShortenItem.
    return "ENDPOINT(" + GUILogView::ShortenItem(adapter.GetName()) + ")";
}

}

GUIGamePadLogView::GUIGamePadLogView()
{
    auto* vertical = new GUILayoutVertical();
    vertical->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    SetLayout(vertical);
    // All input types start shown.
    inputMask.set();
    log = new GUILogView();
    highlighter = std::make_unique<SyntaxHighlightingGamePadLog>();
    // The log gets a plain pointer; the unique_ptr member owns the highlighter.
    log->SetSyntaxHighlighting(highlighter.get());
    AddView(log);
    log->release();
}

GUIGamePadLogView::~GUIGamePadLogView()
{
    // Runs the disable path, so any live adapters are destroyed here.
    SetEnabled(false);
}

// ---- State ----

void GUIGamePadLogView::SetEnabled(bool value)
{
    // Setting the current value again does nothing and raises no event.
    if (value == enabled)
        return;
    enabled = value;
    if (!enabled)
    {
        for (std::unique_ptr<GamePadRawEventAdapter>& adapter : adapters)
        {
            if (!adapter)
                continue;
            // Written whatever the event mask: the monitor stops watching this pad.
            if (adapter->GetGamePad() != nullptr && adapter->GetGamePad()->present)
                Append("DISCONNECT | " + EndpointItem(*adapter));
            // Each slot is emptied, so GetAdapter returns null after disabling.
            adapter.reset();
        }
    }
    else
    {
        // Each enable fills slots 0 to 3 with fresh adapters, replacing whatever the slots held.
        for (int pad = 0; pad < kPadCount; ++pad)
            adapters[static_cast<std::size_t>(pad)] = std::make_unique<GamePadRawEventAdapter>(pad);
        for (std::unique_ptr<GamePadRawEventAdapter>& adapter : adapters)
        {
            adapter->connectedEvent.AddHandler(VoidHandler(this, &GUIGamePadLogView::OnConnected));
            adapter->disconnectedEvent.AddHandler(VoidHandler(this, &GUIGamePadLogView::OnDisconnected));
            adapter->inputEvent.AddHandler(InputHandler(this, &GUIGamePadLogView::OnInput));
            adapter->rawButtonEvent.AddHandler(RawHandler(this, &GUIGamePadLogView::OnRawButton));
            adapter->rawAxisEvent.AddHandler(RawHandler(this, &GUIGamePadLogView::OnRawAxis));
        }
    }
    enabledEvent.Notify(this, enabled);
}

void GUIGamePadLogView::SetShowTimestamps(bool show)
{
    log->SetShowTimestamps(show);
}

GamePadRawEventAdapter* GUIGamePadLogView::GetAdapter(int pad) const
{
    if (pad < 0 || pad >= kPadCount)
        return nullptr;
    return adapters[static_cast<std::size_t>(pad)].get();
}

// ---- Filters ----

void GUIGamePadLogView::SetEventFilter(unsigned bit, bool shown)
{
    // The bit is taken mod 64, so bit 65 changes the same bit as bit 1.
    const std::uint64_t mask = std::uint64_t(1) << (bit % 64);
    eventMask = shown ? (eventMask | mask) : (eventMask & ~mask);
}

void GUIGamePadLogView::SetRawFilter(unsigned bit, bool shown)
{
    const std::uint64_t mask = std::uint64_t(1) << (bit % 64);
    rawMask = shown ? (rawMask | mask) : (rawMask & ~mask);
}

void GUIGamePadLogView::SetInputFilter(GamePadInput::Type input, bool shown)
{
    // Out-of-range inputs are ignored rather than passed to bitset::set, which throws
    // std::out_of_range for them.
    if (input >= 0 && static_cast<std::size_t>(input) < inputMask.size())
        inputMask.set(static_cast<std::size_t>(input), shown);
}

// ---- Handlers ----

GamePadRawEventAdapter* GUIGamePadLogView::FindAdapter(const void* sender) const
{
    // Empty slots are skipped. An unknown sender gives null, and the handler then writes nothing.
    for (const std::unique_ptr<GamePadRawEventAdapter>& adapter : adapters)
    {
        if (!adapter)
            continue;
        // The base events name the adapter by its base part, the raw events by itself.
        const GamePadEventAdapter* base = adapter.get();
        if (sender == static_cast<const void*>(adapter.get()) || sender == static_cast<const void*>(base))
            return adapter.get();
    }
    return nullptr;
}

void GUIGamePadLogView::Append(const std::string& line)
{
    log->AppendLine(line, Poco::Timestamp());
}

bool GUIGamePadLogView::OnConnected(const void* sender, const VoidEventArg&)
{
    const GamePadRawEventAdapter* adapter = FindAdapter(sender);
    // CONNECT lines are gated by bit 0 of eventMask.
    if (adapter == nullptr || !(eventMask & 1u))
        return false;
    std::string line = "CONNECT    | " + EndpointItem(*adapter);
    // A pad without a controller mapping gets a warning carrying its shortened GUID.
    if (adapter->GetGamePad() != nullptr && !adapter->GetGamePad()->hasMapping)
        line += " WARNING(No controller mapping found for GUID '" + GUILogView::ShortenItem(adapter->GetGUID()) + "')";
    Append(line);
    return false;
}

bool GUIGamePadLogView::OnDisconnected(const void* sender, const VoidEventArg&)
{
    const GamePadRawEventAdapter* adapter = FindAdapter(sender);
    if (adapter != nullptr && (eventMask & 2u))
        Append("DISCONNECT | " + EndpointItem(*adapter));
    return false;
}

bool GUIGamePadLogView::OnInput(const void* sender, const GamePadInput::Type& input)
{
    const GamePadRawEventAdapter* adapter = FindAdapter(sender);
    if (adapter == nullptr || !(eventMask & 4u))
        return false;
    // Both the input's range and its inputMask bit must pass before a line is written.
    if (input < 0 || static_cast<std::size_t>(input) >= inputMask.size() ||
        !inputMask.test(static_cast<std::size_t>(input)))
        return false;
    Append("INPUT      | " + EndpointItem(*adapter) + " TYPE(" + GamePadInput::GetName(input) + ") VALUE(" +
           Poco::NumberFormatter::format(adapter->GetValue(input)) + ")");
    return false;
}

bool GUIGamePadLogView::OnRawButton(const void* sender, const unsigned long& index)
{
    const GamePadRawEventAdapter* adapter = FindAdapter(sender);
    // Raw button lines need both the INPUT bit (bit 2) of eventMask and bit 0 of rawMask. Raw axis
    // lines use bit 1 of rawMask instead.
    if (adapter == nullptr || !(eventMask & 4u) || !(rawMask & 1u))
        return false;
    Append("INPUT      | " + EndpointItem(*adapter) + " TYPE(BUTTON " + std::to_string(index) + ") VALUE(" +
           std::to_string(static_cast<unsigned>(adapter->GetRawButton(static_cast<int>(index)))) + ")");
    return false;
}

bool GUIGamePadLogView::OnRawAxis(const void* sender, const unsigned long& index)
{
    const GamePadRawEventAdapter* adapter = FindAdapter(sender);
    if (adapter == nullptr || !(eventMask & 4u) || !(rawMask & 2u))
        return false;
    // The raw axis value is formatted with Poco::NumberFormatter, as the mapped input values are.
    Append("INPUT      | " + EndpointItem(*adapter) + " TYPE(AXIS " + std::to_string(index) + ") VALUE(" +
           Poco::NumberFormatter::format(adapter->GetRawAxis(static_cast<int>(index))) + ")");
    return false;
}

}
