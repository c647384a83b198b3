#include "BVGamePadLogView.h"

#include "z_GUILayout.h"
#include "z_GUILogView.h"
#include "z_SyntaxHighlightingGamePadLog.h"

#include <Poco/Timestamp.h>

BVGamePadLogView::BVGamePadLogView() : highlighter(std::make_unique<z::SyntaxHighlightingGamePadLog>())
{
    auto* vertical = new z::GUILayoutVertical();
    vertical->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    SetLayout(vertical);
    log = new z::GUILogView();
    log->SetSyntaxHighlighting(highlighter.get());
    AddView(log);
    log->release();
}

BVGamePadLogView::~BVGamePadLogView()
{
    SetEnabled(false);
    // The log may outlive this view (whoever holds a reference); it must not keep the rules.
    log->SetSyntaxHighlighting(nullptr);
}

void BVGamePadLogView::Log(const std::string& text)
{
    if (enabled)
        log->AppendLine(text, Poco::Timestamp());
}

void BVGamePadLogView::SetEnabled(bool value)
{
    if (value == enabled)
        return;
    enabled = value;
    enabledEvent.Notify(this, enabled);
}

void BVGamePadLogView::SetShowTimestamps(bool show)
{
    log->SetShowTimestamps(show);
}
