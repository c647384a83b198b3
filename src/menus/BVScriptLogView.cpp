#include "BVScriptLogView.h"

#include "BVConfigRead.h"
#include "BVControl.h"
#include "BVSyntaxHighlightingScriptLog.h"
#include "Brev.h"

#include "z_GUILayout.h"
#include "z_GUILogView.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"

#include <Poco/Format.h>
#include <Poco/Timestamp.h>

namespace
{

const char* ControlPathKey = "log.control.path";

using ConfigHandler = z::NotificationHandler<BVScriptLogView, z::ConfigNotification>;

}

BVScriptLogView::BVScriptLogView() : highlighter(std::make_unique<BVSyntaxHighlightingScriptLog>())
{
    auto* vertical = new z::GUILayoutVertical();
    vertical->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    SetLayout(vertical);
    log = new z::GUILogView();
    log->SetSyntaxHighlighting(highlighter.get());
    AddView(log);
    log->release();
    controlPath = ReadConfigOr<bool>(Brev::GetConfig(), ControlPathKey, false);
    Brev::GetNotificationQueue().AddHandler(ConfigHandler(this, &BVScriptLogView::OnConfigNotification));
}

BVScriptLogView::~BVScriptLogView()
{
    Brev::GetNotificationQueue().RemoveHandler(ConfigHandler(this, &BVScriptLogView::OnConfigNotification));
    SetActive(false);
    log->SetSyntaxHighlighting(nullptr);
}

void BVScriptLogView::Log(BVControl& control, const std::string& text)
{
    if (!active)
        return;
    const Poco::Timestamp now;
    std::string label;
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
    log->AppendLine(Poco::format("CONTROL(%s) %s", label, text), now);
}

void BVScriptLogView::SetActive(bool value)
{
    if (value == active)
        return;
    active = value;
    activeEvent.Notify(this, active);
}

void BVScriptLogView::SetShowTimestamps(bool show)
{
    log->SetShowTimestamps(show);
}

void BVScriptLogView::OnConfigNotification(z::ConfigNotification* notification)
{
    if (notification->GetKey() == ControlPathKey)
        controlPath = ReadConfigOr<bool>(Brev::GetConfig(), ControlPathKey, false);
}
