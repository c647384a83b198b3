#pragma once
#include "z_Notification.h"

#include <string>

namespace z
{

class NotificationQueue;

// --- The standard notifications ---

class AboutNotification : public Notification
{
};

class PreferencesNotification : public Notification
{
public:
    explicit PreferencesNotification(const std::string& text);
    const std::string& GetText() const;

private:
    std::string text;
};

class NewNotification : public Notification
{
};

class UndoNotification : public Notification
{
};

class RedoNotification : public Notification
{
};

class SelectNotification : public Notification
{
};

class SelectAllNotification : public Notification
{
};

class DeleteNotification : public Notification
{
};

class HelpNotification : public Notification
{
};

// A file request; the kinds are the application's. Applications derive their own requests.
class FileNotification : public Notification
{
public:
    FileNotification(int kind, const std::string& path);
    int GetKind() const;
    const std::string& GetPath() const;

private:
    int kind;
    std::string path;
};

struct ClipboardOperation
{
    enum Type
    {
        COPY = 0,
        PASTE = 1,
        CUT = 2
    };
};

// A paste carries the text to insert; a copy or cut that a view performed carries the text for
// the clipboard; otherwise the text is empty.
class ClipboardNotification : public Notification
{
public:
    ClipboardNotification(int operation, const std::string& text);
    int GetOperation() const;
    const std::string& GetText() const;

private:
    int operation;
    std::string text;
};

// Posted by the configuration store for every changed key.
class ConfigNotification : public Notification
{
public:
    explicit ConfigNotification(const std::string& key);
    const std::string& GetKey() const;

private:
    std::string key;
};

// Code 1 asks the main loop to stop; 0 withdraws that request.
class QuitNotification : public Notification
{
public:
    explicit QuitNotification(int code);
    int GetCode() const;

private:
    int code;
};

class ContactNotification : public Notification
{
public:
    explicit ContactNotification(const std::string& text);
    const std::string& GetText() const;

private:
    std::string text;
};

// The standard receiver: owns a notification queue whose fourteen handlers map the standard
// notifications (and types derived from them) to the virtual operations below, which do
// nothing by default. Derived classes override them and add handlers of their own to the
// queue; the owner posts to it from any thread and dispatches it on the main thread.
class NotificationHelper
{
public:
    NotificationHelper();
    NotificationHelper(const NotificationHelper&) = delete;
    NotificationHelper& operator=(const NotificationHelper&) = delete;
    // Deletes the queue, releasing what it still holds.
    virtual ~NotificationHelper();

    virtual void OnAbout(AboutNotification* notification);
    virtual void OnPreferences(PreferencesNotification* notification);
    virtual void OnNew(NewNotification* notification);
    virtual void OnUndo(UndoNotification* notification);
    virtual void OnRedo(RedoNotification* notification);
    virtual void OnSelect(SelectNotification* notification);
    virtual void OnSelectAll(SelectAllNotification* notification);
    virtual void OnDelete(DeleteNotification* notification);
    virtual void OnHelp(HelpNotification* notification);
    virtual void OnFileNotification(FileNotification* notification);
    virtual void OnClipboard(ClipboardNotification* notification);
    virtual void OnConfig(ConfigNotification* notification);
    virtual void OnQuit(QuitNotification* notification);
    virtual void OnContact(ContactNotification* notification);

    NotificationQueue* GetQueue() const;

private:
    NotificationQueue* queue;
};

}
