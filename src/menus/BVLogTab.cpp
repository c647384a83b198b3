/*
 * Builds a tab as one log view filling a vertical layout and stamps each appended line with the
 * current time, but only while the tab is enabled; enabling raises an event only on a real change.
 */
#include "BVLogTab.h"

#include "z_GUILayout.h"
#include "z_GUILogView.h"
#include "z_SyntaxHighlighting.h"

#include <Poco/Timestamp.h>

BVLogTab::BVLogTab(std::unique_ptr<z::SyntaxHighlighting> tabRules) : rules(std::move(tabRules))
{
    auto* vertical = new z::GUILayoutVertical();
    vertical->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    SetLayout(vertical);
    log = new z::GUILogView();
    log->SetSyntaxHighlighting(rules.get());
    AddView(log);
    // Drops the creation reference once the view has taken the log; log stays a plain pointer to
    // the child.
    log->release();
}

BVLogTab::~BVLogTab()
{
    // Raises enabledEvent with false to listeners if the tab was still on.
    SetEnabled(false);
    // The log may outlive this view (whoever holds a reference); it must not keep the rules.
    log->SetSyntaxHighlighting(nullptr);
}

void BVLogTab::SetShowTimestamps(bool show)
{
    log->SetShowTimestamps(show);
}

void BVLogTab::SetEnabled(bool value)
{
    if (value == on)
        return;
    on = value;
    enabledEvent.Notify(this, on);
}

void BVLogTab::Append(const std::string& line)
{
    if (on)
        log->AppendLine(line, Poco::Timestamp());
}
