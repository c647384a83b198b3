/*
 * Builds a picker view over one folder. The constructor puts the save, import and new rows and a
 * Cancel button under the scrolling list. ShowForOpen or ShowForSave then chooses the visible rows
 * before Refresh fills the list. Every button, listed rows included, reports to OnButton, which
 * records a press and acts on the release by the button's name and the pending request's kind.
 * Answers leave as notifications carrying the request's properties. DrawContent times a held press
 * and opens the actions menu after kLongPressMs.
 */
#include "BVFileBrowserView.h"

#include "BVBrowserList.h"
#include "BVDocument.h"
#include "BVFileImportNotification.h"
#include "BVFileTypes.h"
#include "BVOpenDocuments.h"
#include "Brev.h"

#include "z_App.h"
#include "z_EventHandler.h"
#include "z_File.h"
#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUIDialogAlert.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIMenu.h"
#include "z_GUITextArea.h"
#include "z_GUITextField.h"
#include "z_Log.h"
#include "z_NotificationHandler.h"
#include "z_NotificationQueue.h"
#include "z_PdrDisplay.h"

#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>
#include <Poco/SortedDirectoryIterator.h>
#include <Poco/String.h>

#include <algorithm>

namespace
{

const z::ColorRGBA kButtonOff(0.25f, 0.25f, 0.25f, 1.0f);
const char* const kSaveGlyph = "\xEE\xA8\x90";        // U+EA10
const char* const kFileGlyph = "\xEE\xA4\xA4";        // U+E924
const char* const kImageGlyph = "\xEE\xA4\xA7";       // U+E927
const char* const kOtherEntryGlyph = "\xEE\xA4\xAF";  // U+E92F

// Rows start hidden and 28 high, and ShowForOpen or ShowForSave makes some of them visible.
// Children fill the row unless they are given their own size, as narrow buttons are.
z::GUIView* MakeRow(const std::string& name)
{
    auto* row = new z::GUIView();
    row->name = name;
    row->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    row->SetHeight(28.0f);
    auto* layout = new z::GUILayoutHorizontal();
    layout->SetSpacing(1.0f, 0.0f);
    layout->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    row->SetLayout(layout);
    row->SetVisible(false);
    return row;
}

void UseIconFont(z::GUILabel* label)
{
    if (Brev::GetIconFontId() != -1)
        label->SetFontId(Brev::GetIconFontId());
}


// The constructor and the destructor both build the handler here, so the one removed is made the
// same way as the one added.
z::NotificationHandler<BVFileBrowserView, BVFileImportNotification> ImportHandler(BVFileBrowserView* view)
{
    return z::NotificationHandler<BVFileBrowserView, BVFileImportNotification>(
        view, &BVFileBrowserView::OnFileImportNotification);
}

}

BVFileBrowserView::BVFileBrowserView()
{
    // MakeBrowserList lays out this view first, so the rows and the Cancel button added below come
    // after the scroll panel.
    listView = MakeBrowserList(*this);

    saveRow = MakeRow("save");
    nameField = new z::GUITextField();
    nameField->SetText("Untitled");
    saveRow->AddView(nameField);
    nameField->release();
    AddButton(saveRow, kSaveGlyph, "save_project", true);
    AddView(saveRow);
    saveRow->release();

    importRow = MakeRow("import");
    AddButton(importRow, "Import", "import_file", false);
    // The wide Import button and the narrow file button share the name import_file, so OnButton
    // treats them alike.
    AddButton(importRow, kFileGlyph, "import_file", true);
    AddButton(importRow, kImageGlyph, "import_image", true);
    AddView(importRow);
    importRow->release();

    newRow = MakeRow("new");
    AddButton(newRow, "New", "new_project", false);
    AddView(newRow);
    newRow->release();

    cancelButton = new z::GUIButton();
    cancelButton->backgroundOff = kButtonOff;
    cancelButton->UpdateColors();
    cancelButton->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    cancelButton->SetHeight(28.0f);
    cancelButton->label->SetText("Cancel");
    cancelButton->pressedEvent.AddHandler(z::EventHandler<BVFileBrowserView, bool>(this, &BVFileBrowserView::OnButton));
    AddView(cancelButton);
    cancelButton->release();

    actionsMenu = new z::GUIMenu();
    actionsMenu->SetWidth(247.0f);
    // Item 0 is a disabled title. The third argument names an item, and DrawContent uses the name
    // export_xml to show or hide that item.
    actionsMenu->AddItemWithShortcut("Actions...", "", "");
    actionsMenu->SetItemEnabled(static_cast<std::size_t>(0), false);
    actionsMenu->AddSeparator("");
    actionsMenu->AddItemWithShortcut("Export", "", "export");
    actionsMenu->AddItemWithShortcut("Export as XML", "", "export_xml");
    actionsMenu->AddItemWithShortcut("Delete", "", "delete");
    actionsMenu->itemChosenEvent.AddHandler(
        z::EventHandler<BVFileBrowserView, z::VoidEventArg>(this, &BVFileBrowserView::OnMenu));

    // Both registrations are removed again in the destructor, so neither the event nor the queue
    // keeps a handler pointing at this view.
    Brev::GetDocumentChangedEvent().AddHandler(
        z::EventHandler<BVFileBrowserView, z::VoidEventArg>(this, &BVFileBrowserView::OnDocumentChanged));
    Brev::GetNotificationQueue().AddHandler(ImportHandler(this));
}

