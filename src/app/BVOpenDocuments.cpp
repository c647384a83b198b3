/*
 * Keeps the list of open documents and which one is current. It drives opening, saving, closing,
 * quitting and exporting through the Host interface, which holds the tabs, dialogs and window. The
 * index current chooses the document that GetDocument returns and that each action works on. Close
 * and quit run as a small state machine: ConfirmSaveChanges records pendingMode and pendingIndex
 * and shows a prompt, and OnSaveChangesButton, WriteDocument or OnFile continue or cancel it. A
 * save whose completed name already exists is parked in replacingDocument and replacingPath until
 * OnReplaceButton answers.
 */
#include "BVOpenDocuments.h"

#include "BVControl.h"
#include "BVDocumentLoader.h"
#include "BVDocumentLoaderLegacy.h"

#include "z_ExceptionGuard.h"
#include "z_File.h"
#include "z_Log.h"
#include "z_PNG.h"
#include "z_Text.h"

#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Format.h>
#include <Poco/Path.h>
#include <Poco/String.h>

#include <algorithm>
#include <exception>

namespace
{

// Root properties carried in the autosave file. AddLoaded reads them and then erases them, so they
// never stay in a loaded document.
const std::string kMetaFilePath = "metaFilePath";
const std::string kMetaActive = "metaActive";

Poco::AutoPtr<BVDocument>& EmptyDocument()
{
    // Handed out while nothing is open; put back to empty on every call.
    static Poco::AutoPtr<BVDocument> none;
    // Reset each time, so a caller that assigned through the returned reference leaves nothing
    // behind for the next caller.
    none.reset();
    return none;
}

bool HasComments(const BVDocument& document)
{
    if (!document.root)
        return false;
    return !document.root->GetPropertyString("metaCreator", "").empty() ||
           !document.root->GetPropertyString("metaComments", "").empty();
}

}

// clock supplies the current time for the names of exported images.
BVOpenDocuments::BVOpenDocuments(Host& host)
    : host(host), clock([] { return std::time(nullptr); }), logger(Poco::Logger::get("bv"))
{
}

// --- the list

Poco::AutoPtr<BVDocument>& BVOpenDocuments::GetDocument()
{
    // The returned reference points into documents, and any later push_back or erase on the list
    // invalidates it.
    if (current < documents.size())
        return documents[current];
    return EmptyDocument();
}

void BVOpenDocuments::SelectDocument(std::size_t index)
{
    // What the focused field holds belongs to the document being left.
    host.CommitTypedText();
    // An index out of range leaves current and the tabs as they were; only the title is refreshed.
    if (index < documents.size())
    {
        current = index;
        host.SelectDocumentTab(index);
        host.DocumentChanged();
    }
    UpdateTitle();
}

void BVOpenDocuments::NewDocument()
{
    Poco::AutoPtr<BVDocument> document(new BVDocument());
    documents.push_back(document);
    host.AddDocumentTab(document);
    // The new document becomes current before Initialize runs. StoreSavedState(false) then records
    // its starting state as the saved one.
    SelectDocument(documents.size() - 1);
    document->Initialize();
    document->StoreSavedState(false);
    UpdateTitle();
}

void BVOpenDocuments::ReplaceCurrentDocument(const Poco::AutoPtr<BVDocument>& document)
{
    // With nothing open and current 0, the list grows to one entry, which is then filled.
    if (current >= documents.size())
        documents.resize(current + 1);
    documents[current] = document;
    host.SelectDocumentTab(current);
    host.SetCurrentTabDocument(document);
    host.DocumentChanged();
    UpdateTitle();
}

void BVOpenDocuments::CloseDocument(std::size_t index)
{
    if (index >= documents.size())
        return;
    // Kept alive until its tab is gone: the tab's view may still link to it.
    Poco::AutoPtr<BVDocument> closing = documents[index];
    // The document is cleared before its tab is removed and before the list drops it.
    closing->Clear();
    host.RemoveDocumentTab(index);
    documents.erase(documents.begin() + static_cast<std::ptrdiff_t>(index));
    // The list is never left empty: closing the last document opens a fresh one.
    if (documents.empty())
    {
        current = 0;
        NewDocument();
    }
    else if (current >= index)
    {
        // Example with three documents and current 2: closing 1 or 2 makes current 1, and closing
        // 0 while current is 0 keeps 0, which is now the former second document. Closing an index
        // past current leaves current as it is.
        SelectDocument(current == 0 ? 0 : current - 1);
        host.SelectDocumentTab(current);
    }
    host.DocumentChanged();
    UpdateTitle();
}

