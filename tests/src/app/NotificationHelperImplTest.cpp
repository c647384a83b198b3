/*
 * Tests NotificationHelperImpl with fake services injected through its Services structure. The
 * file dialogs record their options and whether they were open or save dialogs and return the
 * fixture's answer, the clipboard records each text, the documents folder is fixed, and the
 * application queue is the fixture's own results queue. Post dispatches the helper's queue and
 * then the results queue, so any reply the helper sends reaches OnResult within one call.
 */
#include "NotificationHelperImpl.h"

#include "BVFileImportNotification.h"
#include "BVFileNotification.h"
#include "BVFileType.h"

#include "z_NotificationHandler.h"
#include "z_NotificationQueue.h"
#include "z_Platform.h"

#include <gtest/gtest.h>

#include <Poco/AutoPtr.h>

namespace
{

// Fake dialogs and clipboard that record what they were asked; results land on a queue of the
// fixture's own.
class NotificationHelperImplTest : public testing::Test
{
protected:
    NotificationHelperImplTest()
    {
        NotificationHelperImpl::Services services;
        services.openFileDialog = [this](const z::FileDialogOptions& options) {
            asked.push_back(options);
            askedOpen.push_back(true);
            return answer;
        };
        services.saveFileDialog = [this](const z::FileDialogOptions& options) {
            asked.push_back(options);
            askedOpen.push_back(false);
            return answer;
        };
        services.setClipboardText = [this](const std::string& text) {
            clipboard.push_back(text);
            return true;
        };
        services.getDocumentsPath = [] { return std::string("/home/u/Documents/"); };
        // The helper sends its replies to this queue, which the fixture dispatches in Post.
        services.getApplicationQueue = [this]() -> z::NotificationQueue& { return results; };
        helper = std::make_unique<NotificationHelperImpl>(services);
        results.AddHandler(z::NotificationHandler<NotificationHelperImplTest, BVFileNotification>(
            this, &NotificationHelperImplTest::OnResult));
    }

    // The true argument makes the AutoPtr take its own reference instead of adopting the queue's,
    // so the notification outlives the dispatch.
    void OnResult(BVFileNotification* notification) { received.emplace_back(notification, true); }

    void Post(z::Notification* notification)
    {
        helper->GetQueue()->Enqueue(notification);
        helper->GetQueue()->Dispatch();
        results.Dispatch();
    }

    std::string answer;
    std::vector<z::FileDialogOptions> asked;
    std::vector<bool> askedOpen;
    std::vector<std::string> clipboard;
    z::NotificationQueue results;
    std::vector<Poco::AutoPtr<BVFileNotification>> received;
    std::unique_ptr<NotificationHelperImpl> helper;
};

}

TEST_F(NotificationHelperImplTest, OpenRequestsStartInTheDocumentsFolderWithTheKindsExtensions)
{
    answer = "/elsewhere/b.qrbl";
    // An open request ignores the path it carries; the dialog starts in the documents folder.
    auto* request = new BVFileNotification(0, "/some/where/ignored.qrbl", BVFileType::DOCUMENT);
    request->GetProperties()["marker"] = 7;
    Post(request);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(askedOpen[0]);
    EXPECT_EQ(asked[0].directory, "/home/u/Documents/");
    // A document request limits the dialog to the qrbl and quorbel extensions.
    EXPECT_EQ(asked[0].extensions, (std::vector<std::string>{"qrbl", "quorbel"}));
    ASSERT_EQ(received.size(), 1u);
    // The reply keeps kind 0 and the file type, carries the chosen path, and copies the request's
    // properties.
    EXPECT_EQ(received[0]->GetKind(), 0);
    EXPECT_EQ(received[0]->GetPath(), "/elsewhere/b.qrbl");
    EXPECT_EQ(received[0]->GetFileType(), BVFileType::DOCUMENT);
    EXPECT_EQ(received[0]->GetProperties().at("marker").convert<int>(), 7);

    // The menu's open request (code 0) offers every file.
    Post(new BVFileNotification(0, "", 0));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[1].extensions.empty());
}

TEST_F(NotificationHelperImplTest, SaveRequestsProposeTheFileNameAndAnswerWithKindTwo)
{
    // Kinds 2 and 3 are save requests. A bare file name opens in the documents folder, while a
    // full path opens in its own folder, kept with its trailing slash, and proposes its last part
    // as the file name.
    const struct
    {
        int kind;
        std::string path;
        std::string directory;
        std::string fileName;
    } cases[] = {
        {3, "Untitled.qrbl", "/home/u/Documents/", "Untitled.qrbl"},
        {2, "Song.xml", "/home/u/Documents/", "Song.xml"},
        {3, "/data/shows/Song.qrbl", "/data/shows/", "Song.qrbl"},
    };
    answer = "/chosen/new.qrbl";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        asked.clear();
        received.clear();
        auto* request = new BVFileNotification(c.kind, c.path, BVFileType::DOCUMENT);
        // The property must come back on the reply unchanged.
        request->GetProperties()["export_xml"] = true;
        Post(request);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_FALSE(askedOpen.back());
        EXPECT_EQ(asked[0].directory, c.directory);
        EXPECT_EQ(asked[0].fileName, c.fileName);
        EXPECT_TRUE(asked[0].extensions.empty());
        ASSERT_EQ(received.size(), 1u);
        // Every save answers with kind 2, whichever save kind was asked.
        EXPECT_EQ(received[0]->GetKind(), 2);
        EXPECT_EQ(received[0]->GetPath(), "/chosen/new.qrbl");
        EXPECT_TRUE(received[0]->GetProperties().at("export_xml").convert<bool>());
    }
}

TEST_F(NotificationHelperImplTest, CancelledDialogStillAnswersAndOtherRequestsAreIgnored)
{
    // An empty answer stands for a cancelled dialog; the helper still replies, with an empty path.
    answer = "";
    Post(new BVFileNotification(3, "Untitled.qrbl", BVFileType::DOCUMENT));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0]->GetPath().empty());

    received.clear();
    asked.clear();
    // Kind 1, a plain FileNotification and an import request open no dialog and get no reply.
    Post(new BVFileNotification(1, "", 0));
    Post(new z::FileNotification(0, "/a.qrbl"));
    Post(new BVFileImportNotification(BVFileType::IMAGE));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(received.empty());
}

TEST_F(NotificationHelperImplTest, ClipboardTakesOnlyNonEmptyTexts)
{
    // Codes 0 and 2 both copy, but an empty text is never set.
    Post(new z::ClipboardNotification(0, "copied"));
    Post(new z::ClipboardNotification(2, ""));
    Post(new z::ClipboardNotification(2, "cut"));
    EXPECT_EQ(clipboard, (std::vector<std::string>{"copied", "cut"}));
}

TEST_F(NotificationHelperImplTest, LastQuitNotificationOfADispatchWins)
{
    EXPECT_FALSE(helper->IsQuitting());
    // Both quits are queued before one dispatch, so the later one, code 0, decides and the helper
    // is not quitting.
    helper->GetQueue()->Enqueue(new z::QuitNotification(1));
    helper->GetQueue()->Enqueue(new z::QuitNotification(0));
    helper->GetQueue()->Dispatch();
    EXPECT_FALSE(helper->IsQuitting());
    // A dispatch whose last quit has code 1 makes the helper quit.
    Post(new z::QuitNotification(1));
    EXPECT_TRUE(helper->IsQuitting());
}