BVFileBrowserView::~BVFileBrowserView()
{
    Brev::GetDocumentChangedEvent().RemoveHandler(
        z::EventHandler<BVFileBrowserView, z::VoidEventArg>(this, &BVFileBrowserView::OnDocumentChanged));
    Brev::GetNotificationQueue().RemoveHandler(ImportHandler(this));
    actionsMenu->itemChosenEvent.RemoveHandler(
        z::EventHandler<BVFileBrowserView, z::VoidEventArg>(this, &BVFileBrowserView::OnMenu));
    // The menu was never added to a view, so this release matches its new. The alert exists only
    // after Save has found an existing file.
    actionsMenu->release();
    if (overwriteDialog != nullptr)
    {
        overwriteDialog->buttonEvent.RemoveHandler(
            z::EventHandler<BVFileBrowserView, z::GUIDialogButton::Type>(this, &BVFileBrowserView::OnDialogButton));
        overwriteDialog->release();
    }
}

z::GUIButton* BVFileBrowserView::AddButton(z::GUIView* row, const std::string& text, const std::string& name,
                                           bool narrow)
{
    auto* button = new z::GUIButton();
    button->name = name;
    button->backgroundOff = kButtonOff;
    button->UpdateColors();
    button->label->SetText(text);
    if (narrow)
    {
        button->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::DEFAULT, 1.0f, 1.0f});
        button->SetWidth(28.0f);
        UseIconFont(button->label);
        button->label->textAlignment = z::GUIAlignment{2, 2};
    }
    button->pressedEvent.AddHandler(z::EventHandler<BVFileBrowserView, bool>(this, &BVFileBrowserView::OnButton));
    row->AddView(button);
    button->release();
    return button;
}

void BVFileBrowserView::ShowForOpen(int fileType, BVFileNotification* newRequest)
{
    // Passing true makes the AutoPtr take its own reference on newRequest, so the caller keeps its
    // own reference.
    request = Poco::AutoPtr<BVFileNotification>(newRequest, true);
    options = BVFileTypes::GetDialogOptions(fileType);
    importRow->SetVisible(true);
    newRow->SetVisible(fileType == 0 || fileType == 2);
    saveRow->SetVisible(false);
    Refresh();
}

void BVFileBrowserView::ShowForSave(int fileType, const std::string& name, BVFileNotification* newRequest)
{
    request = Poco::AutoPtr<BVFileNotification>(newRequest, true);
    options = BVFileTypes::GetDialogOptions(fileType);
    // A non-empty name wins. Otherwise the open document's title is used, and with no document the
    // field keeps its earlier text.
    if (!name.empty())
        nameField->SetText(name);
    else if (Poco::AutoPtr<BVDocument>& document = Brev::GetDocument())
        nameField->SetText(document->GetTitle());
    importRow->SetVisible(false);
    newRow->SetVisible(false);
    saveRow->SetVisible(true);
    Refresh();
}

std::string BVFileBrowserView::GetFolder() const
{
    // An empty folder falls back to the app's documents path. With no app instance it falls back
    // to an empty string, which Refresh lists as nothing.
    if (!folder.empty())
        return folder;
    z::App* app = z::App::GetInstance();
    return app != nullptr ? app->GetDocPath() : std::string();
}

