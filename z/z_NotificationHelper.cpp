/*
 * Implements the standard notification types as plain value holders, and the helper that routes
 * them. The helper's constructor registers one handler per standard type on its own queue. Each
 * handler is bound to a virtual On method of the helper. When that queue is dispatched, each
 * handler whose type matches calls its method, so an override in a derived class receives its
 * standard type and any type derived from it. The default On methods do nothing, so a notification
 * nobody overrides is dropped once delivery ends.
 */
#include "z_NotificationHelper.h"
#include "z_NotificationHandler.h"
#include "z_NotificationQueue.h"

namespace z
{

PreferencesNotification::PreferencesNotification(const std::string& text) : text(text)
{
}

const std::string& PreferencesNotification::GetText() const
{
    return text;
}

FileNotification::FileNotification(int kind, const std::string& path) : kind(kind), path(path)
{
}

int FileNotification::GetKind() const
{
    return kind;
}

const std::string& FileNotification::GetPath() const
{
    return path;
}

ClipboardNotification::ClipboardNotification(int operation, const std::string& text)
    : operation(operation), text(text)
{
}

int ClipboardNotification::GetOperation() const
{
    return operation;
}

const std::string& ClipboardNotification::GetText() const
{
    return text;
}

ConfigNotification::ConfigNotification(const std::string& key) : key(key)
{
}

const std::string& ConfigNotification::GetKey() const
{
    return key;
}

QuitNotification::QuitNotification(int code) : code(code)
{
}

int QuitNotification::GetCode() const
{
    return code;
}

ContactNotification::ContactNotification(const std::string& text) : text(text)
{
}

const std::string& ContactNotification::GetText() const
{
    return text;
}

namespace
{

// Builds the handler as a temporary; AddHandler keeps a clone, so the temporary may go at once. N
// is deduced from the member pointer, so each call yields a handler that accepts exactly that
// notification type and its descendants.
template <class N>
void Forward(NotificationQueue& queue, NotificationHelper* helper, void (NotificationHelper::*method)(N*))
{
    queue.AddHandler(NotificationHandler<NotificationHelper, N>(helper, method));
}

}

// The order here is the delivery order among the standard handlers, and handlers a derived class
// adds later are called after all of them.
NotificationHelper::NotificationHelper() : queue(new NotificationQueue)
{
    // The member pointers are virtual, so the handlers reach the derived class's overrides.
    Forward(*queue, this, &NotificationHelper::OnAbout);
    Forward(*queue, this, &NotificationHelper::OnPreferences);
    Forward(*queue, this, &NotificationHelper::OnNew);
    Forward(*queue, this, &NotificationHelper::OnUndo);
    Forward(*queue, this, &NotificationHelper::OnRedo);
    Forward(*queue, this, &NotificationHelper::OnSelect);
    Forward(*queue, this, &NotificationHelper::OnSelectAll);
    Forward(*queue, this, &NotificationHelper::OnDelete);
    Forward(*queue, this, &NotificationHelper::OnHelp);
    Forward(*queue, this, &NotificationHelper::OnFileNotification);
    Forward(*queue, this, &NotificationHelper::OnClipboard);
    Forward(*queue, this, &NotificationHelper::OnConfig);
    Forward(*queue, this, &NotificationHelper::OnQuit);
    Forward(*queue, this, &NotificationHelper::OnContact);
}

NotificationHelper::~NotificationHelper()
{
    // Deleting the queue releases the notifications still pending and deletes the cloned handlers
    // that point back at this helper.
    delete queue;
}

// Default for every On method: ignore the notification. An override gets a pointer without a
// reference of its own.
void NotificationHelper::OnAbout(AboutNotification* notification)
{
}

void NotificationHelper::OnPreferences(PreferencesNotification* notification)
{
}

void NotificationHelper::OnNew(NewNotification* notification)
{
}

void NotificationHelper::OnUndo(UndoNotification* notification)
{
}

void NotificationHelper::OnRedo(RedoNotification* notification)
{
}

void NotificationHelper::OnSelect(SelectNotification* notification)
{
}

void NotificationHelper::OnSelectAll(SelectAllNotification* notification)
{
}

void NotificationHelper::OnDelete(DeleteNotification* notification)
{
}

void NotificationHelper::OnHelp(HelpNotification* notification)
{
}

void NotificationHelper::OnFileNotification(FileNotification* notification)
{
}

void NotificationHelper::OnClipboard(ClipboardNotification* notification)
{
}

void NotificationHelper::OnConfig(ConfigNotification* notification)
{
}

void NotificationHelper::OnQuit(QuitNotification* notification)
{
}

void NotificationHelper::OnContact(ContactNotification* notification)
{
}

// The helper owns the queue and deletes it in its destructor, so the pointer lives exactly as long
// as the helper.
NotificationQueue* NotificationHelper::GetQueue() const
{
    return queue;
}

}