std::string BVOpenDocuments::GetTitle() const
{
    if (current >= documents.size() || !documents[current])
        return "Quorbel";
    return "Quorbel - " + documents[current]->GetTitle();
}

void BVOpenDocuments::UpdateTitle()
{
    host.SetWindowTitle(GetTitle());
}

// --- files

bool BVOpenDocuments::HasDocumentExtension(const std::string& path)
{
    // Only .qrbl, in any case, counts. A .quorbel name does not, so SaveDocument gives such a name
    // a .qrbl ending.
    return Poco::toLower(Poco::Path(path).getExtension()) == "qrbl";
}

std::string BVOpenDocuments::GetAutosavePath() const
{
    return z::JoinPath(host.GetConfPath(), "autosave.qrbl");
}

void BVOpenDocuments::LoadDocument(const std::string& path)
{
    z::LogDebug(logger, "LoadDocument: '%s'...", path);
    const bool legacy = Poco::toLower(Poco::Path(path).getExtension()) == "quorbel";
    // The autosave file is recognized by an exact match of the path text only.
    const bool autosave = path == GetAutosavePath();

    std::vector<Poco::AutoPtr<BVDocument>> loaded;
    // The loaders answer an empty result for what they cannot read; anything thrown past them
    // (a folder, a vanished file) counts the same.
    const bool read = z::RunGuarded(logger, "LoadDocument", [&] {
        // The legacy loader yields at most one document, while the XML loader may yield several. A
        // non-legacy path without the .qrbl ending, or one that is not a regular file, loads
        // nothing and ends in the error dialog.
        if (legacy)
        {
            Poco::AutoPtr<BVDocument> document = BVDocumentLoaderLegacy::Instance().LoadFromZipFile(path);
            if (document)
                loaded.push_back(document);
        }
        else if (HasDocumentExtension(path) && Poco::File(path).isFile())
        {
            loaded = BVDocumentLoader::Instance()->LoadFromXMLFile(path);
        }
    });
    // RunGuarded returns false when something was thrown; any partial result is then discarded.
    if (!read)
        loaded.clear();

    if (loaded.empty())
    {
        host.ShowErrorDialog(kOpenErrorText);
    }
    else
    {
        // The autosave file never enters the recent list.
        if (!autosave)
            host.AddRecentFile(path);
        AddLoaded(loaded, path, legacy, autosave);
        // The comments dialog is offered only when a single document came in.
        AfterLoad(loaded.size() == 1);
    }
    UpdateTitle();
    z::LogDebug(logger, "LoadDocument: ... DONE!");
}

// Adds the first document read from the XML text as a new tab; text that cannot be read is ignored
// without a dialog. path is set but savedPath is cleared, so a plain Save from OnFileMenu asks for
// a name instead of writing to path.
void BVOpenDocuments::LoadDocumentText(const std::string& xml, const std::string& path)
{
    std::vector<Poco::AutoPtr<BVDocument>> loaded = BVDocumentLoader::Instance()->LoadFromXMLText(xml);
    if (loaded.empty())
        return;
    Poco::AutoPtr<BVDocument> document = loaded.front();
    document->Initialize();
    document->StoreSavedState(false);
    document->path = path;
    document->savedPath.clear();
    documents.push_back(document);
    host.AddDocumentTab(document);
    SelectDocument(documents.size() - 1);
    AfterLoad(true);
}

