#include "BVLocalLogView.h"

#include "BVSyntaxHighlightingLocalLog.h"

#include "z_GUILayout.h"
#include "z_GUILogView.h"

#include <Poco/Timestamp.h>

BVLocalLogView::BVLocalLogView() : highlighter(std::make_unique<BVSyntaxHighlightingLocalLog>())
{
    auto* vertical = new z::GUILayoutVertical();
    vertical->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    SetLayout(vertical);
    log = new z::GUILogView();
    log->SetSyntaxHighlighting(highlighter.get());
    AddView(log);
    log->release();
}

BVLocalLogView::~BVLocalLogView()
{
    SetActive(false);
    log->SetSyntaxHighlighting(nullptr);
}

void BVLocalLogView::Log(const std::string& line)
{
    if (active)
        log->AppendLine(line, Poco::Timestamp());
}

void BVLocalLogView::SetActive(bool value)
{
    if (value == active)
        return;
    active = value;
    activeEvent.Notify(this, active);
}

void BVLocalLogView::SetShowTimestamps(bool show)
{
    log->SetShowTimestamps(show);
}
