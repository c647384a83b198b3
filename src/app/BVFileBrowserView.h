#pragma once
#include "BVFileNotification.h"

#include "z_GUIDialog.h"
#include "z_GUIView.h"
#include "z_Platform.h"

#include <Poco/AutoPtr.h>

#include <string>

class BVFileImportNotification;

namespace z
{
class GUIButton;
class GUIDialogAlert;
class GUIMenu;
class GUITextField;
}

// An in-window picker over the documents folder: opens a listed document, saves the current
// one under a typed or listed name (asking before it replaces a file), starts a new document or
// asks for an import. It reads and writes no document itself: every choice leaves as a
// notification the application handles like a file dialog's answer. The editor's main view builds
// one and shows it in place of its panel; the browser hides itself after a choice or Cancel.
// Main thread only.
class BVFileBrowserView : public z::GUIView
{
public:
    static constexpr double kLongPressMs = 800.0;
    static constexpr const char* kOverwriteText =
        "Are you sure you want to overwrite '%s'?\n\nThe item already exists and will be replaced. You cannot undo "
        "this action.";

    BVFileBrowserView();
    ~BVFileBrowserView() override;

    // The press of a button that is held long enough opens the actions menu.
    void DrawContent(z::Graphics2D& graphics) override;

    // The import row, the new row for file types 0 and 2; the list of that type.
    void ShowForOpen(int fileType, BVFileNotification* request);
    // The save row with the name, or the current document's title when the name is empty.
    void ShowForSave(int fileType, const std::string& name, BVFileNotification* request);
    // Re-reads the documents folder: folders and hidden entries are left out, files are kept by
    // their extension unless the type takes any file. A folder that cannot be read lists nothing.
    void Refresh();
    // Saves under the selected name, asking first when that file exists.
    void Save();

    bool OnButton(const void* sender, const bool& pressed);
    bool OnDialogButton(const void* sender, const z::GUIDialogButton::Type& button);
    bool OnDocumentChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnMenu(const void* sender, const z::VoidEventArg& arg);
    void OnFileImportNotification(BVFileImportNotification* notification);

    z::GUIView* GetListView() const { return listView; }
    z::GUITextField* GetNameField() const { return nameField; }
    z::GUIButton* GetCancelButton() const { return cancelButton; }
    z::GUIMenu* GetActionsMenu() const { return actionsMenu; }
    z::GUIDialogAlert* GetOverwriteDialog() const { return overwriteDialog; }
    const std::string& GetSelectedName() const { return selectedName; }
    // The folder listed and saved into: the documents folder unless another is set.
    std::string GetFolder() const;
    void SetFolder(const std::string& value) { folder = value; }
    // Tests set the start of a pending press.
    void SetPressTime(double value) { pressTime = value; }

private:
    z::GUIButton* AddButton(z::GUIView* row, const std::string& text, const std::string& name, bool narrow);
    void Post(int kind, const std::string& path, int fileType);
    // The selected name in the folder, with the document extension unless it has it.
    std::string SavePath() const;
    void Hide();

    z::GUIView* listView = nullptr;
    z::GUITextField* nameField = nullptr;
    z::GUIButton* cancelButton = nullptr;
    z::GUIView* saveRow = nullptr;
    z::GUIView* importRow = nullptr;
    z::GUIView* newRow = nullptr;
    Poco::AutoPtr<BVFileNotification> request;
    z::FileDialogOptions options;
    z::GUIMenu* actionsMenu = nullptr;
    double pressTime = -1.0;
    z::GUIButton* pressedButton = nullptr;
    z::GUIDialogAlert* overwriteDialog = nullptr;
    std::string selectedName;
    std::string folder;
};
