/*
 * Turns what the menu bar does into short strings that tests can compare. Describe names a
 * notification by trying each known notification type in turn. MenubarRecorder stands in for the
 * bar's Operations and records each call it receives as "call …" or "helper …". It also listens on
 * the application's queue and records every notification delivered there, apart from config ones.
 * Take dispatches the queue and then hands over everything gathered, so a test acts on the bar,
 * calls Take, and compares the list.
 */
#pragma once
// The menu bar's tests: a recorder of what the bar posts to the application's queue and of the
// operations it calls, each as one short text.
#include "BVAlignNotification.h"
#include "BVArrangeNotification.h"
#include "BVConnectionsDialogNotification.h"
#include "BVDistributeNotification.h"
#include "BVEditorNetwork.h"
#include "BVEditorNetworkDialogNotification.h"
#include "BVExportNotification.h"
#include "BVFileMenuNotification.h"
#include "BVFileNotification.h"
#include "BVFontViewerDialogNotification.h"
#include "BVGroupNotification.h"
#include "BVMappingOverviewDialogNotification.h"
#include "BVMenubar.h"
#include "BVMessageClipboardNotification.h"
#include "BVSelectNoneNotification.h"
#include "BVUngroupNotification.h"
#include "Brev.h"

#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

#include <string>
#include <vector>

namespace quorbel::test
{

// The first cast that succeeds wins. A type that derives from one listed further down is therefore
// named by its own, earlier branch. Any type not listed becomes "other", so a test sees it in the
// list instead of failing here.
inline std::string Describe(z::Notification* n)
{
    using std::to_string;
    // For example, kind 1, path "x" and file type 2 give "BVFile 1 'x' 2".
    if (auto* f = dynamic_cast<BVFileNotification*>(n))
        return "BVFile " + to_string(f->GetKind()) + " '" + f->GetPath() + "' " + to_string(f->GetFileType());
    if (auto* f = dynamic_cast<z::FileNotification*>(n))
        return "File " + to_string(f->GetKind()) + " '" + f->GetPath() + "'";
    if (auto* c = dynamic_cast<z::ClipboardNotification*>(n))
        return "Clipboard " + to_string(c->GetOperation()) + " '" + c->GetText() + "'";
    if (auto* m = dynamic_cast<BVMessageClipboardNotification*>(n))
        return "MessageClipboard " + to_string(m->GetOperation()) + " " + to_string(m->GetMessageKind());
    if (auto* q = dynamic_cast<z::QuitNotification*>(n))
        return "Quit " + to_string(q->GetCode());
    if (auto* c = dynamic_cast<z::ContactNotification*>(n))
        return "Contact '" + c->GetText() + "'";
    if (auto* e = dynamic_cast<BVExportNotification*>(n))
        return "Export " + to_string(e->GetKind());
    if (auto* f = dynamic_cast<BVFileMenuNotification*>(n))
        return "FileMenu " + to_string(f->GetKind());
    if (auto* a = dynamic_cast<BVArrangeNotification*>(n))
        return "Arrange " + to_string(a->GetKind());
    if (auto* a = dynamic_cast<BVAlignNotification*>(n))
        return "Align " + to_string(a->GetKind());
    if (auto* d = dynamic_cast<BVDistributeNotification*>(n))
        return "Distribute " + to_string(d->GetKind());
    if (dynamic_cast<z::NewNotification*>(n))
        return "New";
    if (dynamic_cast<z::UndoNotification*>(n))
        return "Undo";
    if (dynamic_cast<z::RedoNotification*>(n))
        return "Redo";
    if (dynamic_cast<z::DeleteNotification*>(n))
        return "Delete";
    if (dynamic_cast<z::SelectAllNotification*>(n))
        return "SelectAll";
    if (dynamic_cast<z::PreferencesNotification*>(n))
        return "Preferences";
    if (dynamic_cast<z::HelpNotification*>(n))
        return "Help";
    if (dynamic_cast<z::AboutNotification*>(n))
        return "About";
    if (dynamic_cast<BVSelectNoneNotification*>(n))
        return "SelectNone";
    if (dynamic_cast<BVGroupNotification*>(n))
        return "Group";
    if (dynamic_cast<BVUngroupNotification*>(n))
        return "Ungroup";
    if (dynamic_cast<BVEditorNetworkDialogNotification*>(n))
        return "EditorNetworkDialog";
    if (dynamic_cast<BVConnectionsDialogNotification*>(n))
        return "ConnectionsDialog";
    if (dynamic_cast<BVMappingOverviewDialogNotification*>(n))
        return "MappingOverviewDialog";
    if (dynamic_cast<BVFontViewerDialogNotification*>(n))
        return "FontViewerDialog";
    return "other";
}

// Records both: what reaches the application's queue and what the bar calls.
class MenubarRecorder : public BVMenubar::Operations
{
public:
    // Creating a recorder leaves its list empty even when earlier notifications are still queued.
    MenubarRecorder()
    {
        // Dispatching before the handler is added delivers leftovers from earlier code without
        // recording them.
        Brev::GetNotificationQueue().Dispatch();
        Brev::GetNotificationQueue().AddHandler(Handler(this, &MenubarRecorder::OnNotification));
    }
    ~MenubarRecorder() override
    {
        // The handler is built exactly as in the constructor, so the queue no longer holds a
        // handler that points at this recorder once it is gone.
        Brev::GetNotificationQueue().RemoveHandler(Handler(this, &MenubarRecorder::OnNotification));
    }

    // Delivers what waits and hands over what was seen since the last call.
    std::vector<std::string> Take()
    {
        // Calls are recorded the moment the bar makes them, but queued notifications appear only
        // when dispatched here. Unless the queue is dispatched elsewhere, a stretch's calls
        // therefore come before its notifications in the returned list.
        Brev::GetNotificationQueue().Dispatch();
        std::vector<std::string> taken;
        // The swap leaves seen empty, so the next Take returns only what came after this one.
        taken.swap(seen);
        return taken;
    }

    void ToggleEditor() override { seen.push_back("call ToggleEditor"); }
    void ToggleLogView() override { seen.push_back("call ToggleLogView"); }
    void ToggleFullscreen() override { seen.push_back("call ToggleFullscreen"); }
    void CheckForUpdates(bool userRequest) override
    {
        // For example, a user-requested check is recorded as "call CheckForUpdates true".
        seen.push_back(std::string("call CheckForUpdates ") + (userRequest ? "true" : "false"));
    }
    void LoadStock(const std::string& name) override { seen.push_back("call LoadStock " + name); }
    void OpenURL(const std::string& url) override { seen.push_back("call OpenURL " + url); }
    // Nothing reaches the queue here. The notification is only described, with a "helper " prefix,
    // and the reference it came with is dropped.
    void PostToHelper(z::Notification* notification) override
    {
        seen.push_back("helper " + Describe(notification));
        notification->release();
    }

private:
    using Handler = z::NotificationHandler<MenubarRecorder, z::Notification>;
    // Runs for each notification the queue delivers while the recorder is registered.
    void OnNotification(z::Notification* notification)
    {
        // The store's own notifications are not the bar's.
        if (!dynamic_cast<z::ConfigNotification*>(notification))
            seen.push_back(Describe(notification));
    }

    std::vector<std::string> seen;
};

}
