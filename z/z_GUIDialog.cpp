/*
 * Implements a modal dialog view: a header with an optional standard icon and a title, a content
 * view holding one caller-supplied view, and a bar of Cancel, Other and OK buttons. Each button's
 * pressedEvent feeds OnButtonClicked, which on release reports the button's type through
 * buttonEvent and then closes the dialog. Show and Close act on the current display's GUI root;
 * Close acts only while this dialog is that root's modal. The destructor unhooks the button
 * handlers.
 */
#include "z_GUIDialog.h"

#include "z_Display.h"
#include "z_EventHandler.h"
#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUIDefaultFont.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITheme.h"
#include "z_Graphics2D.h"

#include <Poco/AutoPtr.h>

namespace z
{

namespace
{

using ButtonHandler = EventHandler<GUIDialog, bool>;

GUI* CurrentRoot()
{
    Display* display = Display::GetCurrent();
    // Null when there is no current display; callers check it directly or after IsCurrentModal
    // has.
    return display != nullptr ? display->GetGUI() : nullptr;
}

GUIButton* MakeButton(GUIView* bar, const std::string& caption, const std::string& name)
{
    auto* button = new GUIButton();
    button->name = name;
    button->label->SetText(caption);
    button->SetSize(65.0f, 25.0f);
    button->SetFlag(GUIViewFlag::ROUNDED, true);
    bar->AddView(button);
    // The bar keeps the button; the returned pointer is non-owning.
    button->release();
    return button;
}

}

GUIDialog::GUIDialog()
{
    SetFlag(GUIViewFlag::OUTLINE, true);
    backgroundColor = ColorRGBA(0.3f, 0.3f, 0.3f, 1.0f);
    SetWidth(400.0f);
    SetSizeMode(GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::FIT, 1.0f, 1.0f});
    auto* column = new GUILayoutVertical();
    column->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::DEFAULT, 1.0f, 1.0f});
    column->SetSpacing(0.0f, 20.0f);
    SetLayout(column);

    header = new GUIView();
    header->backgroundColor = GUITheme::GetInstance()->GetColor("label.background");
    header->SetHeight(30.0f);
    header->SetFlag(GUIViewFlag::GLOSS, true);
    auto* headerRow = new GUILayoutHorizontal();
    headerRow->SetDefaultSizeMode(GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::FILL, 1.0f, 1.0f});
    headerRow->SetDefaultAlignment(GUIAlignment{1, 2});
    headerRow->SetPadding(GUIMargins{0.0f, 0.0f, 20.0f, 20.0f});
    headerRow->SetSpacing(3.0f, 0.0f);
    header->SetLayout(headerRow);
    AddView(header);
    header->release();

    icon = new GUIStandardIcon(GUIStandardIcon::NONE);
    icon->SetSizeMode(GUISizeMode{GUISizeMode::FIXED, GUISizeMode::FIXED, 1.0f, 1.0f});
    icon->SetSize(20.0f, 20.0f);
    icon->SetVisible(false);
    header->AddView(icon);
    icon->release();

    title = new GUILabel();
    title->fitWidth = true;
    // One point above the default size, for example 13 when the default is 12.
    title->SetFontSize(GUIDefaultFontSize + 1);
    title->backgroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    title->SetText("Title");
    title->name = "title";
    header->AddView(title);
    title->release();

    content = new GUIView();
    auto* stack = new GUILayoutStack();
    stack->SetDefaultAlignment(GUIAlignment{2, 2});
    content->SetLayout(stack);
    content->backgroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    content->SetMargins(GUIMargins{0.0f, 0.0f, 20.0f, 20.0f});
    content->SetSize(100.0f, 100.0f);
    content->name = "content";
    AddView(content);
    content->release();

    buttons = new GUIView();
    buttons->SetMargins(GUIMargins{0.0f, 15.0f, 0.0f, 0.0f});
    buttons->SetHeight(25.0f);
    buttons->name = "buttons";
    auto* bar = new GUILayoutHorizontal();
    bar->SetSpacing(10.0f, 0.0f);
    bar->SetDefaultAlignment(GUIAlignment{3, 2});
    bar->SetPadding(GUIMargins{0.0f, 0.0f, 20.0f, 20.0f});
    buttons->SetLayout(bar);
    AddView(buttons);
    buttons->release();

    // Created in this order, so the horizontal bar holds Cancel, Other, OK from left to right.
    cancelButton = MakeButton(buttons, "Cancel", "cancel");
    otherButton = MakeButton(buttons, "Other", "other");
    okButton = MakeButton(buttons, "OK", "ok");
    for (GUIButton* button : {cancelButton, otherButton, okButton})
        button->pressedEvent.AddHandler(ButtonHandler(this, &GUIDialog::OnButtonClicked));
}

GUIDialog::~GUIDialog()
{
    // A button someone else still holds must not call back into a destroyed dialog.
    for (GUIButton* button : {cancelButton, otherButton, okButton})
        button->pressedEvent.RemoveHandler(ButtonHandler(this, &GUIDialog::OnButtonClicked));
}

void GUIDialog::DrawContent(Graphics2D& graphics)
{
    if (dropShadow)
        graphics.DrawShadow(frame, 3.0f);
}

void GUIDialog::SetContentView(GUIView* view)
{
    // Any earlier content view is removed first; null just empties the content.
    content->RemoveAllViews();
    if (view != nullptr)
        content->AddView(view);
}

void GUIDialog::SetTitle(const std::string& text)
{
    title->SetText(text);
}

void GUIDialog::SetIcon(std::int32_t iconType)
{
    icon->type = iconType;
    // The icon shows for any type except NONE.
    icon->SetVisible(iconType != GUIStandardIcon::NONE);
}

bool GUIDialog::OnButtonClicked(const void* sender, const bool& pressed)
{
    // Acts only when the argument is false, that is on release, not on press.
    if (pressed)
        return true;
    // A handler or the closing may drop the last other reference to this dialog.
    Poco::AutoPtr<GUIDialog> keep(this, true);
    // Any sender that is neither OK nor Other counts as Cancel.
    GUIDialogButton::Type type = GUIDialogButton::CANCEL;
    if (sender == okButton)
        type = GUIDialogButton::OK;
    else if (sender == otherButton)
        type = GUIDialogButton::OTHER;
    // Handlers run while the dialog is still modal, before Close removes it.
    buttonEvent.Notify(this, type);
    Close();
    return true;
}

void GUIDialog::Show()
{
    // Without a current display, nothing is shown.
    if (GUI* root = CurrentRoot())
        root->ShowModal(this, false, true);
}

void GUIDialog::Close()
{
    // A dialog that is not the current root's modal, for example one already closed, is left
    // alone, so a second Close does nothing.
    if (IsCurrentModal())
        CurrentRoot()->CloseModal();
}

bool GUIDialog::IsCurrentModal() const
{
    GUI* root = CurrentRoot();
    return root != nullptr && root->GetModal() == this;
}

}
