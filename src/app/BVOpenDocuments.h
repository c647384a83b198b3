#pragma once
#include "BVDocument.h"

#include <Poco/AutoPtr.h>
#include <Poco/Buffer.h>
#include <Poco/Logger.h>

#include <cstddef>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The application's open documents: their order, the current one, the file operations on them
// (open, save, export) and the save-changes walk that guards closing and quitting. Owned by the
// application object, which answers the Host's requests with its views, dialogs and queues.
// Main thread only.
class BVOpenDocuments
{
public:
    // What the documents need of the application around them.
    class Host
    {
    public:
        virtual ~Host() = default;

        // --- views
        virtual void AddDocumentTab(const Poco::AutoPtr<BVDocument>& document) = 0;
        virtual void RemoveDocumentTab(std::size_t index) = 0;
        virtual void SelectDocumentTab(std::size_t index) = 0;
        // The tab of the current document shows another document.
        virtual void SetCurrentTabDocument(const Poco::AutoPtr<BVDocument>& document) = 0;
        virtual void UpdateTabTitles() = 0;
        virtual void SetWindowTitle(const std::string& title) = 0;
        virtual void AddRecentFile(const std::string& path) = 0;
        virtual void DocumentChanged() = 0;
        // What the user is still typing into a field goes into the current document, as if the
        // field lost the focus (it keeps it): before a command reads the document or ends it.
        virtual void CommitTypedText() = 0;

        // --- dialogs
        virtual void ShowErrorDialog(const std::string& text) = 0;
        // The "Warning" alert naming the document; its buttons answer OnSaveChangesButton.
        virtual void ShowSaveChangesPrompt(const std::string& text) = 0;
        // The "Warning" alert asking before a save replaces a file the user did not name (Cancel,
        // Replace); its buttons answer OnReplaceButton.
        virtual void ShowReplacePrompt(const std::string& text) = 0;
        // The comments dialog, through the application's own queue.
        virtual void RequestCommentsDialog() = 0;

        // --- requests
        // The save dialog, through the notification helper; its answer reaches OnFile.
        virtual void RequestSaveDialog(const std::string& suggestedName, int fileType, const std::string& flag) = 0;
        // A save of the current document, through the application's own queue.
        virtual void RequestSave() = 0;
        // Quit code 1 ends the main loop, 0 withdraws that.
        virtual void RequestQuit(int code) = 0;

        // --- state
        virtual bool IsEditorActive() const = 0;
        virtual bool ShowsComments() const = 0;
        virtual std::string GetConfPath() const = 0;
        virtual std::string GetDocPath() const = 0;
        // -1 while the mapping overview dialog does not exist.
        virtual int GetMappingOverviewTab() const = 0;
        virtual std::string GetMappingOverviewCSV() const = 0;
        // RGBA rows of the current document at its size; null when it cannot be read back.
        virtual std::unique_ptr<Poco::Buffer<unsigned char>> CaptureImage() = 0;
    };

    struct CloseMode
    {
        enum Type
        {
            NONE = 0,
            QUIT = 1,
            CLOSE = 2
        };
    };

    struct FileKind
    {
        enum Type
        {
            OPEN = 0,
            CLOSE = 1,
            SAVE = 2,
            SAVE_AS = 3
        };
    };

    struct ExportKind
    {
        enum Type
        {
            IMAGE = 0,
            XML = 1,
            CSV = 2
        };
    };

    // The prompts' buttons as the alerts report them; the replace question's OK is SAVE.
    struct PromptButton
    {
        enum Type
        {
            SAVE = 0,
            CANCEL = 1,
            DONT_SAVE = 2
        };
    };

    static constexpr const char* kOpenErrorText =
        "Error opening document.\nThe file might be corrupted or can't be accessed.";
    static constexpr const char* kSaveChangesText =
        "The document '%s' has been modified!\nDo you want to save your changes?";
    static constexpr const char* kReplaceText = "'%s' already exists. Replace it?";

    explicit BVOpenDocuments(Host& host);
    BVOpenDocuments(const BVOpenDocuments&) = delete;
    BVOpenDocuments& operator=(const BVOpenDocuments&) = delete;

    // --- the list
    // The current document; an empty pointer when none is open.
    Poco::AutoPtr<BVDocument>& GetDocument();
    const std::vector<Poco::AutoPtr<BVDocument>>& GetDocuments() const { return documents; }
    std::size_t GetCurrentIndex() const { return current; }
    void SelectDocument(std::size_t index);
    void NewDocument();
    void ReplaceCurrentDocument(const Poco::AutoPtr<BVDocument>& document);
    void CloseDocument(std::size_t index);
    // "Quorbel" or "Quorbel - <title>".
    std::string GetTitle() const;
    void UpdateTitle();

    // --- files
    void LoadDocument(const std::string& path);
    // A layout that is already text (a stock layout); path becomes its file path.
    void LoadDocumentText(const std::string& xml, const std::string& path);
    // False when nothing was written; the document then stays modified. A path without the
    // document extension gets it; when the file so named exists, the replace question comes
    // first and its answer writes or abandons the save.
    bool SaveDocument(const std::string& path);
    void OnReplaceButton(int button);
    // The extension "qrbl" in any letter case: a document file of the current format.
    static bool HasDocumentExtension(const std::string& path);
    std::string GetAutosavePath() const;

    // --- closing and quitting
    void ConfirmSaveChanges(int mode, std::size_t index);
    void OnSaveChangesButton(int button);
    int GetPendingCloseMode() const { return pendingMode; }
    std::size_t GetPendingIndex() const { return pendingIndex; }

    // --- requests
    // The answer of a file dialog or a file request: flag is "export_xml", "export_csv" or empty.
    void OnFile(int kind, const std::string& path, const std::string& flag);
    void OnFileMenu(int kind);
    void OnQuit();
    void OnExport(int kind);
    bool IsImageExportRequested() const { return imageExportRequested; }

    // --- image export (from the render hook)
    // Writes the PNG of the current document; the path written, empty when nothing was.
    std::string ExportImage();
    // "<folder>/Quorbel <date> at <time>.png", or with " (n)" before ".png" from 2 up while a file
    // of that name exists.
    static std::string ImageFileName(const std::string& folder, const std::tm& localTime);
    // Tests fix the clock.
    void SetClock(std::function<std::time_t()> value) { clock = std::move(value); }

private:
    void CancelPendingQuit();
    bool WriteDocument(Poco::AutoPtr<BVDocument> document, const std::string& path);
    void AddLoaded(const std::vector<Poco::AutoPtr<BVDocument>>& loaded, const std::string& path, bool legacy,
                   bool autosave);
    void AfterLoad(bool showComments);

    Host& host;
    std::vector<Poco::AutoPtr<BVDocument>> documents;
    std::size_t current = 0;
    int pendingMode = CloseMode::NONE;
    std::size_t pendingIndex = 0;
    // The save that waits for the replace question's answer.
    Poco::AutoPtr<BVDocument> replacingDocument;
    std::string replacingPath;
    bool imageExportRequested = false;
    std::function<std::time_t()> clock;
    Poco::Logger& logger;
};
