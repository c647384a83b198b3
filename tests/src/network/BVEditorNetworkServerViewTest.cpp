#include "BVEditorNetworkServerView.h"

#include "../../z/GUIWidgetRootTestSupport.h"
#include "BVEditorNetwork.h"
#include "BVEditorNetworkDialogNotification.h"
#include "BVEditorNetworkServer.h"
#include "BVEditorNetworkView.h"
#include "Brev.h"
#include "EditorNetworkPageTestSupport.h"
#include "RoutingTestSupport.h"

#include "z_GUICheckbox.h"
#include "z_GUIDialogAlert.h"
#include "z_GUITextArea.h"
#include "z_NotificationHandler.h"
#include "z_NotificationQueue.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace quorbel::test;

namespace
{

// Leaves this process no room for another file descriptor, so that a network context cannot be
// made; the limit is put back when the guard goes.
class NoFreeDescriptorGuard
{
public:
    NoFreeDescriptorGuard()
    {
        getrlimit(RLIMIT_NOFILE, &saved);
        // The lowest free descriptor: every one below it is open.
        const int lowest = open("/dev/null", O_RDONLY);
        close(lowest);
        rlimit tight = saved;
        tight.rlim_cur = static_cast<rlim_t>(lowest);
        setrlimit(RLIMIT_NOFILE, &tight);
    }
    ~NoFreeDescriptorGuard() { setrlimit(RLIMIT_NOFILE, &saved); }
    NoFreeDescriptorGuard(const NoFreeDescriptorGuard&) = delete;
    NoFreeDescriptorGuard& operator=(const NoFreeDescriptorGuard&) = delete;

private:
    rlimit saved{};
};

class BVEditorNetworkServerViewTest : public GUIWidgetRoot
{
protected:
    // A user's click on the check box.
    void Toggle(BVEditorNetworkServerView& page)
    {
        z::GUICheckbox* box = page.GetEnabledCheckbox();
        box->SetChecked(!box->checked);
        box->clicked.Notify(box, z::VoidEventArg());
    }

    NetworkScope scope;
};

} // namespace

TEST_F(BVEditorNetworkServerViewTest, CheckBoxStartsAndStopsTheServerAndFollowsTheModeFromElsewhere)
{
    Poco::AutoPtr<BVEditorNetworkServerView> page(new BVEditorNetworkServerView());
    BVEditorNetwork& network = Brev::GetEditorNetwork();
    EXPECT_FALSE(page->GetEnabledCheckbox()->checked);

    Toggle(*page);
    ASSERT_EQ(network.GetMode(), BVEditorNetworkState::SERVER) << network.GetStartError();
    EXPECT_TRUE(network.GetServer().IsRunning());
    EXPECT_TRUE(page->GetEnabledCheckbox()->checked);

    // Without clients unticking stops at once.
    Toggle(*page);
    EXPECT_EQ(network.GetMode(), BVEditorNetworkState::OFF);
    EXPECT_FALSE(network.GetServer().IsRunning());
    EXPECT_EQ(page->GetConfirmDialog(), nullptr);

    network.SetMode(BVEditorNetworkState::SERVER);
    EXPECT_TRUE(page->GetEnabledCheckbox()->checked);
    network.SetMode(BVEditorNetworkState::CLIENT);
    EXPECT_FALSE(page->GetEnabledCheckbox()->checked);
    // A page built while serving starts ticked.
    network.SetMode(BVEditorNetworkState::SERVER);
    Poco::AutoPtr<BVEditorNetworkServerView> second(new BVEditorNetworkServerView());
    EXPECT_TRUE(second->GetEnabledCheckbox()->checked);
}

TEST_F(BVEditorNetworkServerViewTest, ServerThatCannotStartUnticksAndAnAlertSaysWhyThenTheDialogReturns)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build's check of member calls opens a pipe for each new type it meets, so
    // with no descriptor left it reports every such call as made on a broken object.
    GTEST_SKIP() << "the sanitizer runtime needs free descriptors of its own";
#endif
    DialogRequests requests;
    Poco::AutoPtr<BVEditorNetworkView> dialog(new BVEditorNetworkView());
    BVEditorNetworkServerView& page = *dialog->GetServerPage();
    gui->ShowModal(dialog.get(), false, true);
    {
        NoFreeDescriptorGuard guard;
        Toggle(page);
    }
    EXPECT_EQ(Brev::GetEditorNetwork().GetMode(), BVEditorNetworkState::OFF);
    EXPECT_FALSE(page.GetEnabledCheckbox()->checked);
    ASSERT_NE(page.GetFailureDialog(), nullptr);
    EXPECT_TRUE(page.GetFailureDialog()->IsCurrentModal());
    const std::string text = Shown(page.GetFailureDialog()->textArea);
    EXPECT_EQ(text.rfind("The editor network server could not be started.\n", 0), 0u) << text;
    EXPECT_GT(text.size(), std::string("The editor network server could not be started.\n").size());

    page.GetFailureDialog()->OnButtonClicked(page.GetFailureDialog()->okButton, false);
    Brev::GetNotificationQueue().Dispatch();
    EXPECT_EQ(requests.count, 1);

    // With descriptors to spare it starts.
    Toggle(page);
    EXPECT_EQ(Brev::GetEditorNetwork().GetMode(), BVEditorNetworkState::SERVER);
}