void BVOpenDocuments::AddLoaded(const std::vector<Poco::AutoPtr<BVDocument>>& loaded, const std::string& path,
                                bool legacy, bool autosave)
{
    // The active document defaults to the last one loaded: with 2 open and 3 loaded, it is index
    // 4.
    std::size_t active = documents.size() + loaded.size() - 1;
    for (Poco::AutoPtr<BVDocument> document : loaded)
    {
        document->Initialize();
        document->StoreSavedState(autosave);
        if (autosave)
        {
            // The autosave file is never a document's own file: a document that had none keeps
            // none, so its first save asks for a name.
            document->path.clear();
            if (document->root)
            {
                document->path = document->root->GetPropertyString(kMetaFilePath, "");
                if (document->root->GetPropertyBool(kMetaActive, false))
                    active = documents.size();
                document->root->GetProperties().erase(kMetaFilePath);
                document->root->GetProperties().erase(kMetaActive);
            }
            document->savedPath.clear();
        }
        else if (legacy)
        {
            Poco::Path file(path);
            // A legacy file /a/b/Song.quorbel becomes /a/b/Song.qrbl beside it. Because savedPath
            // is empty, the first Save asks for a name.
            document->path = z::JoinPath(file.parent().toString(), file.getBaseName() + ".qrbl");
            document->savedPath.clear();
        }
        else if (document->path.empty())
        {
            document->path = path;
            document->savedPath = path;
        }
        documents.push_back(document);
        host.AddDocumentTab(document);
    }
    // One SelectDocument call after all tabs exist, so the host hears about the change once.
    SelectDocument(active);
}

void BVOpenDocuments::AfterLoad(bool showComments)
{
    Poco::AutoPtr<BVDocument>& document = GetDocument();
    if (!document)
        return;
    if (showComments && host.ShowsComments() && HasComments(*document))
        host.RequestCommentsDialog();
    // Outside the editor the document must run at once, so its routes are rebuilt and the root's
    // scripts started.
    if (!host.IsEditorActive())
    {
        document->RebuildRoutes();
        if (document->root)
            document->root->InitScripts();
    }
}

bool BVOpenDocuments::SaveDocument(const std::string& requested)
{
    z::LogDebug(logger, "SaveDocument: '%s'...", requested);
    const bool extended = !HasDocumentExtension(requested);
    // "song" becomes "song.qrbl", "song.QRBL" is kept as it is, and "a.quorbel" becomes
    // "a.quorbel.qrbl".
    const std::string path = extended ? requested + ".qrbl" : requested;
    Poco::AutoPtr<BVDocument> document = GetDocument();
    // The file dialog asked about the name the user gave, not about the one made from it.
    if (document && extended && Poco::File(path).exists())
    {
        // The request is parked until OnReplaceButton answers. Returning false here means nothing
        // was written yet, not that writing failed.
        replacingDocument = document;
        replacingPath = path;
        host.ShowReplacePrompt(Poco::format(std::string(kReplaceText), Poco::Path(path).getFileName()));
        return false;
    }
    return WriteDocument(document, path);
}

void BVOpenDocuments::OnReplaceButton(int button)
{
    const Poco::AutoPtr<BVDocument> document = replacingDocument;
    const std::string path = replacingPath;
    // Cleared before acting, so a second answer finds nothing parked and only cancels.
    replacingDocument.reset();
    replacingPath.clear();
    // The document may have been closed or replaced while the question was shown.
    const bool open = document && std::find(documents.begin(), documents.end(), document) != documents.end();
    // Any button other than SAVE, or a document that is no longer open, abandons a pending close
    // or quit.
    if (button == PromptButton::SAVE && open)
    {
        WriteDocument(document, path);
        return;
    }
    z::LogDebug(logger, "SaveDocument: ... CANCEL");
    CancelPendingQuit();
}

bool BVOpenDocuments::WriteDocument(Poco::AutoPtr<BVDocument> document, const std::string& path)
{
    // The loader shows its own error dialog when the file cannot be written.
    if (!document || !BVDocumentLoader::Instance()->SaveToXML(document, path, true))
    {
        z::LogDebug(logger, "SaveDocument: ... FAILED");
        CancelPendingQuit();
        return false;
    }
    document->path = path;
    document->savedPath = path;
    document->StoreSavedState(false);
    document->changeEvent.Notify(nullptr, z::VoidEventArg());
    host.AddRecentFile(path);
    z::LogDebug(logger, "SaveDocument: ... DONE");
    // A save started from the save-changes prompt continues the close or quit. The document is now
    // stored as saved, so ConfirmSaveChanges closes it or moves on to the next modified one.
    if (pendingMode != CloseMode::NONE)
        ConfirmSaveChanges(pendingMode, pendingIndex);
    host.UpdateTabTitles();
    UpdateTitle();
    return true;
}

