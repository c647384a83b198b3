#pragma once
// Shared by the menus' tests: settings put back after a test, with what the store posted
// delivered before and after.
#include "Brev.h"

#include "z_Config.h"
#include "z_NotificationQueue.h"

#include <map>
#include <optional>
#include <string>

namespace quorbel::test
{

class ConfigScope
{
public:
    ConfigScope() { Brev::GetNotificationQueue().Dispatch(); }
    ~ConfigScope()
    {
        z::Config& config = Brev::GetConfig();
        for (const auto& [key, value] : saved)
        {
            config.Remove(key);
            if (value)
                config.Set<std::string>(key, *value);
        }
        Brev::GetNotificationQueue().Dispatch();
    }
    ConfigScope(const ConfigScope&) = delete;
    ConfigScope& operator=(const ConfigScope&) = delete;

    // Replaces the stored value and its type; the old one comes back with its type.
    template <class T>
    void Set(const std::string& key, const T& value)
    {
        z::Config& config = Brev::GetConfig();
        if (!saved.count(key))
            saved[key] = config.HasKey(key) ? std::optional<std::string>(Raw(key)) : std::nullopt;
        config.Remove(key);
        config.Set(key, value);
    }

    void Remove(const std::string& key)
    {
        z::Config& config = Brev::GetConfig();
        if (!saved.count(key))
            saved[key] = config.HasKey(key) ? std::optional<std::string>(Raw(key)) : std::nullopt;
        config.Remove(key);
    }

private:
    static std::string Raw(const std::string& key) { return Brev::GetConfig().Get<std::string>(key, std::string()); }

    // Restored as text: every reader converts it back to its own type.
    std::map<std::string, std::optional<std::string>> saved;
};

}
