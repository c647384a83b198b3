/*
 * Builds the general preference page from three sections: the scale field, the update box with its
 * channel popup and check-now button, and an untitled section of comment, usage and debug boxes
 * with the privacy and log-folder links. Every widget except the check button reports to
 * OnWidgetChanged, which tells them apart by sender pointer and writes the matching setting. The
 * page joins the shell's notification queue in its constructor and leaves it in its destructor.
 * OnConfigNotification re-reads a changed key so the widgets follow edits made elsewhere.
 */
#include "BVOptionsGeneralView.h"

#include "BVEditorShell.h"
#include "BVOptionsPageParts.h"
#include "BVOptionsSettings.h"
#include "BVTranslationTable.h"

#include "z_App.h"
#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUIHyperlink.h"
#include "z_GUILabel.h"
#include "z_GUIPopup.h"
#include "z_GUISection.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITextField.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"
#include "z_PdrDisplay.h"

#include <Poco/NumberFormatter.h>
#include <Poco/NumberParser.h>
#include <Poco/URI.h>

#include <algorithm>
#include <cmath>

namespace
{

// Setting keys shared by the constructor's reads, OnWidgetChanged's writes and
// OnConfigNotification's matching; kBeta holds the channel as a bool, not as the popup's index.
constexpr const char* kScale = "general.ui.scale";
constexpr const char* kUpdate = "general.update";
constexpr const char* kBeta = "general.update.beta";
constexpr const char* kComments = "general.comments.show";
constexpr const char* kUsage = "general.usage";
constexpr const char* kDebug = "general.debug";

using OptionsGeneralViewConfigHandler = z::NotificationHandler<BVOptionsGeneralView, z::ConfigNotification>;

// A plain options row switched to fit its width, so the check box and its link sit side by side
// instead of the row filling the section.
z::GUIView* MakeLinkRow()
{
    auto* row = MakeOptionsRow(8.0f);
    row->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIT, z::GUISizeMode::FIT, 1.0f, 1.0f});
    return row;
}

// Dimmed white text on a clear background. The url starts empty, so the privacy link acts only
// through its click handler, while the constructor gives the log link a file address.
z::GUIHyperlink* MakeLink(const std::string& text)
{
    auto* link = new z::GUIHyperlink(text, 11, z::GUIAlignment{1, 2});
    link->SetHeight(18.0f);
    link->foregroundColor = z::ColorRGBA(1.0f, 1.0f, 1.0f, 0.25f);
    link->backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    link->url.clear();
    return link;
}

}

// Every widget's initial state is set before its handler is attached, so setting it here never
// reaches OnWidgetChanged.
BVOptionsGeneralView::BVOptionsGeneralView()
{
    SetupOptionsPage(*this);
    const z::EventHandler<BVOptionsGeneralView, z::VoidEventArg> changed(this, &BVOptionsGeneralView::OnWidgetChanged);
    auto addBox = [&](z::GUIView& parent, const std::string& text, float width, const char* key) {
        z::GUICheckbox* box = AddOptionsView(parent, MakeOptionsCheckbox(text, width));
        box->SetChecked(ReadOptionSetting<bool>(key, false));
        box->clicked.AddHandler(changed);
        return box;
    };

    // "Requires restart." is dimmed by the text drawing's colour markup.
    z::GUISection* scaleSection =
        MakeOptionsSection(std::string(BVTranslate(53)) + " \033cffffff77\033(" + BVTranslate(52) + ")\033c\033");
    scale = AddOptionsView(*scaleSection->content, new z::GUITextField());
    scale->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    scale->SetSize(80.0f, 23.0f);
    scale->SetFlag(z::GUIViewFlag::ROUNDED, true);
    scale->SetTextAlignment(z::GUIAlignment{3, 2});
    ShowScale();
    scale->changedEvent.AddHandler(changed);
    AddOptionsView(*this, scaleSection);

    // Sections reach the page in the order of AddOptionsView calls on the page: scale, updates,
    // then the untitled section, whatever order their contents are built in.
    z::GUISection* updates = AddOptionsView(*this, MakeOptionsSection("Updates"));
    update = addBox(*updates->content, BVTranslate(168), 200.0f, kUpdate);
    z::GUIView* channelRow = AddOptionsView(*updates->content, MakeOptionsRow(5.0f));
    AddOptionsView(*channelRow, MakeOptionsLabel(std::string(BVTranslate(218)) + ":", 73.0f, 20.0f));
    channel = AddOptionsView(*channelRow, new z::GUIPopup());
    channel->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    channel->SetSize(80.0f, 23.0f);
    channel->SetFlag(z::GUIViewFlag::ROUNDED, true);
    // Item order is the stored value: index 0 means the beta key is false, index 1 true, as
    // ReadChannel and OnWidgetChanged assume.
    channel->AddItem("Stable");
    channel->AddItem("Beta");
    ReadChannel();
    channel->selectionChangedEvent.AddHandler(changed);
    checkButton = AddOptionsView(*channelRow, new z::GUIButton());
    checkButton->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    checkButton->SetSize(30.0f, 23.0f);
    checkButton->SetFlag(z::GUIViewFlag::ROUNDED, true);
    // The label is emptied so only the icon shows; with 2.5 margins on the 30 by 23 button the
    // icon gets 25 by 18.
    checkButton->label->SetText("");
    auto* icon = AddOptionsView(*checkButton, new z::GUIStandardIcon(15));
    icon->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    icon->SetMargins(z::GUIMargins{2.5f, 2.5f, 2.5f, 2.5f});
    checkButton->pressedEvent.AddHandler(
        z::EventHandler<BVOptionsGeneralView, bool>(this, &BVOptionsGeneralView::OnUpdateButton));

    z::GUISection* other = MakeOptionsSection("");
    comments = addBox(*other->content, "Show comments after loading", 0.0f, kComments);
    z::GUIView* usageRow = AddOptionsView(*other->content, MakeLinkRow());
    usage = addBox(*usageRow, BVTranslate(170), 207.0f, kUsage);
    privacyLink = AddOptionsView(*usageRow, MakeLink(BVTranslate(162)));
    privacyLink->clickEvent.AddHandler(changed);
    z::GUIView* debugRow = AddOptionsView(*other->content, MakeLinkRow());
    debug = addBox(*debugRow, BVTranslate(171), 145.0f, kDebug);
    logLink = AddOptionsView(*debugRow, MakeLink(BVTranslate(172)));
    // The link opens the folder itself. The launcher opens addresses only, never a bare path.
    if (z::App* app = z::App::GetInstance())
    {
        Poco::URI folder;
        folder.setScheme("file");
        folder.setPath(app->GetLogPath());
        logLink->url = folder.toString();
    }
    AddOptionsView(*this, other);

    // Subscribed only after every widget exists, since OnConfigNotification dereferences all of
    // them.
    BVEditorShell::Get().GetNotificationQueue().AddHandler(
        OptionsGeneralViewConfigHandler(this, &BVOptionsGeneralView::OnConfigNotification));
}

