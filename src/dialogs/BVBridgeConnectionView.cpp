/*
 * Keeps one bridge row and its record in step: the two Take overrides write switch and field edits
 * into connection, and Refresh redraws both from it.
 */
#include "BVBridgeConnectionView.h"

#include "BVDialogLook.h"

BVBridgeConnectionView::BVBridgeConnectionView(unsigned long rowIndex) : BVOneLineConnectionView(rowIndex, "Host:")
{
    AddBrowseButton();
    Refresh();
}

BVBridgeConnectionView::~BVBridgeConnectionView() = default;

void BVBridgeConnectionView::Refresh()
{
    // The section is tinted only when the bridge is switched on and has a non-empty host.
    BVDialogLook::SetConnectionTint(section, connection.enabled && !connection.host.empty());
    ShowSwitchAndField(connection.enabled, connection.host);
}

void BVBridgeConnectionView::TakeSwitch(bool enabled)
{
    connection.enabled = enabled;
}

void BVBridgeConnectionView::TakeFieldText(const std::string& text)
{
    connection.host = text;
}
