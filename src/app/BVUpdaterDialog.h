#pragma once
#include "z_GUIDialog.h"
#include "z_Updater.h"

namespace z
{
class GUIStandardIcon;
class GUITextArea;
class GUITextAreaHTML;
}

// The update check's dialog: a spinner while checking, then the outcome's message, the release
// notes of a newer version and its Download button. It mirrors the checker's dialog state
// whenever it is drawn, so an outcome that arrives while it is shown appears at once; its buttons
// go to the checker. Owned by the application's updater; main thread only.
class BVUpdaterDialog : public z::GUIDialog
{
public:
    explicit BVUpdaterDialog(z::Updater& updater);
    ~BVUpdaterDialog() override;

    void DrawContent(z::Graphics2D& graphics) override;

    // Shows the state's texts, views and buttons.
    void Apply(const z::Updater::DialogState& state);
    bool OnButton(const void* sender, const z::GUIDialogButton::Type& button);

    z::GUIStandardIcon* GetSpinner() const { return spinner; }
    z::GUITextArea* GetMessage() const { return message; }
    z::GUITextAreaHTML* GetChangelog() const { return changelog; }

private:
    z::Updater& updater;
    z::GUIStandardIcon* spinner = nullptr;
    z::GUITextArea* message = nullptr;
    z::GUITextAreaHTML* changelog = nullptr;
    std::string shownMessage;
    std::string shownChangelog;
};
