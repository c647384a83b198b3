/*
 * Builds one check box per kBoxes entry, starting a new titled section whenever an entry's section
 * differs from the one before. kBoxes, keys and boxes are parallel arrays sharing index i:
 * toggling boxes[i] writes keys[i], and a notification for keys[i] re-reads it into boxes[i]. The
 * page subscribes to the shell's notification queue after the boxes exist and unsubscribes in its
 * destructor.
 */
#include "BVOptionsImportView.h"

#include "BVEditorShell.h"
#include "BVInfoTextView.h"
#include "BVOptionsPageParts.h"
#include "BVOptionsSettings.h"

#include "z_GUICheckbox.h"
#include "z_GUILabel.h"
#include "z_GUISection.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

namespace
{

using OptionsImportViewConfigHandler = z::NotificationHandler<BVOptionsImportView, z::ConfigNotification>;

// One box's section title, label and OSC address; a null address shows the label alone.
struct Box
{
    const char* section;
    const char* name;
    const char* address;
};

// Entries of one section must be adjacent, and the order must match keys.
constexpr Box kBoxes[] = {
    {"Appearance", "Apply Classic Style", nullptr},      {"Global OSC Messages", "Ping", "/ping"},
    {"Global OSC Messages", "Accelerometer", "/accxyz"}, {"Control OSC Messages", "Touch", "/z"},
    {"Control OSC Messages", "Visibility", "/visible"},  {"Control OSC Messages", "Position", "/position/x,y"},
    {"Control OSC Messages", "Size", "/size/w,h"},       {"Control OSC Messages", "Color", "/color"},
};
static_assert(std::size(kBoxes) == BVOptionsImportView::kBoxCount);

// The address follows the name, dimmed by the text drawing's colour markup.
std::string BoxText(const Box& box)
{
    // For Ping this gives "Ping", four spaces, the dimmed "/ping", then the end of the colour
    // markup.
    if (box.address == nullptr)
        return box.name;
    return std::string(box.name) + "    \033cffffff66\033" + box.address + "\033c\033";
}

}

// Index i names the setting of kBoxes[i]: index 3 is Touch and "import.osc.touch".
const std::array<const char*, BVOptionsImportView::kBoxCount> BVOptionsImportView::keys = {
    "import.style.classic",  "import.osc.ping",     "import.osc.accelerometer", "import.osc.touch",
    "import.osc.visibility", "import.osc.position", "import.osc.size",          "import.osc.color",
};

BVOptionsImportView::BVOptionsImportView()
{
    SetupOptionsPage(*this);
    info = AddOptionsView(*this, new BVInfoTextView("help.options.import.general",
                                                    "Options related to importing Quorbel Ze1 layout files. These "
                                                    "options will only be applied once on import and not affect the "
                                                    "layout after."));
    // The negative top margin pulls the note up by 20.
    info->SetMargins(z::GUIMargins{0.0f, -20.0f, 0.0f, 0.0f});

    const z::EventHandler<BVOptionsImportView, z::VoidEventArg> changed(this, &BVOptionsImportView::OnCheckboxChanged);
    z::GUISection* section = nullptr;
    for (std::size_t i = 0; i < kBoxCount; ++i)
    {
        // The table yields three sections: Appearance with one box, Global OSC Messages with two
        // and Control OSC Messages with five.
        if (section == nullptr || section->title->GetText() != kBoxes[i].section)
        {
            section = MakeOptionsSection(kBoxes[i].section);
            AddOptionsView(*this, section);
        }
        z::GUICheckbox* box = AddOptionsView(*section->content, MakeOptionsCheckbox(BoxText(kBoxes[i])));
        // Read before the handler is attached, so setting the initial state cannot reach
        // OnCheckboxChanged.
        box->SetChecked(ReadOptionSetting<bool>(keys[i], false));
        box->clicked.AddHandler(changed);
        boxes[i] = box;
    }

    BVEditorShell::Get().GetNotificationQueue().AddHandler(
        OptionsImportViewConfigHandler(this, &BVOptionsImportView::OnConfigNotification));
}

BVOptionsImportView::~BVOptionsImportView()
{
    BVEditorShell::Get().GetNotificationQueue().RemoveHandler(
        OptionsImportViewConfigHandler(this, &BVOptionsImportView::OnConfigNotification));
}

// A sender that is none of the boxes writes nothing.
bool BVOptionsImportView::OnCheckboxChanged(const void* sender, const z::VoidEventArg&)
{
    for (std::size_t i = 0; i < kBoxCount; ++i)
    {
        if (sender == boxes[i])
            WriteOptionSetting<bool>(keys[i], boxes[i]->checked);
    }
    return true;
}

void BVOptionsImportView::OnConfigNotification(z::ConfigNotification* notification)
{
    const std::string& key = notification->GetKey();
    for (std::size_t i = 0; i < kBoxCount; ++i)
    {
        if (key == keys[i])
            boxes[i]->SetChecked(ReadOptionSetting<bool>(keys[i], false));
    }
}