// --- closing and quitting

void BVOpenDocuments::CancelPendingQuit()
{
    // Only a pending quit tells the host, through RequestQuit(0); a pending close is simply
    // dropped.
    if (pendingMode == CloseMode::QUIT)
        host.RequestQuit(0);
    pendingMode = CloseMode::NONE;
}

void BVOpenDocuments::ConfirmSaveChanges(int mode, std::size_t index)
{
    // Text still being typed must count as a change, so that closing asks.
    host.CommitTypedText();
    pendingMode = mode;
    pendingIndex = index;
    // Quit looks for the first modified document, and with none the host gets RequestQuit(1) at
    // once. Otherwise that document becomes current and is asked about below, so each answer
    // reruns this search over the rest.
    if (mode == CloseMode::QUIT)
    {
        std::size_t found = 0;
        while (found < documents.size() && !documents[found]->IsModified())
            ++found;
        if (found == documents.size())
        {
            host.RequestQuit(1);
            return;
        }
        pendingIndex = found;
        SelectDocument(found);
    }
    else if (mode != CloseMode::CLOSE)
    {
        // Modes other than CLOSE and QUIT are only recorded.
        return;
    }
    // In close mode, an unmodified document is closed without a prompt. In quit mode the document
    // found is modified, so it always reaches the prompt.
    if (pendingIndex < documents.size() && documents[pendingIndex]->IsModified())
    {
        host.ShowSaveChangesPrompt(Poco::format(std::string(kSaveChangesText), documents[pendingIndex]->GetTitle()));
        return;
    }
    CloseDocument(pendingIndex);
    pendingMode = CloseMode::NONE;
}

void BVOpenDocuments::OnSaveChangesButton(int button)
{
    switch (button)
    {
    case PromptButton::SAVE:
        // Saving goes through the host. WriteDocument then resumes the pending close or quit, and
        // a save dialog canceled with an empty path ends it in OnFile.
        host.RequestSave();
        break;
    case PromptButton::CANCEL:
        CancelPendingQuit();
        break;
    case PromptButton::DONT_SAVE:
        // Don't Save stores the current state as saved, so the rerun treats this document as
        // unmodified and moves on.
        if (pendingIndex < documents.size())
            documents[pendingIndex]->StoreSavedState(false);
        ConfirmSaveChanges(pendingMode, pendingIndex);
        break;
    default:
        break;
    }
}

// --- requests

void BVOpenDocuments::OnQuit()
{
    ConfirmSaveChanges(CloseMode::QUIT, 0);
}

void BVOpenDocuments::OnFileMenu(int kind)
{
    host.CommitTypedText();
    Poco::AutoPtr<BVDocument> document = GetDocument();
    if (!document || (kind != FileKind::SAVE && kind != FileKind::SAVE_AS))
        return;
    // Writes straight back only when the document's path is also where it was last saved. New,
    // legacy-converted and text-loaded documents get the save dialog instead.
    if (kind == FileKind::SAVE && !document->path.empty() && document->path == document->savedPath)
    {
        SaveDocument(document->path);
        return;
    }
    host.RequestSaveDialog(document->GetTitle() + ".qrbl", 2, "");
}

void BVOpenDocuments::OnExport(int kind)
{
    host.CommitTypedText();
    Poco::AutoPtr<BVDocument> document = GetDocument();
    switch (kind)
    {
    case ExportKind::IMAGE:
        // Image export only sets the flag; ExportImage does the work later and clears it.
        imageExportRequested = true;
        break;
    case ExportKind::XML:
        if (document)
            host.RequestSaveDialog(document->GetTitle() + ".xml", 0, "export_xml");
        break;
    case ExportKind::CSV:
    {
        const int tab = host.GetMappingOverviewTab();
        if (!document || tab < 0)
            break;
        // Tabs 1, 2 and 3 give osc, local and gamepad, and any other non-negative tab gives midi,
        // as in Song-midi.csv.
        const char* name = tab == 1 ? "osc" : tab == 2 ? "local" : tab == 3 ? "gamepad" : "midi";
        host.RequestSaveDialog(document->GetTitle() + "-" + name + ".csv", 0, "export_csv");
        break;
    }
    default:
        break;
    }
}

