/*
 * Tests the notification helper, whose queue comes with fourteen handlers, one for each standard
 * notification type. Each handler forwards to a virtual operation that a derived class overrides.
 * The recorder writes down which operation each notification reached, so a test can compare the
 * sequence after Dispatch. Further tests check that a subclass of a standard type reaches its
 * base's operation. A type outside the fourteen is dropped until a handler is added for it.
 * Dispatching and destroying the helper release the queue's references to its notifications.
 */
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

#include <Poco/AutoPtr.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Names = std::vector<std::string>;

// Derives from no standard type, so none of the helper's fourteen handlers accepts it.
class CustomNotification : public z::Notification
{
};

// Derives from FileNotification with kind 1, so it is delivered through the FileNotification
// handler to OnFileNotification.
class OpenRecentNotification : public z::FileNotification
{
public:
    OpenRecentNotification() : z::FileNotification(1, "recent.surface")
    {
    }
};

// Records which operation each notification reached, and keeps a quit flag the way the
// program's main loop does.
class HelperRecorder : public z::NotificationHelper
{
public:
    void OnAbout(z::AboutNotification*) override { seen.push_back("About"); }
    void OnPreferences(z::PreferencesNotification* n) override { seen.push_back("Preferences " + n->GetText()); }
    void OnNew(z::NewNotification*) override { seen.push_back("New"); }
    void OnUndo(z::UndoNotification*) override { seen.push_back("Undo"); }
    void OnRedo(z::RedoNotification*) override { seen.push_back("Redo"); }
    void OnSelect(z::SelectNotification*) override { seen.push_back("Select"); }
    void OnSelectAll(z::SelectAllNotification*) override { seen.push_back("SelectAll"); }
    void OnDelete(z::DeleteNotification*) override { seen.push_back("Delete"); }
    void OnHelp(z::HelpNotification*) override { seen.push_back("Help"); }

    void OnFileNotification(z::FileNotification* n) override
    {
        seen.push_back("File " + std::to_string(n->GetKind()) + " " + n->GetPath());
    }

    void OnClipboard(z::ClipboardNotification* n) override
    {
        seen.push_back("Clipboard " + std::to_string(n->GetOperation()) + " " + n->GetText());
    }

    void OnConfig(z::ConfigNotification* n) override { seen.push_back("Config " + n->GetKey()); }

    void OnQuit(z::QuitNotification* n) override
    {
        seen.push_back("Quit");
        // Every quit overwrites the flag, so the quit dispatched last decides the result: code 1
        // sets it, and any other code clears it.
        quit = n->GetCode() == 1;
    }

    void OnContact(z::ContactNotification* n) override { seen.push_back("Contact " + n->GetText()); }

    // Not an override: the helper never calls this. It runs only after the test registers it as a
    // handler for CustomNotification.
    void OnCustom(CustomNotification*) { seen.push_back("Custom"); }

    Names seen;
    bool quit = false;
};

TEST(NotificationHelper, EachStandardNotificationReachesItsOperation)
{
    HelperRecorder helper;
    z::NotificationQueue& queue = *helper.GetQueue();
    // One handler for each of the fourteen standard types, installed by the helper's constructor.
    EXPECT_EQ(queue.GetHandlerCount(), 14u);
    queue.Enqueue(new z::AboutNotification);
    queue.Enqueue(new z::PreferencesNotification("midi"));
    queue.Enqueue(new z::NewNotification);
    queue.Enqueue(new z::UndoNotification);
    queue.Enqueue(new z::RedoNotification);
    queue.Enqueue(new z::SelectNotification);
    queue.Enqueue(new z::SelectAllNotification);
    queue.Enqueue(new z::DeleteNotification);
    queue.Enqueue(new z::HelpNotification);
    queue.Enqueue(new z::FileNotification(2, "a.surface"));
    queue.Enqueue(new z::ClipboardNotification(z::ClipboardOperation::CUT, "text"));
    queue.Enqueue(new z::ConfigNotification("general.lang"));
    queue.Enqueue(new z::QuitNotification(1));
    queue.Enqueue(new z::ContactNotification("hello"));
    // Delivers in posting order, which is why the expected list below follows the Enqueue order.
    queue.Dispatch();
    // "Clipboard 2" is the numeric value of ClipboardOperation::CUT as printed by std::to_string.
    EXPECT_EQ(helper.seen, (Names{"About", "Preferences midi", "New", "Undo", "Redo", "Select", "SelectAll",
                                  "Delete", "Help", "File 2 a.surface", "Clipboard 2 text",
                                  "Config general.lang", "Quit", "Contact hello"}));
}

TEST(NotificationHelper, DerivedTypesAndOwnHandlers)
{
    HelperRecorder helper;
    z::NotificationQueue& queue = *helper.GetQueue();
    queue.Enqueue(new OpenRecentNotification);
    queue.Enqueue(new CustomNotification);
    queue.Dispatch();
    // Outside the fourteen, nothing answers until the derived class adds a handler.
    EXPECT_EQ(helper.seen, (Names{"File 1 recent.surface"}));

    // The handler binds the helper object and its member function. After this call,
    // CustomNotification has a receiver.
    queue.AddHandler(z::NotificationHandler<HelperRecorder, CustomNotification>(&helper, &HelperRecorder::OnCustom));
    queue.Enqueue(new CustomNotification);
    queue.Dispatch();
    EXPECT_EQ(helper.seen, (Names{"File 1 recent.surface", "Custom"}));
}

TEST(NotificationHelper, LastQuitRequestWins)
{
    HelperRecorder helper;
    helper.GetQueue()->Enqueue(new z::QuitNotification(1));
    helper.GetQueue()->Enqueue(new z::QuitNotification(0));
    helper.GetQueue()->Dispatch();
    // Quit(1) set the flag, then Quit(0) cleared it. Both were delivered, hence two entries in
    // seen.
    EXPECT_FALSE(helper.quit);
    EXPECT_EQ(helper.seen.size(), 2u);
}

TEST(NotificationHelper, DefaultOperationsDoNothingAndDestructionReleases)
{
    // The AutoPtr holds one reference for the whole test, so the counts below are that one plus
    // whatever the queue holds.
    Poco::AutoPtr<z::ConfigNotification> config(new z::ConfigNotification("k"));
    {
        // The base helper's default operations do nothing, so dispatching About and Config here
        // has no visible effect.
        z::NotificationHelper helper;
        helper.GetQueue()->Enqueue(new z::AboutNotification);
        // The queue takes over one reference on Enqueue. Duplicating first keeps the AutoPtr's own
        // reference alive.
        config->duplicate();
        helper.GetQueue()->Enqueue(config.get());
        helper.GetQueue()->Dispatch();
        // The first Dispatch released the queue's reference, so the count was back to 1. This
        // duplicate is for the second post.
        config->duplicate();
        helper.GetQueue()->Enqueue(config.get());
        // 2 is the AutoPtr plus the still-undispatched copy in the queue.
        EXPECT_EQ(config->GetReferenceCount(), 2);
    }
    // Destroying the helper released the queued reference without delivering it, leaving only the
    // AutoPtr's.
    EXPECT_EQ(config->GetReferenceCount(), 1);
}

}
