/*
 * Tests the list of open documents through a fake host that records every request the list makes
 * of the application, such as tabs, titles, prompts, dialogs and quits, and answers queries from
 * plain fields. The fixture creates config and documents folders in a temporary directory and
 * installs LoaderDialogs so the loader's save errors land in a vector. Real document files are
 * written with the loader. Tests drive the list the way the interface would. A command such as a
 * File menu SAVE or OnQuit asks the host for a dialog or prompt. The test then answers through
 * OnFile, OnSaveChangesButton or OnReplaceButton and checks files, document state and the recorded
 * host calls.
 */
#include "BVOpenDocuments.h"

#include "BVControl.h"
#include "BVDocumentLoader.h"

#include "BVLegacyTestSupport.h"
#include "TemporaryDirectory.h"

#include "z_Codec.h"

#include <gtest/gtest.h>

#include <Poco/File.h>

#include <functional>
#include <string>
#include <vector>

using quorbel::test::ReadWholeFile;
using quorbel::test::TemporaryDirectory;
using quorbel::test::WriteWholeFile;

namespace
{

// Records what the documents ask of the application; answers from plain fields.
class FakeDocumentsHost : public BVOpenDocuments::Host
{
public:
    void AddDocumentTab(const Poco::AutoPtr<BVDocument>& document) override { tabs.push_back(document); }
    void RemoveDocumentTab(std::size_t index) override
    {
        // In a void function the failed ASSERT returns early, so an out-of-range index never
        // reaches the erase below.
        ASSERT_LT(index, tabs.size());
        tabs.erase(tabs.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void SelectDocumentTab(std::size_t index) override { selectedTab = index; }
    // at() throws for a selected index past the recorded tabs, so replacing a tab that was never
    // added fails loudly instead of writing out of range.
    void SetCurrentTabDocument(const Poco::AutoPtr<BVDocument>& document) override { tabs.at(selectedTab) = document; }
    void UpdateTabTitles() override { ++tabTitleUpdates; }
    void SetWindowTitle(const std::string& text) override { title = text; }
    void AddRecentFile(const std::string& path) override { recent.push_back(path); }
    void DocumentChanged() override { ++documentChanges; }
    void CommitTypedText() override
    {
        // Left empty, a commit does nothing; only the typing test installs a callback.
        if (typing)
            typing();
    }
    void ShowErrorDialog(const std::string& text) override { errors.push_back(text); }
    void ShowSaveChangesPrompt(const std::string& text) override { prompts.push_back(text); }
    void ShowReplacePrompt(const std::string& text) override { replacePrompts.push_back(text); }
    void RequestCommentsDialog() override { ++commentRequests; }
    void RequestSaveDialog(const std::string& name, int fileType, const std::string& flag) override
    {
        // Joins name, file type and flag with '|' so a whole request compares as one string, for
        // example "old.qrbl|2|" for a save with no flag.
        saveDialogs.push_back(name + "|" + std::to_string(fileType) + "|" + flag);
    }
    void RequestSave() override { ++saveRequests; }
    void RequestQuit(int code) override { quits.push_back(code); }
    bool IsEditorActive() const override { return editor; }
    bool ShowsComments() const override { return comments; }
    std::string GetConfPath() const override { return confPath; }
    std::string GetDocPath() const override { return docPath; }
    int GetMappingOverviewTab() const override { return overviewTab; }
    std::string GetMappingOverviewCSV() const override { return "a;b\n1;2\n"; }
    std::unique_ptr<Poco::Buffer<unsigned char>> CaptureImage() override
    {
        // With readBack false the capture reports failure by returning null. Otherwise it returns
        // imageBytes bytes, all set to one value.
        if (!readBack)
            return nullptr;
        auto pixels = std::make_unique<Poco::Buffer<unsigned char>>(imageBytes);
        std::fill(pixels->begin(), pixels->end(), static_cast<unsigned char>(0x80));
        return pixels;
    }

    std::vector<Poco::AutoPtr<BVDocument>> tabs;
    std::size_t selectedTab = 0;
    int tabTitleUpdates = 0;
    std::string title;
    std::vector<std::string> recent;
    int documentChanges = 0;
    // What a focused field would do with its pending text when asked to commit it.
    std::function<void()> typing;
    std::vector<std::string> errors;
    std::vector<std::string> prompts;
    std::vector<std::string> replacePrompts;
    int commentRequests = 0;
    std::vector<std::string> saveDialogs;
    int saveRequests = 0;
    std::vector<int> quits;
    bool editor = true;
    bool comments = true;
    std::string confPath;
    std::string docPath;
    // The tests treat -1 as no overview dialog open; the CSV export tests set tab numbers to get
    // file names.
    int overviewTab = -1;
    bool readBack = true;
    // The image test sizes this as frame width times height times four bytes.
    std::size_t imageBytes = 0;
};

// Takes the loader's save errors for the test and gives the loader its own dialogs back.
class LoaderDialogs : public BVDocumentLoader::Dialogs
{
public:
    // Installed on construction and removed on destruction, so the loader does not keep this
    // object after the test ends.
    LoaderDialogs() { BVDocumentLoader::Instance()->SetDialogs(this); }
    ~LoaderDialogs() override { BVDocumentLoader::Instance()->SetDialogs(nullptr); }
    void ShowNewerVersionWarning(const std::string& text) override { warnings.push_back(text); }
    void ShowSaveError(const std::string& text) override { saveErrors.push_back(text); }

    std::vector<std::string> warnings;
    std::vector<std::string> saveErrors;
};

class BVOpenDocumentsTest : public ::testing::Test
{
protected:
    // Member order puts host before documents, so the reference handed to the list is to a
    // constructed host. The folder paths are set after the list exists; the autosave test shows
    // the list reads confPath through the host later.
    BVOpenDocumentsTest() : documents(host)
    {
        host.confPath = folder.File("conf");
        host.docPath = folder.File("Documents");
        Poco::File(host.confPath).createDirectories();
        Poco::File(host.docPath).createDirectories();
    }

    // A document file of the current format with one document whose root carries the given
    // text properties.
    std::string WriteDocuments(const std::string& name,
                               const std::vector<std::vector<std::pair<std::string, std::string>>>& roots)
    {
        std::vector<Poco::AutoPtr<BVDocument>> list;
        for (const auto& properties : roots)
        {
            Poco::AutoPtr<BVDocument> document(new BVDocument());
            for (const auto& [key, value] : properties)
            {
                // The text "true" becomes a boolean property, so flags such as metaActive are
                // stored as booleans; every other value stays text.
                if (value == "true")
                    document->root->SetProperty(key, true);
                else
                    document->root->SetProperty(key, value);
            }
            list.push_back(document);
        }
        const std::string path = folder.File(name);
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(BVDocumentLoader::Instance()->SaveToXML(list, path, true));
        return path;
    }

    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (const auto& document : documents.GetDocuments())
            titles.push_back(document->GetTitle());
        return titles;
    }

    // Opens documents P, Q, R, ... from files of those names.
    void OpenNamed(const std::vector<std::string>& names)
    {
        // Each name gets its own file with one document and no properties, so the document titles
        // come from the file names.
        for (const std::string& name : names)
            documents.LoadDocument(WriteDocuments(name + ".qrbl", {{}}));
    }

    // Declared first, so it is destroyed last, after documents, loaderDialogs and host are gone.
    TemporaryDirectory folder;
    FakeDocumentsHost host;
    LoaderDialogs loaderDialogs;
    // Last member: built after host and loaderDialogs and destroyed before them.
    BVOpenDocuments documents;
};

TEST_F(BVOpenDocumentsTest, ClosingTheOnlyDocumentLeavesANewUntitledOne)
{
    documents.NewDocument();
    // Closing the only document does not leave the list empty; a new untitled, unmodified document
    // takes its place and the host shows its title.
    documents.CloseDocument(0);
    ASSERT_EQ(documents.GetDocuments().size(), 1u);
    EXPECT_EQ(documents.GetDocument()->GetTitle(), "Untitled");
    EXPECT_FALSE(documents.GetDocument()->IsModified());
    EXPECT_EQ(host.title, "Quorbel - Untitled");
    EXPECT_EQ(host.tabs.size(), 1u);
    // An index past the end changes nothing.
    documents.CloseDocument(5);
    EXPECT_EQ(documents.GetDocuments().size(), 1u);
}

TEST_F(BVOpenDocumentsTest, ClosingMovesTheCurrentIndexWithTheList)
{
    struct Case
    {
        std::size_t close;
        std::size_t current;
        std::string title;
    };
    // Worked cases with P, Q and R loaded and R current at 2. Closing 0 shifts R down to 1.
    // Closing 2 removes the current document, and Q at 1 becomes current. Closing 1 removes Q, and
    // R moves to 1.
    for (const Case& c : {Case{0, 1, "R"}, Case{2, 1, "Q"}, Case{1, 1, "R"}})
    {
        SCOPED_TRACE(c.close);
        // A fresh list for each case; host.tabs is cleared by hand because the host is shared
        // across cases.
        BVOpenDocuments list(host);
        host.tabs.clear();
        for (const char* name : {"P", "Q", "R"})
            list.LoadDocument(WriteDocuments(std::string(name) + ".qrbl", {{}}));
        // Each load selects the document it adds, so after three loads index 2 is current.
        ASSERT_EQ(list.GetCurrentIndex(), 2u);
        list.CloseDocument(c.close);
        EXPECT_EQ(list.GetDocuments().size(), 2u);
        EXPECT_EQ(list.GetCurrentIndex(), c.current);
        EXPECT_EQ(list.GetDocument()->GetTitle(), c.title);
        EXPECT_EQ(host.title, "Quorbel - " + c.title);
        EXPECT_EQ(host.tabs.size(), 2u);
    }
}

TEST_F(BVOpenDocumentsTest, TitleWithoutDocumentIsTheProgramName)
{
    EXPECT_EQ(documents.GetTitle(), "Quorbel");
    EXPECT_FALSE(documents.GetDocument());
    // Selecting with no documents still pushes a title to the host, the bare program name.
    documents.SelectDocument(3);
    EXPECT_EQ(host.title, "Quorbel");
}

TEST_F(BVOpenDocumentsTest, ReplacingTheCurrentDocumentKeepsItsSlot)
{
    OpenNamed({"P", "Q"});
    documents.SelectDocument(0);
    Poco::AutoPtr<BVDocument> received(new BVDocument());
    received->path = "/remote/Server.qrbl";
    // The received document takes the current slot and tab at index 0. Its title is the path's
    // file name without the extension.
    documents.ReplaceCurrentDocument(received);
    EXPECT_EQ(documents.GetDocuments().size(), 2u);
    EXPECT_EQ(documents.GetDocument(), received);
    EXPECT_EQ(host.tabs[0], received);
    EXPECT_EQ(host.title, "Quorbel - Server");
}

TEST_F(BVOpenDocumentsTest, BadFilesShowTheOpenErrorAndKeepTheList)
{
    documents.NewDocument();
    const std::string good = WriteDocuments("good.qrbl", {{}});
    // The bytes of a valid file are read so that half of them can form a truncated copy.
    const std::string packed = ReadWholeFile(good);
    WriteWholeFile(folder.File("notes.txt"), "just notes\n");
    WriteWholeFile(folder.File("truncated.qrbl"), packed.substr(0, packed.size() / 2));
    WriteWholeFile(folder.File("empty.qrbl"), "");
    WriteWholeFile(folder.File("broken.quorbel"), "PK not a zip");
    // A directory with a document extension: a path that exists but is not a readable file.
    Poco::File(folder.File("x.qrbl")).createDirectories();
    // Covers a wrong extension, half a file, an empty file, a directory, a missing path, a broken
    // old-format file and an empty path. Each must give exactly one error and leave the single
    // untitled document current.
    for (const std::string name :
         {"notes.txt", "truncated.qrbl", "empty.qrbl", "x.qrbl", "missing.qrbl", "broken.quorbel", ""})
    {
        SCOPED_TRACE(name);
        host.errors.clear();
        documents.LoadDocument(name.empty() ? std::string() : folder.File(name));
        ASSERT_EQ(host.errors.size(), 1u);
        EXPECT_EQ(host.errors[0], "Error opening document.\nThe file might be corrupted or can't be accessed.");
        EXPECT_EQ(documents.GetDocuments().size(), 1u);
        EXPECT_EQ(host.title, "Quorbel - Untitled");
    }
    // No failed open was added to the recent files.
    EXPECT_TRUE(host.recent.empty());
}

TEST_F(BVOpenDocumentsTest, ExtensionsChooseTheLoaderWhateverTheirCase)
{
    // Despite the upper-case extension, the file is read as the current format, keeps its path as
    // savedPath and loads unmodified.
    const std::string upper = WriteDocuments("layout.QRBL", {{}});
    documents.LoadDocument(upper);
    ASSERT_EQ(documents.GetDocuments().size(), 1u);
    EXPECT_EQ(documents.GetDocument()->path, upper);
    EXPECT_EQ(documents.GetDocument()->savedPath, upper);
    EXPECT_FALSE(documents.GetDocument()->IsModified());
    EXPECT_EQ(host.recent, std::vector<std::string>{upper});
    EXPECT_EQ(host.title, "Quorbel - layout");

    // ASSERT stops the test if the old-format fixture was not found, before the copy below.
    const std::string fixture = legacy_test::Fixture("controls-vertical.quorbel");
    ASSERT_FALSE(fixture.empty());
    const std::string old = folder.File("old.quorbel");
    Poco::File(fixture).copyTo(old);
    documents.LoadDocument(old);
    ASSERT_EQ(documents.GetDocuments().size(), 2u);
    // Loading the old format gives the document a path with the current extension but an empty
    // savedPath, so nothing is written until a name is confirmed.
    EXPECT_EQ(documents.GetDocument()->path, folder.File("old.qrbl"));
    EXPECT_TRUE(documents.GetDocument()->savedPath.empty());
    // Its first save asks for a name.
    documents.OnFileMenu(BVOpenDocuments::FileKind::SAVE);
    EXPECT_EQ(host.saveDialogs, std::vector<std::string>{"old.qrbl|2|"});
    // Neither the load nor the save request has created the suggested file.
    EXPECT_FALSE(Poco::File(folder.File("old.qrbl")).exists());
}

TEST_F(BVOpenDocumentsTest, SavingAddsTheExtensionOnlyWhenItIsMissing)
{
    struct Case
    {
        std::string requested;
        std::string written;
    };
    documents.NewDocument();
    // Each case raises red by 0.25, so the document is modified again before every save.
    float red = 0.0f;
    for (const Case& c :
         {Case{"mylayout", "mylayout.qrbl"}, Case{"second.qrbl", "second.qrbl"}, Case{"third.QRBL", "third.QRBL"}})
    {
        SCOPED_TRACE(c.requested);
        red += 0.25f;
        documents.GetDocument()->root->SetProperty("color", z::ColorRGBA(red, 0.25f, 0.0f, 1.0f));
        ASSERT_TRUE(documents.GetDocument()->IsModified());
        // Worked cases: "mylayout" gets ".qrbl" appended. "second.qrbl" and "third.QRBL" already
        // end in the extension, whatever its case, and are written as given.
        ASSERT_TRUE(documents.SaveDocument(folder.File(c.requested)));
        const std::string written = folder.File(c.written);
        EXPECT_TRUE(Poco::File(written).exists());
        EXPECT_EQ(documents.GetDocument()->path, written);
        EXPECT_EQ(documents.GetDocument()->savedPath, written);
        EXPECT_FALSE(documents.GetDocument()->IsModified());
        EXPECT_EQ(host.recent.back(), written);
        // Stored compressed, and it loads back.
        EXPECT_EQ(ReadWholeFile(written).substr(0, 1), "x");
        // Exactly one document reads back from the written file.
        EXPECT_EQ(BVDocumentLoader::Instance()->LoadFromXMLFile(written).size(), 1u);
    }
    EXPECT_FALSE(Poco::File(folder.File("second.qrbl.qrbl")).exists());
    EXPECT_FALSE(Poco::File(folder.File("third.QRBL.qrbl")).exists());
    // No file stood in the way of a name made with the extension: nothing was asked.
    EXPECT_TRUE(host.replacePrompts.empty());
    // Save of a document saved before goes to its file without a dialog.
    documents.OnFileMenu(BVOpenDocuments::FileKind::SAVE);
    EXPECT_TRUE(host.saveDialogs.empty());
    // Save As always asks, even with a saved file. The suggested name uses the lower-case
    // extension, so third.QRBL is offered as third.qrbl.
    documents.OnFileMenu(BVOpenDocuments::FileKind::SAVE_AS);
    EXPECT_EQ(host.saveDialogs, std::vector<std::string>{"third.qrbl|2|"});
}

// The file dialog asked about "victim"; "victim.qrbl" is another file, which only the replace
// question may give up.
TEST_F(BVOpenDocumentsTest, SavingToANameWithoutTheExtensionAsksBeforeReplacingTheFileItBecomes)
{
    // A file with a known comment, so the test can tell whether the new document overwrote it.
    const std::string victim = WriteDocuments("victim.qrbl", {{{"metaComments", "the big one"}}});
    const std::string original = ReadWholeFile(victim);
    documents.NewDocument();
    documents.GetDocument()->root->SetProperty("color", z::ColorRGBA(0.5f, 0.25f, 0.0f, 1.0f));
    using B = BVOpenDocuments::PromptButton;
    // Quit prompts for the modified document, and SAVE on the prompt requests a save. The File
    // menu SAVE then asks for a name. The dialog answers "victim" without an extension, which
    // becomes victim.qrbl and collides with the existing file.
    const auto saveAsVictimWhileQuitting = [&] {
        documents.OnQuit();
        documents.OnSaveChangesButton(B::SAVE);
        documents.OnFileMenu(BVOpenDocuments::FileKind::SAVE);
        documents.OnFile(BVOpenDocuments::FileKind::SAVE, folder.File("victim"), "");
    };

    // Cancel keeps the file and the document as they were and ends the quit.
    saveAsVictimWhileQuitting();
    EXPECT_EQ(host.replacePrompts, std::vector<std::string>{"'victim.qrbl' already exists. Replace it?"});
    EXPECT_EQ(ReadWholeFile(victim), original);
    documents.OnReplaceButton(B::CANCEL);
    EXPECT_EQ(ReadWholeFile(victim), original);
    EXPECT_TRUE(documents.GetDocument()->IsModified());
    EXPECT_TRUE(documents.GetDocument()->path.empty());
    // Cancel on the replace question also ends the quit. No close stays pending, and RequestQuit
    // is recorded with 0, while the completed quit below records 1.
    EXPECT_EQ(documents.GetPendingCloseMode(), BVOpenDocuments::CloseMode::NONE);
    EXPECT_EQ(host.quits, std::vector<int>{0});
    EXPECT_EQ(documents.GetDocuments().size(), 1u);

    // Replace writes the document there and carries the quit on.
    saveAsVictimWhileQuitting();
    ASSERT_EQ(host.replacePrompts.size(), 2u);
    documents.OnReplaceButton(B::SAVE);
    EXPECT_FALSE(documents.GetDocument()->IsModified());
    EXPECT_EQ(documents.GetDocument()->path, victim);
    std::vector<Poco::AutoPtr<BVDocument>> reread = BVDocumentLoader::Instance()->LoadFromXMLFile(victim);
    ASSERT_EQ(reread.size(), 1u);
    // The reread file has no metaComments, so the new document fully replaced the victim's
    // content.
    EXPECT_EQ(reread[0]->root->GetPropertyString("metaComments", ""), "");
    EXPECT_EQ(host.quits, (std::vector<int>{0, 1}));

    // A name that has the extension is the one the dialog asked about: written without a question.
    documents.GetDocument()->root->SetProperty("color", z::ColorRGBA(0.0f, 0.25f, 0.5f, 1.0f));
    // This path already has the extension and is now the document's own path, so it is written
    // with no further question.
    documents.OnFile(BVOpenDocuments::FileKind::SAVE, victim, "");
    EXPECT_FALSE(documents.GetDocument()->IsModified());
    EXPECT_EQ(host.replacePrompts.size(), 2u);
}

// The document's own file is saved over, whatever the case of its extension; the file with a
// second extension is somebody else's.
TEST_F(BVOpenDocumentsTest, ADocumentOpenedFromAnUpperCaseExtensionSavesOverItsOwnFile)
{
    // Up2.QRBL.qrbl is the name that appending the extension to the opened name would give. Its
    // unchanged bytes later show the save went to the opened path as it is.
    const std::string opened = WriteDocuments("Up2.QRBL", {{}});
    const std::string bystander = WriteDocuments("Up2.QRBL.qrbl", {{{"metaComments", "other"}}});
    const std::string other = ReadWholeFile(bystander);
    documents.LoadDocument(opened);
    ASSERT_EQ(documents.GetDocuments().size(), 1u);
    documents.GetDocument()->root->SetProperty("metaCreator", std::string("Ana"));

    // The document has a savedPath from the load, so SAVE writes at once, with no dialog and no
    // replace question.
    documents.OnFileMenu(BVOpenDocuments::FileKind::SAVE);
    EXPECT_TRUE(host.saveDialogs.empty());
    EXPECT_TRUE(host.replacePrompts.empty());
    EXPECT_FALSE(documents.GetDocument()->IsModified());
    EXPECT_EQ(documents.GetDocument()->path, opened);
    std::vector<Poco::AutoPtr<BVDocument>> reread = BVDocumentLoader::Instance()->LoadFromXMLFile(opened);
    ASSERT_EQ(reread.size(), 1u);
    EXPECT_EQ(reread[0]->root->GetPropertyString("metaCreator", ""), "Ana");
    EXPECT_EQ(ReadWholeFile(bystander), other);
}

// 250 bytes: the temporary file beside it needs a shortened name.
TEST_F(BVOpenDocumentsTest, ADocumentWithALongFileNameSavesAndReloads)
{
    // Worked number: 122 two-byte sequences give 244 bytes, and "x.qrbl" adds 6, for 250.
    std::string name;
    for (int i = 0; i < 122; ++i)
        name += "\xC3\xBC";
    name += "x.qrbl";
    ASSERT_EQ(name.size(), 250u);
    const std::string path = WriteDocuments(name, {{}});
    documents.LoadDocument(path);
    ASSERT_EQ(documents.GetDocuments().size(), 1u);
    documents.GetDocument()->root->SetProperty("metaCreator", std::string("Ana"));

    documents.OnFileMenu(BVOpenDocuments::FileKind::SAVE);
    // No save error was reported, so the write beside the long name succeeded.
    EXPECT_TRUE(loaderDialogs.saveErrors.empty());
    EXPECT_FALSE(documents.GetDocument()->IsModified());
    // Loading the same path again adds a second document rather than reusing the open one, so the
    // value checked below comes from disk.
    documents.LoadDocument(path);
    ASSERT_EQ(documents.GetDocuments().size(), 2u);
    EXPECT_EQ(documents.GetDocument()->root->GetPropertyString("metaCreator", ""), "Ana");
}

TEST_F(BVOpenDocumentsTest, FailedSaveShowsTheErrorStaysModifiedAndCancelsTheQuit)
{
    documents.NewDocument();
    documents.GetDocument()->root->SetProperty("color", z::ColorRGBA(0.5f, 0.25f, 0.0f, 1.0f));
    // Quit prompts for the one modified document. SAVE on it asks the host for a save, and the
    // answer is a path inside folders that do not exist.
    documents.OnQuit();
    ASSERT_EQ(host.prompts.size(), 1u);
    documents.OnSaveChangesButton(BVOpenDocuments::PromptButton::SAVE);
    EXPECT_EQ(host.saveRequests, 1);
    documents.OnFile(BVOpenDocuments::FileKind::SAVE, folder.File("no/such/folder/a.qrbl"), "");
    // The failure is reported through the loader's dialogs, not the host's error list.
    EXPECT_EQ(loaderDialogs.saveErrors.size(), 1u);
    EXPECT_TRUE(documents.GetDocument()->IsModified());
    EXPECT_TRUE(documents.GetDocument()->path.empty());
    // A failed save ends the quit the way Cancel does: nothing pending, and RequestQuit recorded
    // with 0.
    EXPECT_EQ(documents.GetPendingCloseMode(), 0);
    EXPECT_EQ(host.quits, std::vector<int>{0});
}

TEST_F(BVOpenDocumentsTest, AutosaveDocumentsCountAsModifiedAndNeverTakeItsPath)
{
    // Three documents: one with a file path, one with a path and marked active, and one with
    // neither.
    const std::string written = WriteDocuments(
        "autosave.qrbl", {{{"metaFilePath", "/shows/one.qrbl"}},
                          {{"metaFilePath", "/shows/two.qrbl"}, {"metaActive", "true"}},
                          {}});
    const std::string autosave = documents.GetAutosavePath();
    // The autosave file sits in the config folder under a fixed name.
    EXPECT_EQ(autosave, host.confPath + "/autosave.qrbl");
    Poco::File(written).moveTo(autosave);

    documents.LoadDocument(autosave);
    ASSERT_EQ(documents.GetDocuments().size(), 3u);
    // metaActive chooses the current document, the second one, titled from its stored path.
    EXPECT_EQ(documents.GetCurrentIndex(), 1u);
    EXPECT_EQ(host.title, "Quorbel - two");
    const std::vector<std::string> paths{"/shows/one.qrbl", "/shows/two.qrbl", ""};
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const auto& document = documents.GetDocuments()[i];
        EXPECT_TRUE(document->IsModified());
        EXPECT_EQ(document->path, paths[i]);
        EXPECT_TRUE(document->savedPath.empty());
        // metaFilePath and metaActive are taken out on load and do not remain as root properties.
        EXPECT_EQ(document->root->GetProperties().count("metaFilePath"), 0u);
        EXPECT_EQ(document->root->GetProperties().count("metaActive"), 0u);
    }
    // Loading the autosave file adds nothing to the recent files.
    EXPECT_TRUE(host.recent.empty());
    // Saving the one without a file asks for a name instead of writing the autosave file.
    documents.SelectDocument(2);
    documents.OnFileMenu(BVOpenDocuments::FileKind::SAVE);
    // The document without a path gets a name dialog built from its title, rather than a write to
    // the autosave file.
    EXPECT_EQ(host.saveDialogs, std::vector<std::string>{"Untitled.qrbl|2|"});
}

TEST_F(BVOpenDocumentsTest, QuitWalksTheModifiedDocuments)
{
    const std::string autosave = documents.GetAutosavePath();
    // Only the first document has a path, so the first prompt names it "one"; the other two are
    // untitled.
    Poco::File(WriteDocuments("autosave.qrbl", {{{"metaFilePath", host.docPath + "/one.qrbl"}}, {}, {}}))
        .moveTo(autosave);
    documents.LoadDocument(autosave);
    ASSERT_EQ(documents.GetDocuments().size(), 3u);
    using B = BVOpenDocuments::PromptButton;

    // The walk makes each modified document current as it prompts, starting at index 0.
    documents.OnQuit();
    ASSERT_EQ(host.prompts.size(), 1u);
    EXPECT_EQ(host.prompts[0], "The document 'one' has been modified!\nDo you want to save your changes?");
    EXPECT_EQ(documents.GetCurrentIndex(), 0u);

    // Don't Save moves on to the next modified document, index 1, and prompts again.
    documents.OnSaveChangesButton(B::DONT_SAVE);
    ASSERT_EQ(host.prompts.size(), 2u);
    EXPECT_EQ(documents.GetPendingIndex(), 1u);
    EXPECT_EQ(documents.GetCurrentIndex(), 1u);

    // Cancel stops the walk with no close pending; the host records RequestQuit with 0.
    documents.OnSaveChangesButton(B::CANCEL);
    EXPECT_EQ(documents.GetPendingCloseMode(), 0);
    EXPECT_EQ(host.quits, std::vector<int>{0});

    // Again: the first was discarded, so the walk starts at the second; Save asks for a name
    // and the dialog is cancelled.
    documents.OnQuit();
    ASSERT_EQ(host.prompts.size(), 3u);
    // GetPendingIndex reports the document whose prompt is showing.
    EXPECT_EQ(documents.GetPendingIndex(), 1u);
    documents.OnSaveChangesButton(B::SAVE);
    ASSERT_EQ(host.saveRequests, 1);
    documents.OnFileMenu(BVOpenDocuments::FileKind::SAVE);
    ASSERT_EQ(host.saveDialogs.size(), 1u);
    // An empty path is a cancelled dialog, which ends this quit too, recorded again as 0.
    documents.OnFile(BVOpenDocuments::FileKind::SAVE, "", "");
    EXPECT_EQ(documents.GetPendingCloseMode(), 0);
    EXPECT_EQ(host.quits, (std::vector<int>{0, 0}));

    // A later save is only a save.
    documents.OnFile(BVOpenDocuments::FileKind::SAVE, folder.File("later"), "");
    EXPECT_FALSE(documents.GetDocument()->IsModified());
    EXPECT_EQ(host.quits, (std::vector<int>{0, 0}));
    EXPECT_EQ(host.prompts.size(), 3u);

    // Saving from the prompt carries the quit on: one left, then the quit.
    documents.OnQuit();
    ASSERT_EQ(host.prompts.size(), 4u);
    // Index 0 was discarded and index 1 saved as "later", so only index 2 is left to prompt for.
    EXPECT_EQ(documents.GetPendingIndex(), 2u);
    documents.OnSaveChangesButton(B::SAVE);
    documents.OnFile(BVOpenDocuments::FileKind::SAVE, folder.File("last"), "");
    // Saving the last modified document finishes the walk and records RequestQuit with 1. The list
    // itself keeps all three documents.
    EXPECT_EQ(host.quits, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(documents.GetDocuments().size(), 3u);
}

TEST_F(BVOpenDocumentsTest, CloseRequestPromptsOnlyForAModifiedDocumentAndOnlyInTheEditor)
{
    OpenNamed({"P", "Q"});
    // Q is unmodified, so it closes without a prompt and leaves P.
    documents.OnFile(BVOpenDocuments::FileKind::CLOSE, "", "");
    EXPECT_EQ(Titles(), std::vector<std::string>{"P"});
    EXPECT_TRUE(host.prompts.empty());

    documents.GetDocument()->root->SetProperty("color", z::ColorRGBA(0.5f, 0.25f, 0.0f, 1.0f));
    documents.OnFile(BVOpenDocuments::FileKind::CLOSE, "", "");
    ASSERT_EQ(host.prompts.size(), 1u);
    // Cancel keeps P, and nothing reaches quits, because this was a close and not a quit.
    documents.OnSaveChangesButton(BVOpenDocuments::PromptButton::CANCEL);
    EXPECT_EQ(Titles(), std::vector<std::string>{"P"});
    EXPECT_TRUE(host.quits.empty());
    documents.OnFile(BVOpenDocuments::FileKind::CLOSE, "", "");
    documents.OnSaveChangesButton(BVOpenDocuments::PromptButton::DONT_SAVE);
    // Don't Save closes the last document, which is replaced by a new untitled one.
    EXPECT_EQ(Titles(), std::vector<std::string>{"Untitled"});

    // With the editor inactive, a close leaves one document and adds no prompt.
    host.editor = false;
    documents.OnFile(BVOpenDocuments::FileKind::CLOSE, "", "");
    EXPECT_EQ(documents.GetDocuments().size(), 1u);
    EXPECT_EQ(host.prompts.size(), 2u);
}

TEST_F(BVOpenDocumentsTest, CommentsOfASingleLoadedDocumentAskForTheirDialog)
{
    const std::string commented = WriteDocuments("commented.qrbl", {{{"metaCreator", "Ana"}}});
    // pair holds two documents, so loading it requests no comments dialog even though both carry
    // comments.
    const std::string pair = WriteDocuments("pair.qrbl", {{{"metaComments", "hi"}}, {{"metaComments", "hi"}}});
    documents.LoadDocument(pair);
    EXPECT_EQ(host.commentRequests, 0);
    // A single document whose only metadata is metaCreator is enough to request the dialog.
    documents.LoadDocument(commented);
    EXPECT_EQ(host.commentRequests, 1);
    // With ShowsComments false, the same load requests nothing.
    host.comments = false;
    documents.LoadDocument(commented);
    EXPECT_EQ(host.commentRequests, 1);
}

TEST_F(BVOpenDocumentsTest, ExportsAskForAFileAndWriteWhatWasAsked)
{
    documents.NewDocument();
    // No overview dialog: no CSV.
    documents.OnExport(BVOpenDocuments::ExportKind::CSV);
    EXPECT_TRUE(host.saveDialogs.empty());
    // Tabs 0 to 3 give midi, osc, local and gamepad. Tab 7 is outside that range and gives midi,
    // as the fifth expected request shows.
    for (int tab : {0, 1, 2, 3, 7})
    {
        host.overviewTab = tab;
        documents.OnExport(BVOpenDocuments::ExportKind::CSV);
    }
    documents.OnExport(BVOpenDocuments::ExportKind::XML);
    // Exports use file type 0 and a flag that comes back in OnFile, which lets the answer be told
    // apart from a document save.
    EXPECT_EQ(host.saveDialogs,
              (std::vector<std::string>{"Untitled-midi.csv|0|export_csv", "Untitled-osc.csv|0|export_csv",
                                        "Untitled-local.csv|0|export_csv", "Untitled-gamepad.csv|0|export_csv",
                                        "Untitled-midi.csv|0|export_csv", "Untitled.xml|0|export_xml"}));

    // The CSV written is exactly the text the host's GetMappingOverviewCSV returns.
    documents.OnFile(BVOpenDocuments::FileKind::SAVE, folder.File("map.csv"), "export_csv");
    EXPECT_EQ(ReadWholeFile(folder.File("map.csv")), "a;b\n1;2\n");
    documents.OnFile(BVOpenDocuments::FileKind::SAVE, folder.File("plain.xml"), "export_xml");
    // The XML export starts with the XML declaration, unlike the compressed document files.
    EXPECT_EQ(ReadWholeFile(folder.File("plain.xml")).substr(0, 5), "<?xml");
    // An export leaves the document's own file alone.
    EXPECT_TRUE(documents.GetDocument()->path.empty());
    EXPECT_TRUE(host.errors.empty());

    // A CSV into a missing folder reports through the host's error list, while the XML export
    // below reports through the loader's save errors.
    documents.OnFile(BVOpenDocuments::FileKind::SAVE, folder.File("none/map.csv"), "export_csv");
    EXPECT_EQ(host.errors.size(), 1u);
    documents.OnFile(BVOpenDocuments::FileKind::SAVE, folder.File("none/plain.xml"), "export_xml");
    EXPECT_EQ(loaderDialogs.saveErrors.size(), 1u);
    // With the overview dialog gone, a late CSV answer writes nothing.
    host.overviewTab = -1;
    documents.OnFile(BVOpenDocuments::FileKind::SAVE, folder.File("late.csv"), "export_csv");
    EXPECT_FALSE(Poco::File(folder.File("late.csv")).exists());
}

TEST_F(BVOpenDocumentsTest, ImageExportWritesADatedPNGAndNumbersATakenName)
{
    documents.NewDocument();
    // A frame width of 32.5 is truncated to 32 pixels; imageBytes matches 32 by 20 pixels at four
    // bytes each.
    documents.GetDocument()->root->SetProperty("frame", z::Rectangle<float>(0.0f, 0.0f, 32.5f, 20.0f));
    host.imageBytes = 32 * 20 * 4;
    documents.OnExport(BVOpenDocuments::ExportKind::IMAGE);
    // OnExport only records the request; ExportImage does the writing and clears it.
    EXPECT_TRUE(documents.IsImageExportRequested());
    // A fixed clock makes the file name predictable; the test builds the same stamp with
    // localtime_r and strftime.
    documents.SetClock([] { return std::time_t(1714572239); });
    std::tm local{};
    const std::time_t at = 1714572239;
    localtime_r(&at, &local);
    char stamp[64];
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d at %H.%M.%S", &local);
    const std::string base = host.docPath + "/Quorbel " + stamp;

    EXPECT_EQ(documents.ExportImage(), base + ".png");
    EXPECT_FALSE(documents.IsImageExportRequested());
    // Each export in the same second finds the name taken and appends " (2)", then " (3)".
    EXPECT_EQ(documents.ExportImage(), base + " (2).png");
    EXPECT_EQ(documents.ExportImage(), base + " (3).png");
    const std::string png = ReadWholeFile(base + ".png");
    ASSERT_GT(png.size(), 24u);
    // The PNG signature has the letters PNG at bytes 1 to 3.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Width and height in the header: the frame truncated.
    EXPECT_EQ(static_cast<unsigned char>(png[19]), 32);
    // IHDR stores width at bytes 16 to 19 and height at 20 to 23, big-endian, so bytes 19 and 23
    // hold the low bytes 32 and 20.
    EXPECT_EQ(static_cast<unsigned char>(png[23]), 20);
    EXPECT_TRUE(host.errors.empty());

    // No read-back: an error and no file.
    host.readBack = false;
    // A new clock value gives this attempt a name not already taken.
    documents.SetClock([] { return std::time_t(1714572300); });
    EXPECT_EQ(documents.ExportImage(), "");
    EXPECT_EQ(host.errors.size(), 1u);
    // A folder that cannot be written: an error.
    host.readBack = true;
    host.docPath = folder.File("missing");
    EXPECT_EQ(documents.ExportImage(), "");
    EXPECT_EQ(host.errors.size(), 2u);
    std::vector<std::string> files;
    Poco::File(folder.File("Documents")).list(files);
    // Only the three successful exports are in the original documents folder; both failed attempts
    // wrote nothing there.
    EXPECT_EQ(files.size(), 3u);
}

}

// The text a focused field still holds goes into the current document whenever a command asks
// for it: each command that reads the document or ends it finds the text already there.
TEST_F(BVOpenDocumentsTest, CommandsCommitTheTextBeingTypedBeforeTheyReadOrEndTheDocument)
{
    using Kind = BVOpenDocuments::FileKind;
    const std::string exported = folder.File("export.xml");
    // Reads Q.qrbl back. "?" marks a file that does not hold exactly one document, so the check
    // fails.
    const auto savedText = [this] {
        const auto saved = BVDocumentLoader::Instance()->LoadFromXMLFile(folder.File("Q.qrbl"));
        return saved.size() == 1 ? saved[0]->root->GetPropertyString("metaComments", "") : std::string("?");
    };
    struct Case
    {
        const char* command;
        std::function<void(BVOpenDocuments&)> run;
        bool asks;
        std::function<bool()> written;
    };
    // Each case gives the command, whether it should show a save-changes prompt, and an optional
    // check on what was written.
    const Case cases[] = {
        {"save", [](BVOpenDocuments& list) { list.OnFileMenu(Kind::SAVE); }, false,
         [&] { return savedText() == "typed text"; }},
        {"close", [](BVOpenDocuments& list) { list.OnFile(Kind::CLOSE, "", ""); }, true, nullptr},
        {"quit", [](BVOpenDocuments& list) { list.OnQuit(); }, true, nullptr},
        {"export",
         [&](BVOpenDocuments& list) {
             // The export first requests its dialog; the OnFile answer carrying the export flag
             // then writes the file.
             list.OnExport(BVOpenDocuments::ExportKind::XML);
             list.OnFile(Kind::SAVE, exported, "export_xml");
         },
         false, [&] { return ReadWholeFile(exported).find("typed text") != std::string::npos; }},
        // The text belongs to the document being left.
        {"switch", [](BVOpenDocuments& list) { list.SelectDocument(0); }, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        host.tabs.clear();
        host.prompts.clear();
        // A fresh list per command, sharing the fixture's host, whose tabs and prompts are reset
        // just above.
        BVOpenDocuments list(host);
        for (const char* name : {"P", "Q"})
            list.LoadDocument(WriteDocuments(std::string(name) + ".qrbl", {{}}));
        // Q was loaded last, so it is current and is the document the typed text belongs to.
        const Poco::AutoPtr<BVDocument> typedInto = list.GetDocument();
        std::string pending = "typed text";
        // Writes into whichever document is current when it is called, so the switch case passes
        // only if the commit comes before the selection moves to P. Clearing pending makes
        // repeated commits write nothing more.
        host.typing = [&] {
            if (!pending.empty())
                list.GetDocument()->root->SetProperty("metaComments", pending);
            pending.clear();
        };
        // Q starts unmodified, so any prompt can only come from the committed text.
        ASSERT_FALSE(typedInto->IsModified());

        c.run(list);
        // The callback refers to this iteration's list and pending. Clearing it keeps the shared
        // host from holding them after they go out of scope.
        host.typing = nullptr;
        EXPECT_EQ(typedInto->root->GetPropertyString("metaComments", ""), "typed text");
        // P at index 0 must not receive the text, the switch case included.
        EXPECT_EQ(list.GetDocuments()[0]->root->GetPropertyString("metaComments", ""), "");
        // Close and quit prompt once because the commit made Q modified; the other commands prompt
        // none.
        EXPECT_EQ(host.prompts.size(), c.asks ? 1u : 0u);
        if (c.written)
            EXPECT_TRUE(c.written());
    }
}
