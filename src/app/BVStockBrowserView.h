#pragma once
#include "z_GUIView.h"

#include <string>

namespace z
{
class GUIButton;
}

// The stock layouts offered as a column of buttons with Cancel below: a row opens its layout as
// a new document. The editor's main view builds one and shows it in place of its panel; the
// browser hides itself after a row or Cancel. Main thread only.
class BVStockBrowserView : public z::GUIView
{
public:
    // One row per offered stock layout, in the list's order.
    BVStockBrowserView();
    ~BVStockBrowserView() override;

    // A row showing the display name whose view name is the layout's file name.
    void AddItem(const std::string& displayName, const std::string& fileName);
    // The press half does nothing; a release inside a row loads its layout; both a row and
    // Cancel hide the browser. Always consumed.
    bool OnButton(const void* sender, const bool& pressed);

    z::GUIView* GetContentView() const { return contentView; }
    z::GUIButton* GetCancelButton() const { return cancelButton; }

private:
    z::GUIView* contentView = nullptr;
    z::GUIButton* cancelButton = nullptr;
};
