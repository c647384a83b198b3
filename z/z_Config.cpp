/*
 * Keeps typed settings as Poco::Dynamic::Var values in a map guarded by one mutex. Merge fills
 * them from properties files or text, and Save writes them back. Set and Merge both go through
 * Store, which skips a value equal to the stored one and otherwise notifies each observer queue.
 * Store and Notify expect the caller to hold the mutex. Load and LoadFromString call Merge with
 * the mutex already held, and Merge locks it again, which works because Poco::Mutex is recursive.
 */
#include "z_Config.h"

#include "z_File.h"
#include "z_Log.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

#include <Poco/AutoPtr.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>
#include <Poco/Util/PropertyFileConfiguration.h>

#include <algorithm>
#include <sstream>

namespace z
{
namespace
{

// Poco's property reader never finishes on a folder; fail the way an unreadable file does.
void RequireNotFolder(const Poco::File& file)
{
    if (file.isDirectory())
        throw Poco::OpenFileException(file.path());
}

}

Config::Config()
    : logger(GetLogger("z.Config"))
{
}

// The lock is released by ScopedLock even when convert throws. For example, a stored string "12"
// read with Get<int> gives 12.
template <typename T>
T Config::Get(const std::string& key, const T& def) const
{
    Poco::Mutex::ScopedLock lock(mutex);
    const auto it = values.find(key);
    if (it == values.end())
        return def;
    return it->second.convert<T>();
}

// Routes string literals to the std::string instantiation; only the five explicitly instantiated
// types link.
std::string Config::Get(const std::string& key, const char* def) const
{
    return Get<std::string>(key, def);
}

template <typename T>
void Config::Set(const std::string& key, const T& value)
{
    Poco::Mutex::ScopedLock lock(mutex);
    Store(key, value);
}

void Config::Set(const std::string& key, const char* value)
{
    Set<std::string>(key, value);
}

// When a non-empty value exists, the comparison uses the new type. A stored int 1 set with
// Set<bool>(true) converts to true, so nothing changes and the value stays an int. A differing
// value replaces both value and type.
template <typename T>
void Config::Store(const std::string& key, const T& value)
{
    auto it = values.find(key);
    if (it != values.end() && !it->second.isEmpty())
    {
        // Throws when the stored value does not convert; nothing has changed by then.
        if (it->second.convert<T>() == value)
            return;
        it->second = value;
    }
    else
    {
        // A new key, or one holding an empty Var, is always stored and always notified.
        values[key] = value;
    }
    if (notify)
        Notify(key);
}

bool Config::HasKey(const std::string& key) const
{
    Poco::Mutex::ScopedLock lock(mutex);
    return values.find(key) != values.end();
}

void Config::Remove(const std::string& key)
{
    Poco::Mutex::ScopedLock lock(mutex);
    // After removal, Merge no longer knows the key, so a file entry for it is ignored.
    values.erase(key);
}

void Config::AddObserver(NotificationQueue* queue)
{
    Poco::Mutex::ScopedLock lock(mutex);
    observers.push_back(queue);
}

void Config::RemoveObserver(NotificationQueue* queue)
{
    Poco::Mutex::ScopedLock lock(mutex);
    const auto it = std::find(observers.begin(), observers.end(), queue);
    if (it != observers.end())
        observers.erase(it);
}

bool Config::GetNotificationsEnabled() const
{
    Poco::Mutex::ScopedLock lock(mutex);
    return notify;
}

void Config::SetNotificationsEnabled(bool enabled)
{
    Poco::Mutex::ScopedLock lock(mutex);
    notify = enabled;
}

void Config::Notify(const std::string& key)
{
    // Each queue gets its own notification object, and a queue added twice gets two. This runs
    // while the caller holds the mutex.
    for (NotificationQueue* queue : observers)
        queue->Enqueue(new ConfigNotification(key));
}

void Config::Merge(const Poco::Util::AbstractConfiguration& configuration, const AliasMap& aliases)
{
    Poco::Mutex::ScopedLock lock(mutex);
    // Walks the store's keys, not the file's, so entries the store lacks are ignored. Store
    // changes elements in place on this path, so the map never grows and the loop stays valid.
    for (auto& [key, value] : values)
    {
        std::string name = key;
        if (!configuration.hasProperty(name))
        {
            // The current name wins; the alias is read only when the current name is absent. For
            // example, if "ui.scale" is missing but its alias "scale" is present, "scale" is read.
            const auto alias = aliases.find(key);
            if (alias != aliases.end())
                name = alias->second;
        }
        // An empty Var has no type to read with, so it is skipped.
        if (!configuration.hasProperty(name) || value.isEmpty())
            continue;

        // One unreadable entry must not cost the user the rest of the file, which the save
        // at exit would otherwise overwrite with defaults.
        try
        {
            // The type of the stored default picks the getter; a value of any other type is left
            // untouched.
            const std::type_info& type = value.type();
            if (type == typeid(bool))
                Store(key, configuration.getBool(name));
            else if (type == typeid(std::string))
                Store(key, configuration.getString(name));
            else if (type == typeid(double))
                Store(key, configuration.getDouble(name));
            else if (type == typeid(int))
                Store(key, configuration.getInt(name));
            else if (type == typeid(unsigned int))
                Store(key, configuration.getUInt(name));
        }
        catch (const std::exception& e)
        {
            LogWarning(logger, "Processing Config: FAILED: '%s'", std::string(e.what()));
        }
    }
}

void Config::Load(const std::string& path, const AliasMap& aliases)
{
    Poco::Mutex::ScopedLock lock(mutex);
    // Errors are logged rather than thrown, so a bad file leaves the current values in place.
    LogNotice(logger, "Loading Config: '%s'...", path);
    try
    {
        const Poco::File file(path);
        if (!file.exists())
        {
            // Returns before "DONE" is logged.
            LogNotice(logger, "File does not exist... bailing!");
            return;
        }
        RequireNotFolder(file);
        Poco::AutoPtr<Poco::Util::PropertyFileConfiguration> properties(
            new Poco::Util::PropertyFileConfiguration(path));
        Merge(*properties, aliases);
    }
    catch (const std::exception& e)
    {
        LogError(logger, "Loading Config: FAILED: '%s'", std::string(e.what()));
    }
    LogNotice(logger, "Loading Config: DONE!");
}

void Config::LoadFromString(const std::string& text, const AliasMap& aliases)
{
    Poco::Mutex::ScopedLock lock(mutex);
    LogNotice(logger, "Loading Config from string: ...");
    try
    {
        std::istringstream in(text);
        // Parses the text as properties through a stream, the same way a file is read.
        Poco::AutoPtr<Poco::Util::PropertyFileConfiguration> parsed(new Poco::Util::PropertyFileConfiguration(in));
        Merge(*parsed, aliases);
    }
    catch (const std::exception& e)
    {
        LogError(logger, "Loading Config: FAILED: '%s'", std::string(e.what()));
    }
    LogNotice(logger, "Loading Config from string: DONE!");
}

void Config::Save(const std::string& path) const
{
    Poco::Mutex::ScopedLock lock(mutex);
    LogNotice(logger, "Saving Config: '%s'...", path);
    try
    {
        Poco::File file(path);
        // Creates an empty file so that the read below has something to open.
        if (!file.exists())
            file.createFile();
        RequireNotFolder(file);
        // Reading first makes an unreadable file fail here, before anything is written.
        Poco::AutoPtr<Poco::Util::PropertyFileConfiguration> out(new Poco::Util::PropertyFileConfiguration(path));
        // Drops what was read from the file, so only keys the store holds are written; file
        // entries for other keys are lost.
        out->clear();
        for (const auto& [key, value] : values)
        {
            if (value.isEmpty())
                continue;
            const std::type_info& type = value.type();
            if (type == typeid(bool))
                out->setBool(key, value.extract<bool>());
            else if (type == typeid(std::string))
                out->setString(key, value.extract<std::string>());
            else if (type == typeid(double))
                out->setDouble(key, value.extract<double>());
            else if (type == typeid(int))
                out->setInt(key, value.extract<int>());
            else if (type == typeid(unsigned int))
                out->setUInt(key, value.extract<unsigned int>());
        }
        // Formats into memory first; WriteFile then writes the whole text to path in one call.
        std::ostringstream text;
        out->save(text);
        WriteFile(text.str(), path);
        LogNotice(logger, "Saving Config: DONE!");
    }
    catch (const std::exception& e)
    {
        LogError(logger, "Saving Config: FAILED: '%s'", std::string(e.what()));
    }
}

// The template bodies live in this file, so only these explicit instantiations link for Get and
// Set.
template bool Config::Get<bool>(const std::string&, const bool&) const;
template int Config::Get<int>(const std::string&, const int&) const;
template unsigned int Config::Get<unsigned int>(const std::string&, const unsigned int&) const;
template double Config::Get<double>(const std::string&, const double&) const;
template std::string Config::Get<std::string>(const std::string&, const std::string&) const;

template void Config::Set<bool>(const std::string&, const bool&);
template void Config::Set<int>(const std::string&, const int&);
template void Config::Set<unsigned int>(const std::string&, const unsigned int&);
template void Config::Set<double>(const std::string&, const double&);
template void Config::Set<std::string>(const std::string&, const std::string&);

}
