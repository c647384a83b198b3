/*
 * Builds the update dialog from the checker's dialog state. The standard buttons take the state's
 * labels: OK as Close, Cancel, and Other as Download. A vertical content view holds the spinner, a
 * read-only message area and an HTML release-notes area. The message area, the release notes and
 * the OK and Download buttons start hidden. Every draw re-applies the checker's state, so the
 * dialog follows a check running in the background. Button presses go straight to the checker.
 */
#include "BVUpdaterDialog.h"

#include "z_EventHandler.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITextAreaHTML.h"

BVUpdaterDialog::BVUpdaterDialog(z::Updater& checker) : updater(checker)
{
    const z::Updater::DialogState& state = updater.GetDialogState();
    SetTitle(state.title);
    SetIcon(15);
    okButton->label->SetText(state.closeLabel);
    cancelButton->label->SetText(state.cancelLabel);
    otherButton->label->SetText(state.downloadLabel);
    otherButton->SetWidth(100.0f);
    // Until the first Apply, only Cancel and the spinner show.
    okButton->SetVisible(false);
    otherButton->SetVisible(false);

    auto* view = new z::GUIView();
    view->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    auto* layout = new z::GUILayoutVertical();
    layout->SetDefaultAlignment(z::GUIAlignment{2, 1});
    view->SetLayout(layout);

    spinner = new z::GUIStandardIcon(23);
    spinner->name = "spinner";
    spinner->SetSize(50.0f, 50.0f);
    view->AddView(spinner);
    spinner->release();

    message = new z::GUITextArea();
    message->name = "message";
    message->editable = false;
    message->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    message->backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    // The message keeps a fixed 50-unit height so the dialog does not resize as texts change.
    message->SetHeight(50.0f);
    message->SetVisible(false);
    view->AddView(message);
    message->release();

    changelog = new z::GUITextAreaHTML();
    changelog->name = "changelog";
    changelog->SetFlag(z::GUIViewFlag::OUTLINE, true);
    changelog->SetFontSize(11);
    changelog->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    changelog->editable = false;
    changelog->backgroundColor = z::ColorRGBA(0.25f, 0.25f, 0.25f, 1.0f);
    // The release notes get a fixed 170-unit box with an outline, set apart by a darker
    // background.
    changelog->SetHeight(170.0f);
    changelog->SetVisible(false);
    view->AddView(changelog);
    changelog->release();

    // The content view is built in full before it is handed to the dialog.
    SetContentView(view);
    view->release();
    // Removed again in the destructor so no press reaches a destroyed dialog.
    buttonEvent.AddHandler(
        z::EventHandler<BVUpdaterDialog, z::GUIDialogButton::Type>(this, &BVUpdaterDialog::OnButton));
}

BVUpdaterDialog::~BVUpdaterDialog()
{
    buttonEvent.RemoveHandler(
        z::EventHandler<BVUpdaterDialog, z::GUIDialogButton::Type>(this, &BVUpdaterDialog::OnButton));
}

void BVUpdaterDialog::DrawContent(z::Graphics2D& graphics)
{
    // Runs on every frame; Apply only resets texts that changed, so this stays cheap.
    Apply(updater.GetDialogState());
    z::GUIDialog::DrawContent(graphics);
}

void BVUpdaterDialog::Apply(const z::Updater::DialogState& state)
{
    // The title is compared first, since the title view may be null.
    if (title != nullptr && title->GetText() != state.title)
        SetTitle(state.title);
    spinner->SetVisible(state.spinnerVisible);
    // Compared with what was set: the text view reports its text with a closing line break.
    if (state.messageVisible && shownMessage != state.message)
    {
        // Stores the text as given, not as read back from the view, so the next comparison
        // matches.
        shownMessage = state.message;
        message->SetText(state.message);
    }
    message->SetVisible(state.messageVisible);
    // Hidden texts are not pushed. When the notes become visible with new text, they are set at
    // that point.
    if (state.changelogVisible && shownChangelog != state.changelog)
    {
        shownChangelog = state.changelog;
        changelog->SetText(state.changelog);
    }
    changelog->SetVisible(state.changelogVisible);
    okButton->SetVisible(state.closeVisible);
    cancelButton->SetVisible(state.cancelVisible);
    otherButton->SetVisible(state.downloadVisible);
}

bool BVUpdaterDialog::OnButton(const void* sender, const z::GUIDialogButton::Type& button)
{
    // The cast relies on both enums numbering their buttons alike; the checker's return value is
    // passed back as the handler's result.
    return updater.OnDialogButton(sender, static_cast<z::Updater::DialogButton::Type>(button));
}