void BVOpenDocuments::OnFile(int kind, const std::string& path, const std::string& flag)
{
    if (kind == FileKind::CLOSE)
    {
        // Close works only while the editor is active, and always on the current document.
        if (host.IsEditorActive())
            ConfirmSaveChanges(CloseMode::CLOSE, current);
        return;
    }
    if (kind != FileKind::OPEN && kind != FileKind::SAVE && kind != FileKind::SAVE_AS)
        return;
    // An empty path means the dialog was canceled, which also abandons any pending close or quit.
    if (path.empty())
    {
        z::LogDebug(logger, "OnFileNotification: CANCEL");
        if (pendingMode != CloseMode::NONE)
            CancelPendingQuit();
        return;
    }
    if (kind == FileKind::OPEN)
    {
        LoadDocument(path);
        return;
    }
    // The flag given to RequestSaveDialog decides what the chosen path is for; with no flag it is
    // a document save.
    if (flag == "export_xml")
    {
        // The loader shows its own error dialog when the file cannot be written.
        if (Poco::AutoPtr<BVDocument> document = GetDocument())
            BVDocumentLoader::Instance()->SaveToXML(document, path, false);
    }
    else if (flag == "export_csv")
    {
        // Checked again here: with no overview tab, nothing is written.
        if (host.GetMappingOverviewTab() < 0)
            return;
        try
        {
            z::WriteFileText(host.GetMappingOverviewCSV(), path);
        }
        catch (const Poco::Exception& e)
        {
            z::LogError(logger, "Export CSV: %s", e.displayText());
            host.ShowErrorDialog("Error exporting the mapping overview.\n" + e.displayText());
        }
    }
    else
    {
        SaveDocument(path);
    }
}

// --- image export

std::string BVOpenDocuments::ImageFileName(const std::string& folder, const std::tm& localTime)
{
    char stamp[64] = {};
    // A zeroed 64-byte buffer holds the stamp, which strftime fills with the date and time from
    // localTime.
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d at %H.%M.%S", &localTime);
    const std::string base = z::JoinPath(folder, std::string("Quorbel ") + stamp);
    std::string name = base + ".png";
    // Two exports within one second must not overwrite each other.
    for (int n = 2; Poco::File(name).exists(); ++n)
        name = base + " (" + std::to_string(n) + ").png";
    return name;
}

std::string BVOpenDocuments::ExportImage()
{
    // The flag is cleared first, so a failed export is not tried again because of it.
    imageExportRequested = false;
    Poco::AutoPtr<BVDocument> document = GetDocument();
    if (!document || !document->root)
        return {};
    const z::Rectangle<float> frame = document->root->GetFrame();
    // The frame size is truncated to whole pixels. The capture must hold at least width × height ×
    // 4 bytes: for example, 800 × 600 needs 1,920,000.
    const int width = static_cast<int>(frame.w);
    const int height = static_cast<int>(frame.h);
    std::unique_ptr<Poco::Buffer<unsigned char>> pixels = host.CaptureImage();
    if (!pixels || width <= 0 || height <= 0 ||
        pixels->size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    {
        z::LogError(logger, "ExportImage: the document could not be read back");
        host.ShowErrorDialog("Error exporting image.\nThe document could not be drawn.");
        return {};
    }
    const std::time_t now = clock();
    std::tm local{};
    // localtime_r fills local without using shared static state.
    localtime_r(&now, &local);
    const std::string path = ImageFileName(host.GetDocPath(), local);
    try
    {
        std::unique_ptr<Poco::Buffer<unsigned char>> png = z::EncodePNG(pixels->begin(), width, height, 4);
        if (!png || png->size() == 0)
            throw Poco::DataFormatException("the image could not be encoded");
        // Whole or not at all: a watcher of the folder never sees half an image.
        z::WriteFile(reinterpret_cast<const char*>(png->begin()), png->size(), path);
    }
    catch (const Poco::Exception& e)
    {
        z::LogError(logger, "ExportImage: %s", e.displayText());
        host.ShowErrorDialog("Error exporting image.\n" + e.displayText());
        return {};
    }
    z::LogDebug(logger, "ExportImage: '%s'", path);
    // Returns the written file's path; every failure returns an empty string instead.
    return path;
}
