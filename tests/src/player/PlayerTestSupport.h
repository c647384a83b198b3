#pragma once
// Shared by the player's headless tests: settings put back after a test, and a document shown
// in a player view that the test drives frame by frame with synthetic pointer records.
#include "BVControl.h"
#include "BVControlSurfaceView.h"
#include "BVDocument.h"
#include "Brev.h"

#include "z_Config.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorbel::test
{

// Settings a test changes, restored (or removed again) when it ends.
class SettingsGuard
{
public:
    SettingsGuard() = default;
    ~SettingsGuard()
    {
        z::Config& config = Brev::GetConfig();
        config.SetNotificationsEnabled(false);
        for (const auto& [key, value] : saved)
        {
            if (value)
                config.Set(key, *value);
            else
                config.Remove(key);
        }
        config.SetNotificationsEnabled(true);
    }
    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

    template <class T>
    void Set(const std::string& key, const T& value)
    {
        z::Config& config = Brev::GetConfig();
        if (!saved.count(key))
            saved[key] = config.HasKey(key) ? std::optional<std::string>(config.Get(key, "")) : std::nullopt;
        config.Set(key, value);
    }

private:
    std::map<std::string, std::optional<std::string>> saved;
};

inline z::Pointer Record(int id, float x, float y, int state, int clicks = 1)
{
    z::Pointer p;
    p.id = id;
    p.x = x;
    p.y = y;
    p.state = state;
    p.clickCount = clicks;
    p.time = double(id) * 1000.0 + double(x);
    return p;
}

// A document of the given size shown in a player view of the same size (scale 1, NORTH), the
// view registered as the application's player. Play mode for the test's duration.
class PlayerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Brev::SetEditorActive(false);
        document = new BVDocument();
        document->SetSize(width, height);
        Brev::SetDocument(document);
        view = new BVControlSurfaceView();
        view->SetFrame(z::Rectangle<float>(0, 0, width, height));
        Brev::SetPlayerView(view);
    }

    void TearDown() override
    {
        Brev::SetPlayerView(nullptr);
        if (view)
            view->release();
        view = nullptr;
        Brev::SetDocument(Poco::AutoPtr<BVDocument>());
        document = nullptr;
        Brev::SetEditorActive(true);
    }

    Poco::AutoPtr<BVControl> Add(BVControl& parent, BVControlType::Type type, const z::Rectangle<float>& frame)
    {
        Poco::AutoPtr<BVControl> control(new BVControl(type, frame, z::ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f)));
        parent.AddChild(control);
        return control;
    }

    Poco::AutoPtr<BVControl> Add(BVControlType::Type type, const z::Rectangle<float>& frame)
    {
        return Add(*document->root, type, frame);
    }

    // The records reach the view, then one frame of pointer processing.
    void Frame(const std::vector<z::Pointer>& records = {})
    {
        if (!records.empty())
            view->OnPointers(records);
        view->Update();
    }

    // The states the control received in the last frame: began, held, ended, each newest first.
    std::vector<std::vector<int>> States(const BVControl& control) const
    {
        std::vector<std::vector<int>> result(3);
        if (const BVControlPointers* records = view->FindControlPointers(&control))
            for (int list = 0; list < 3; ++list)
                for (const z::Pointer& p : records->lists[list])
                    result[std::size_t(list)].push_back(p.state);
        return result;
    }

    float width = 400.0f;
    float height = 300.0f;
    Poco::AutoPtr<BVDocument> document;
    BVControlSurfaceView* view = nullptr;
};

}
