/*
 * Tests the in-app file browser against a temporary folder. It lists matching files, posts open
 * and save results as BVFileNotification objects to the application queue, and asks before
 * overwriting. Posted subscribes for the fixture's lifetime and flattens each notification into a
 * Result when Take dispatches the queue. A click is driven as a press followed by a release on
 * OnButton. A request notification carrying an "export_xml" marker shows which properties the
 * browser copies into what it posts.
 */
#include "BVFileBrowserView.h"

#include "BVFileImportNotification.h"
#include "Brev.h"
#include "TemporaryDirectory.h"

#include "z_GUIButton.h"
#include "z_GUIDialogAlert.h"
#include "z_GUITextArea.h"
#include "z_GUITextField.h"
#include "z_NotificationHandler.h"
#include "z_NotificationQueue.h"

#include <Poco/AutoPtr.h>
#include <Poco/File.h>

#include <gtest/gtest.h>

#include <fstream>

using quorbel::test::TemporaryDirectory;

namespace
{

// Takes the file results the browser posts to the application's queue.
struct Posted
{
    // One posted notification: its kind, path and file type, and whether the export marker came
    // through.
    struct Result
    {
        int kind;
        std::string path;
        int fileType;
        bool exportXML;
    };

    // Subscribing in the constructor and unsubscribing in the destructor ties the handler to the
    // fixture, so every test sees what the browser posts.
    Posted() { Brev::GetNotificationQueue().AddHandler(Handler()); }
    ~Posted() { Brev::GetNotificationQueue().RemoveHandler(Handler()); }

    // Clears first and then dispatches, so the result holds only what was posted since the last
    // Take. Dispatching also delivers other queued notifications, which the import test relies on.
    std::vector<Result> Take()
    {
        results.clear();
        Brev::GetNotificationQueue().Dispatch();
        return results;
    }

    void OnFile(BVFileNotification* notification)
    {
        results.push_back({notification->GetKind(), notification->GetPath(), notification->GetFileType(),
                           notification->GetProperties().count("export_xml") != 0});
    }

    z::NotificationHandler<Posted, BVFileNotification> Handler()
    {
        return z::NotificationHandler<Posted, BVFileNotification>(this, &Posted::OnFile);
    }

    std::vector<Result> results;
};

class BVFileBrowserViewTest : public ::testing::Test
{
protected:
    // The browser is made with new and given up in the destructor with release(). Its folder is
    // the temporary directory.
    BVFileBrowserViewTest()
    {
        browser = new BVFileBrowserView();
        browser->SetFolder(folder.Path());
    }

    ~BVFileBrowserViewTest() override { browser->release(); }

    // Writes one byte, so the file exists with content. The temporary stream closes at the end of
    // the statement.
    void Touch(const std::string& name) { std::ofstream(folder.File(name)) << "x"; }

    // The list view's children are named after the files, in display order.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> names;
        for (z::GUIView* row : browser->GetListView()->children)
            names.push_back(row->name);
        return names;
    }

    z::GUIButton* Row(const std::string& name) const
    {
        return static_cast<z::GUIButton*>(browser->GetListView()->FindView(name));
    }

    // A press is sent first, then a release. The tests show that only the release acts.
    void Click(z::GUIView* button)
    {
        ASSERT_NE(button, nullptr);
        browser->OnButton(button, true);
        browser->OnButton(button, false);
    }

    // A request as the helper would carry it, with an export marker to see it copied.
    // The browser keeps its own reference; the test's goes at the end of the full expression.
    static Poco::AutoPtr<BVFileNotification> Request(int kind, int fileType)
    {
        // The path is left empty; only the kind, the file type and the marker matter to these
        // tests.
        Poco::AutoPtr<BVFileNotification> request = new BVFileNotification(kind, "", fileType);
        request->GetProperties()["export_xml"] = true;
        return request;
    }

    TemporaryDirectory folder;
    BVFileBrowserView* browser = nullptr;
    Posted posted;
};

}

TEST_F(BVFileBrowserViewTest, ListsVisibleFilesOfTheTypeInByteOrder)
{
    // The set covers a hidden file, an upper-case extension and a file of another type.
    for (const char* name : {"a.qrbl", "B.qrbl", ".hidden.qrbl", "Layout.QRBL", "notes.txt"})
        Touch(name);
    // A directory named like a document must not be listed.
    Poco::File(folder.File("x.qrbl")).createDirectories();

    struct Case
    {
        int fileType;
        std::vector<std::string> rows;
    };
    // Type 2 lists the .qrbl files in any case, leaving out the hidden file and the directory.
    // Rows are sorted by byte value, so "B" (0x42) and "L" (0x4C) come before "a" (0x61). Types 0
    // and 99 list every visible regular file.
    for (const Case& c : {Case{2, {"B.qrbl", "Layout.QRBL", "a.qrbl"}},
                          Case{0, {"B.qrbl", "Layout.QRBL", "a.qrbl", "notes.txt"}},
                          Case{99, {"B.qrbl", "Layout.QRBL", "a.qrbl", "notes.txt"}}})
    {
        browser->ShowForOpen(c.fileType, nullptr);
        EXPECT_EQ(Rows(), c.rows) << "file type " << c.fileType;
    }

    // A folder that is gone lists nothing instead of failing.
    browser->SetFolder(folder.File("gone"));
    browser->Refresh();
    EXPECT_TRUE(Rows().empty());
}