BVOptionsGeneralView::~BVOptionsGeneralView()
{
    // Removes a handler built from this page and the same method, like the one added in the
    // constructor.
    BVEditorShell::Get().GetNotificationQueue().RemoveHandler(
        OptionsGeneralViewConfigHandler(this, &BVOptionsGeneralView::OnConfigNotification));
}

// Examples: "1.5" gives 1.5, while "1,5" and "abc" give nothing, and a parse result that is not
// finite is refused too.
std::optional<double> BVOptionsGeneralView::ParseScale(const std::string& text)
{
    // With "," as a thousands separator "1,5" would read as 15: refused like any non-number.
    if (text.find(',') != std::string::npos)
        return std::nullopt;
    double value = 0.0;
    if (!Poco::NumberParser::tryParseFloat(text, value, '.', ',') || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void BVOptionsGeneralView::ShowScale()
{
    // Two decimals: a stored 1.5 shows as 1.50, and an unset key shows 0.00.
    scale->SetText(Poco::NumberFormatter::format(ReadOptionSetting<double>(kScale, 0.0), 2));
}

void BVOptionsGeneralView::ReadChannel()
{
    channel->SetSelectedIndex(ReadOptionSetting<bool>(kBeta, false) ? 1 : 0);
}

bool BVOptionsGeneralView::OnWidgetChanged(const void* sender, const z::VoidEventArg&)
{
    // Bad text writes nothing, but ShowScale still runs, so the field falls back to the stored
    // value. Good text is clamped first: 7 is stored as 5 and shown as 5.00.
    if (sender == scale)
    {
        if (const std::optional<double> value = ParseScale(scale->GetText()))
            WriteOptionSetting<double>(kScale, std::clamp(*value, 1.0, 5.0));
        ShowScale();
    }
    else if (sender == channel)
    {
        // Any index other than 0, that is Beta, stores true.
        WriteOptionSetting<bool>(kBeta, channel->GetSelectedIndex() != 0);
    }
    else if (sender == privacyLink)
        BVEditorShell::Get().ShowPrivacyPolicy();
    else if (sender == update)
        WriteOptionSetting<bool>(kUpdate, update->checked);
    else if (sender == comments)
        WriteOptionSetting<bool>(kComments, comments->checked);
    else if (sender == usage)
        WriteOptionSetting<bool>(kUsage, usage->checked);
    else if (sender == debug)
        WriteOptionSetting<bool>(kDebug, debug->checked);
    return true;
}

bool BVOptionsGeneralView::OnUpdateButton(const void*, const bool& pressed)
{
    // Acts on release only: the press reports true and is ignored.
    if (pressed)
        return true;
    BVEditorShell::Get().CheckForUpdates(false);
    // After starting the check it closes the main display's modal view, if there is a display.
    if (z::PdrDisplay* display = BVEditorShell::Get().GetMainDisplay())
        display->GetGUI()->CloseModal();
    return true;
}

void BVOptionsGeneralView::OnConfigNotification(z::ConfigNotification* notification)
{
    // The stored value is read again rather than taken from the notification, and keys of other
    // pages fall through every test.
    const std::string& key = notification->GetKey();
    if (key == kScale)
        ShowScale();
    else if (key == kBeta)
        ReadChannel();
    else if (key == kUpdate)
        update->SetChecked(ReadOptionSetting<bool>(kUpdate, false));
    else if (key == kComments)
        comments->SetChecked(ReadOptionSetting<bool>(kComments, false));
    else if (key == kUsage)
        usage->SetChecked(ReadOptionSetting<bool>(kUsage, false));
    else if (key == kDebug)
        debug->SetChecked(ReadOptionSetting<bool>(kDebug, false));
}
