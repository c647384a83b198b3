/*
 * Formats script output into SCRIPT log lines, and the base tab colours them with the script log
 * highlighter. The choice between path and name is cached in controlPath: it is read at
 * construction and refreshed by a config notification for its key, so Log does no config lookup
 * per line.
 */
#include "BVScriptLogView.h"

#include "BVConfigRead.h"
#include "BVControl.h"
#include "BVEditorShell.h"
#include "BVSyntaxHighlightingScriptLog.h"

#include "z_Config.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

#include <Poco/Format.h>

namespace
{

const char* ControlPathKey = "log.control.path";

using ScriptLogViewConfigHandler = z::NotificationHandler<BVScriptLogView, z::ConfigNotification>;
}

BVScriptLogView::BVScriptLogView() : BVLogTab(std::make_unique<BVSyntaxHighlightingScriptLog>())
{
    // An absent or unreadable key gives false, so names are logged.
    controlPath = ReadConfigOr<bool>(BVEditorShell::Get().GetConfig(), ControlPathKey, false);
    BVEditorShell::Get().GetNotificationQueue().AddHandler(
        ScriptLogViewConfigHandler(this, &BVScriptLogView::OnConfigNotification));
}

BVScriptLogView::~BVScriptLogView()
{
    BVEditorShell::Get().GetNotificationQueue().RemoveHandler(
        ScriptLogViewConfigHandler(this, &BVScriptLogView::OnConfigNotification));
}

void BVScriptLogView::Log(BVControl& control, const std::string& text)
{
    // A disabled tab returns before any label is built.
    if (!IsEnabled())
        return;
    std::string label;
    // A control without a parent is labelled ROOT whatever the path setting is; with paths off, a
    // control named fader1 logs "CONTROL(fader1) text".
    if (control.GetParent() == nullptr)
        label = "ROOT";
    else if (controlPath)
    {
        // The model's path starts with the separator; the label does not.
        label = control.GetPath("/");
        if (!label.empty() && label.front() == '/')
            label.erase(0, 1);
    }
    else
        label = control.GetName();
    Append(Poco::format("CONTROL(%s) %s", label, text));
}

void BVScriptLogView::OnConfigNotification(z::ConfigNotification* notification)
{
    // Other keys are ignored; this key is re-read from the store rather than taken from the
    // notification.
    if (notification->GetKey() == ControlPathKey)
        controlPath = ReadConfigOr<bool>(BVEditorShell::Get().GetConfig(), ControlPathKey, false);
}
