/*
 * Builds the MIDI page: a General section with the NOTE OFF velocity box and a Virtual Ports
 * section with input and output boxes, each 200 wide. All three report to OnCheckboxChanged, which
 * maps the sender to its key and writes the box's state. OnConfigNotification maps a changed key
 * back to its box and re-reads it. The handler joins the shell's queue in the constructor and
 * leaves it in the destructor.
 */
#include "BVOptionsMIDIView.h"

#include "BVEditorShell.h"
#include "BVOptionsPageParts.h"
#include "BVOptionsSettings.h"

#include "z_GUICheckbox.h"
#include "z_GUISection.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

namespace
{

constexpr const char* kNoteOffVelocity = "midi.note.off.velocity";
constexpr const char* kInputCreate = "midi.input.create";
constexpr const char* kOutputCreate = "midi.output.create";

using OptionsMIDIViewConfigHandler = z::NotificationHandler<BVOptionsMIDIView, z::ConfigNotification>;
}

BVOptionsMIDIView::BVOptionsMIDIView()
{
    SetupOptionsPage(*this);
    const z::EventHandler<BVOptionsMIDIView, z::VoidEventArg> changed(this, &BVOptionsMIDIView::OnCheckboxChanged);
    // Read runs before the handler is attached.
    auto addBox = [&](z::GUISection& section, const char* text, const char* key) {
        z::GUICheckbox* box = AddOptionsView(*section.content, MakeOptionsCheckbox(text, 200.0f));
        Read(box, key);
        box->clicked.AddHandler(changed);
        return box;
    };

    z::GUISection* general = MakeOptionsSection("General");
    noteOffVelocity = addBox(*general, "Read NOTE OFF message velocity", kNoteOffVelocity);
    AddOptionsView(*this, general);

    z::GUISection* ports = MakeOptionsSection("Virtual Ports");
    createInput = addBox(*ports, "Create MIDI input", kInputCreate);
    createOutput = addBox(*ports, "Create MIDI output", kOutputCreate);
    AddOptionsView(*this, ports);

    // Subscribed after all three boxes exist.
    BVEditorShell::Get().GetNotificationQueue().AddHandler(
        OptionsMIDIViewConfigHandler(this, &BVOptionsMIDIView::OnConfigNotification));
}

BVOptionsMIDIView::~BVOptionsMIDIView()
{
    BVEditorShell::Get().GetNotificationQueue().RemoveHandler(
        OptionsMIDIViewConfigHandler(this, &BVOptionsMIDIView::OnConfigNotification));
}

void BVOptionsMIDIView::Read(z::GUICheckbox* box, const char* key)
{
    // An unset key shows unchecked.
    box->SetChecked(ReadOptionSetting<bool>(key, false));
}

bool BVOptionsMIDIView::OnCheckboxChanged(const void* sender, const z::VoidEventArg&)
{
    // A sender that is none of the three boxes maps to nullptr and writes nothing; the cast below
    // is reached only for the three boxes.
    const char* key = sender == noteOffVelocity ? kNoteOffVelocity
                      : sender == createInput   ? kInputCreate
                      : sender == createOutput  ? kOutputCreate
                                                : nullptr;
    if (key != nullptr)
        WriteOptionSetting<bool>(key, static_cast<const z::GUICheckbox*>(sender)->checked);
    return true;
}

void BVOptionsMIDIView::OnConfigNotification(z::ConfigNotification* notification)
{
    const std::string& key = notification->GetKey();
    // Unrelated keys change nothing.
    if (key == kNoteOffVelocity)
        Read(noteOffVelocity, kNoteOffVelocity);
    else if (key == kInputCreate)
        Read(createInput, kInputCreate);
    else if (key == kOutputCreate)
        Read(createOutput, kOutputCreate);
}
