#pragma once
#include "z_GUIDialogAbout.h"

#include <string>

namespace z
{
class GUIButton;
class GUITabPanel;
}

// The application's about box: header picture, icon, name, version, the build line and a
// support button that copies the system description, above tabs of credits, licence, privacy
// policy and acknowledgements. Created on first use and kept by the application; main thread.
class BVAboutView : public z::GUIDialogAbout
{
public:
    BVAboutView();
    ~BVAboutView() override;

    // On the release: the build description, then "\n" and the usage-statistics device
    // identifier when there is one, onto the clipboard.
    bool OnButton(const void* sender, const bool& pressed);

    // The support text OnButton copies.
    static std::string GetSupportText();
    // "Feb  8 2024 13:02:23  64-bit  Release" for this build.
    static std::string GetBuildLine();

    z::GUIButton* GetSupportButton() const
    {
        return supportButton;
    }
    z::GUITabPanel* GetTabPanel() const
    {
        return tabPanel;
    }

private:
    z::GUIButton* supportButton = nullptr;
    z::GUITabPanel* tabPanel = nullptr;
};
