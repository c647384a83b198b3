#pragma once
// Shared by the editor view tests: settings restored after a test, a document with controls
// placed by frame, and pointer records for the canvas in view pixels.
#include "BVControl.h"
#include "BVDocument.h"
#include "Brev.h"

#include "z_Config.h"
#include "z_NotificationQueue.h"
#include "z_Pointer.h"

#include <Poco/AutoPtr.h>
#include <Poco/Dynamic/Var.h>

#include <map>
#include <optional>
#include <string>

namespace quorbel::test
{

// Puts the named settings back (or removes them) when it goes.
class ConfigGuard
{
public:
    ConfigGuard(std::initializer_list<const char*> keys)
    {
        z::Config& config = Brev::GetConfig();
        for (const char* key : keys)
            saved[key] = config.HasKey(key) ? std::optional<std::string>(config.Get<std::string>(key, std::string()))
                                            : std::nullopt;
    }
    ~ConfigGuard()
    {
        z::Config& config = Brev::GetConfig();
        for (const auto& [key, value] : saved)
        {
            if (value)
                config.Set<std::string>(key, *value);
            else
                config.Remove(key);
        }
        Brev::GetNotificationQueue().Dispatch();
    }
    ConfigGuard(const ConfigGuard&) = delete;
    ConfigGuard& operator=(const ConfigGuard&) = delete;

private:
    std::map<std::string, std::optional<std::string>> saved;
};

inline Poco::AutoPtr<BVControl> AddControl(BVControl& parent, BVControlType::Type type, const z::Rectangle<float>& frame)
{
    Poco::AutoPtr<BVControl> control(new BVControl(type, frame, z::ColorRGBA(0.0f, 0.6f, 1.0f, 1.0f)));
    parent.AddChild(control);
    return control;
}

inline z::Pointer PointerRecord(int state, float x, float y, int modifiers = 0, int button = z::PointerButton::LEFT,
                         int clickCount = 1)
{
    z::Pointer pointer;
    pointer.x = x;
    pointer.y = y;
    pointer.state = state;
    pointer.modifiers = modifiers;
    pointer.button = button;
    pointer.clickCount = clickCount;
    return pointer;
}

}