TEST_F(BVFileBrowserViewTest, OpenPostsTheRowWithTheRequestsTypeAndMarkersAndHides)
{
    Touch("a.qrbl");
    // Open mode shows the "new" group and hides the "save" group.
    browser->ShowForOpen(2, Request(0, 2).get());
    EXPECT_TRUE(browser->FindView("new")->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(browser->FindView("save")->GetFlag(z::GUIViewFlag::VISIBLE));
    browser->SetVisible(true);

    // A press alone posts nothing.
    browser->OnButton(Row("a.qrbl"), true);
    EXPECT_TRUE(posted.Take().empty());

    // The release posts the request's kind and type with its marker copied, the full path of the
    // row, and hides the browser.
    Click(Row("a.qrbl"));
    const std::vector<Posted::Result> results = posted.Take();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].kind, 0);
    EXPECT_EQ(results[0].path, folder.File("a.qrbl"));
    EXPECT_EQ(results[0].fileType, 2);
    EXPECT_TRUE(results[0].exportXML);
    EXPECT_FALSE(browser->GetFlag(z::GUIViewFlag::VISIBLE));

    // Without a request a row does nothing.
    browser->ShowForOpen(2, nullptr);
    browser->SetVisible(true);
    Click(Row("a.qrbl"));
    EXPECT_TRUE(posted.Take().empty());
    EXPECT_TRUE(browser->GetFlag(z::GUIViewFlag::VISIBLE));
}

TEST_F(BVFileBrowserViewTest, SaveAddsTheExtensionAndAsksBeforeReplacing)
{
    Touch("foo.qrbl");
    // Save mode fills the name field with the suggested name and shows the "save" group.
    browser->ShowForSave(2, "bar", Request(2, 2).get());
    EXPECT_EQ(browser->GetNameField()->GetText(), "bar");
    EXPECT_TRUE(browser->FindView("save")->GetFlag(z::GUIViewFlag::VISIBLE));
    z::GUIView* saveButton = browser->FindView("save")->FindView("save_project");

    // A new name saves at once, with the extension.
    browser->SetVisible(true);
    // "bar" is not in the folder, so it is saved as "bar.qrbl" straight away.
    Click(saveButton);
    std::vector<Posted::Result> results = posted.Take();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].kind, 2);
    EXPECT_EQ(results[0].path, folder.File("bar.qrbl"));
    EXPECT_EQ(results[0].fileType, 2);
    EXPECT_FALSE(browser->GetFlag(z::GUIViewFlag::VISIBLE));

    // An empty name does nothing.
    browser->SetVisible(true);
    browser->GetNameField()->SetText("");
    Click(saveButton);
    EXPECT_TRUE(posted.Take().empty());
    EXPECT_TRUE(browser->GetFlag(z::GUIViewFlag::VISIBLE));

    // A taken name asks; only Overwrite saves, under the name it asked about, so the save itself
    // does not ask again.
    browser->GetNameField()->SetText("foo");
    Click(saveButton);
    EXPECT_TRUE(posted.Take().empty());
    // The dialog stays available after Cancel, so OK on the same dialog then posts the save under
    // foo.qrbl.
    ASSERT_NE(browser->GetOverwriteDialog(), nullptr);
    EXPECT_NE(browser->GetOverwriteDialog()->textArea->GetText().find("overwrite 'foo'?"), std::string::npos);
    browser->OnDialogButton(browser->GetOverwriteDialog(), z::GUIDialogButton::CANCEL);
    EXPECT_TRUE(posted.Take().empty());
    browser->OnDialogButton(browser->GetOverwriteDialog(), z::GUIDialogButton::OK);
    results = posted.Take();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].path, folder.File("foo.qrbl"));

    // In save mode a listed file is a name to save over: it asks too, whatever the case of its
    // extension, and Overwrite saves over that very file.
    Touch("Up.QRBL");
    for (const std::string name : {"foo.qrbl", "Up.QRBL"})
    {
        SCOPED_TRACE(name);
        browser->ShowForSave(2, "", Request(2, 2).get());
        Click(Row(name));
        // Clicking a row only selects its name; the save waits for the overwrite answer.
        EXPECT_EQ(browser->GetSelectedName(), name);
        EXPECT_TRUE(posted.Take().empty());
        browser->OnDialogButton(browser->GetOverwriteDialog(), z::GUIDialogButton::OK);
        results = posted.Take();
        ASSERT_EQ(results.size(), 1u);
        // The path keeps the listed file's own name and case, with no extension added.
        EXPECT_EQ(results[0].path, folder.File(name));
    }
}

TEST_F(BVFileBrowserViewTest, ImportRefreshesTheListAndNewAndCancelHide)
{
    browser->ShowForOpen(0, nullptr);
    EXPECT_TRUE(Rows().empty());
    Touch("late.qrbl");
    // Dispatched by Take, the import notification makes the browser re-read its folder; Take's
    // result is not needed here.
    Brev::GetNotificationQueue().Enqueue(new BVFileImportNotification(0));
    posted.Take();
    EXPECT_EQ(Rows(), std::vector<std::string>{"late.qrbl"});

    browser->SetVisible(true);
    // Cancel and New each hide the browser.
    Click(browser->GetCancelButton());
    EXPECT_FALSE(browser->GetFlag(z::GUIViewFlag::VISIBLE));
    browser->SetVisible(true);
    Click(browser->FindView("new")->FindView("new_project"));
    EXPECT_FALSE(browser->GetFlag(z::GUIViewFlag::VISIBLE));
}