void BVFileBrowserView::Refresh()
{
    // The old rows are removed before the folder is read, so a failing read leaves the list empty.
    listView->RemoveAllViews();
    std::vector<Poco::File> entries;
    const std::string listed = GetFolder();
    try
    {
        if (listed.empty())
            throw Poco::FileNotFoundException("no documents folder");
        Poco::SortedDirectoryIterator end;
        for (Poco::SortedDirectoryIterator it(listed); it != end; ++it)
            entries.push_back(*it);
    }
    catch (const Poco::Exception& e)
    {
        // A documents folder that is gone or unreadable shows an empty list.
        z::LogWarning(Poco::Logger::get("bv"), "File browser: %s", e.displayText());
    }
    for (const Poco::File& entry : entries)
    {
        const std::string name = Poco::Path(entry.path()).getFileName();
        bool regular = false;
        try
        {
            // Dot-named entries and directories are skipped. An entry whose status cannot be read
            // is skipped too, instead of failing the whole list.
            if (name.empty() || name[0] == '.' || entry.isDirectory())
                continue;
            regular = entry.isFile();
        }
        catch (const Poco::Exception&)
        {
            continue;
        }
        // The extension filter checks regular files only, and only when the type lists extensions.
        // Other entries that are not folders get kOtherEntryGlyph.
        if (regular && !options.extensions.empty())
        {
            const std::size_t dot = name.rfind('.');
            // The text after the last dot is lowercased before the comparison: report.QRBL gives
            // qrbl, and a name with no dot gives an empty extension.
            const std::string extension = Poco::toLower(dot == std::string::npos ? std::string() : name.substr(dot + 1));
            if (std::find(options.extensions.begin(), options.extensions.end(), extension) == options.extensions.end())
                continue;
        }
        // Each row is a button named after its file, so OnButton reads the chosen file from the
        // sender's name.
        auto* row = new z::GUIButton();
        row->name = name;
        row->SetHeight(28.0f);
        auto* layout = new z::GUILayoutHorizontal();
        layout->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
        row->SetLayout(layout);
        row->label->textAlignment = z::GUIAlignment{1, 2};
        row->label->SetText(name);
        auto* icon = new z::GUILabel();
        icon->backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
        icon->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
        icon->SetWidth(28.0f);
        icon->textAlignment = z::GUIAlignment{2, 2};
        UseIconFont(icon);
        icon->SetText(regular ? kFileGlyph : kOtherEntryGlyph);
        row->InsertViewAtFront(icon);
        icon->release();
        row->pressedEvent.AddHandler(z::EventHandler<BVFileBrowserView, bool>(this, &BVFileBrowserView::OnButton));
        listView->AddView(row);
        row->release();
    }
}

void BVFileBrowserView::Post(int kind, const std::string& path, int fileType)
{
    // The answer gets the pending request's properties copied over. With no pending request, the
    // properties stay as the constructor made them.
    auto* notification = new BVFileNotification(kind, path, fileType);
    if (request)
        notification->GetProperties() = request->GetProperties();
    Brev::GetNotificationQueue().Enqueue(notification);
}

void BVFileBrowserView::Hide()
{
    SetVisible(false);
}

bool BVFileBrowserView::OnButton(const void* sender, const bool& pressed)
{
    // Any press or release first clears the pending long press, and a press then starts a new one.
    // A release before kLongPressMs therefore keeps the menu closed.
    pressTime = -1.0;
    pressedButton = nullptr;
    auto* button = static_cast<z::GUIButton*>(const_cast<void*>(sender));
    if (pressed)
    {
        pressTime = z::GetMilliseconds();
        pressedButton = button;
        selectedName = button->name;
        return true;
    }
    if (button == cancelButton)
    {
        Hide();
        return true;
    }
    const std::string& name = button->name;
    z::App* app = z::App::GetInstance();
    if (name == "import_file" || name == "import_image" || name == "import_video")
    {
        const int type = name == "import_file" ? 0 : name == "import_image" ? 3 : 4;
        if (app != nullptr)
            app->PostNotification(new BVFileImportNotification(type));
    }
    else if (name == "new_project")
    {
        Brev::GetNotificationQueue().Enqueue(new z::NewNotification());
        Hide();
    }
    else if (name == "save_project")
    {
        const std::string text = nameField->GetText();
        if (!text.empty())
        {
            selectedName = text;
            Save();
        }
    }
    else if (request && request->GetKind() == 2)
    {
        // On a kind 2 request, the listed row's name becomes the save name.
        selectedName = name;
        Save();
    }
    else if (request && request->GetKind() == 0)
    {
        // On a kind 0 request, the file is answered with its joined path and the request's file
        // type, and the browser closes.
        Post(0, z::JoinPath(GetFolder(), name), request->GetFileType());
        Hide();
    }
    return true;
}

