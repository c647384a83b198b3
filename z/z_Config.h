#pragma once
#include <Poco/Dynamic/Var.h>
#include <Poco/Mutex.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace Poco
{
class Logger;
namespace Util
{
class AbstractConfiguration;
}
}

namespace z
{

class NotificationQueue;

// The settings store: key to typed value (bool, int, unsigned int, double, std::string).
// The application enters every key with its default first; files and the command line only
// override keys that exist, each read with the type of its default. Every change posts a
// z::ConfigNotification to each observing queue. One recursive mutex guards every
// operation, so any thread may use it; notifications are enqueued while it is held.
class Config
{
public:
    // Current key to the older name under which a file may still hold it.
    using AliasMap = std::unordered_map<std::string, std::string>;

    Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // ---- Values ----

    // The stored value converted by Poco::Dynamic::Var's rules, or def when the key is
    // absent. A value that does not convert raises the Poco exception.
    template <typename T>
    T Get(const std::string& key, const T& def) const;
    std::string Get(const std::string& key, const char* def) const;

    // Stores the value (its type replaces the stored one) and notifies, unless the stored
    // value converted to T already equals it.
    template <typename T>
    void Set(const std::string& key, const T& value);
    void Set(const std::string& key, const char* value);

    bool HasKey(const std::string& key) const;
    // Erases the key without notifying anyone.
    void Remove(const std::string& key);

    // ---- Observers ----

    // Not owned; the same queue may be added twice and then gets every notification twice.
    void AddObserver(NotificationQueue* queue);
    // Removes the first occurrence, if any.
    void RemoveObserver(NotificationQueue* queue);

    bool GetNotificationsEnabled() const;
    // While disabled, changes are stored silently; enabling does not replay them.
    void SetNotificationsEnabled(bool enabled);

    // ---- Files ----

    // Takes values for the keys the store holds; an entry that does not read with its
    // key's type is skipped with a warning and the rest still load.
    void Merge(const Poco::Util::AbstractConfiguration& configuration, const AliasMap& aliases);
    // Merges the properties file at path; a missing file keeps the current values.
    void Load(const std::string& path, const AliasMap& aliases);
    // Merges properties text (the command-line overrides).
    void LoadFromString(const std::string& text, const AliasMap& aliases);
    // Writes every key as sorted "key: value" lines, replacing the file atomically.
    void Save(const std::string& path) const;

private:
    template <typename T>
    void Store(const std::string& key, const T& value);
    void Notify(const std::string& key);

    std::unordered_map<std::string, Poco::Dynamic::Var> values;
    std::vector<NotificationQueue*> observers;
    bool notify = true;
    mutable Poco::Mutex mutex;
    Poco::Logger& logger;
};

}