std::string BVFileBrowserView::SavePath() const
{
    const std::string path = z::JoinPath(GetFolder(), selectedName);
    // A name without the document extension gets .qrbl appended, so Song becomes Song.qrbl inside
    // the folder.
    return BVOpenDocuments::HasDocumentExtension(path) ? path : path + ".qrbl";
}

void BVFileBrowserView::Save()
{
    if (selectedName.empty())
        return;
    const std::string path = SavePath();
    // A new file is answered at once with a kind 2 notification for file type 2. An existing file
    // waits for the alert's answer.
    if (!Poco::File(path).exists())
    {
        Post(2, path, 2);
        Hide();
        return;
    }
    if (overwriteDialog == nullptr)
    {
        overwriteDialog = new z::GUIDialogAlert();
        overwriteDialog->otherButton->SetVisible(false);
        overwriteDialog->okButton->label->SetText("Overwrite");
        overwriteDialog->SetTitle("Overwrite File");
        overwriteDialog->content->SetHeight(85.0f);
        overwriteDialog->buttonEvent.AddHandler(
            z::EventHandler<BVFileBrowserView, z::GUIDialogButton::Type>(this, &BVFileBrowserView::OnDialogButton));
    }
    // The selected name, not the full path, fills the %s of kOverwriteText.
    overwriteDialog->textArea->SetText(Poco::format(std::string(kOverwriteText), selectedName));
    // Without a main display the alert is not shown, and nothing is posted until Save runs again.
    if (z::PdrDisplay* display = Brev::GetMainDisplay())
        display->GetGUI()->ShowModal(overwriteDialog, false, true);
}

bool BVFileBrowserView::OnDialogButton(const void*, const z::GUIDialogButton::Type& button)
{
    // Buttons other than OK post nothing and leave the browser visible.
    if (button == z::GUIDialogButton::OK)
    {
        // The name the question showed, extension included: the save must not ask again.
        Post(2, SavePath(), 2);
        Hide();
    }
    return true;
}

bool BVFileBrowserView::OnDocumentChanged(const void*, const z::VoidEventArg&)
{
    // While a kind 2 request is pending, a document change replaces the typed name with the new
    // document's title.
    if (request && request->GetKind() == 2)
        if (Poco::AutoPtr<BVDocument>& document = Brev::GetDocument())
            nameField->SetText(document->GetTitle());
    return false;
}

bool BVFileBrowserView::OnMenu(const void*, const z::VoidEventArg&)
{
    return true;
}

void BVFileBrowserView::OnFileImportNotification(BVFileImportNotification*)
{
    // Each import notification from the queue re-reads the folder.
    Refresh();
}

void BVFileBrowserView::DrawContent(z::Graphics2D&)
{
    // A pressTime at or below zero means no press is pending.
    if (pressTime <= 0.0)
        return;
    // A button no longer held ends the pending press, so the menu opens only if the press lasts
    // through the whole delay.
    if (pressedButton == nullptr || !pressedButton->IsOn())
    {
        pressTime = -1.0;
        return;
    }
    // With kLongPressMs at 800, a press started at 1000 ms opens the menu on the first draw after
    // 1800 ms.
    if (z::GetMilliseconds() - pressTime <= kLongPressMs)
        return;
    const std::string& name = pressedButton->name;
    actionsMenu->SetItemVisible("export_xml", BVOpenDocuments::HasDocumentExtension(name));
    const glm::vec2 origin = pressedButton->ConvertToRoot(glm::vec2(0.0f, 0.0f));
    if (z::GUI* gui = GetGUI())
        gui->ShowPopup(actionsMenu, this, z::Rectangle<float>(origin.x + 1.0f, origin.y, 0.0f, 0.0f), 1, true);
    // Cleared so that the menu opens once per press instead of on every later draw.
    pressTime = -1.0;
}
