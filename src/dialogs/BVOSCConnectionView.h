#pragma once
#include "BVOSCConnection.h"

#include "z_Event.h"
#include "z_GUIView.h"

namespace z
{
class GUIButton;
class GUICheckbox;
class GUILabel;
class GUIPopup;
class GUISection;
class GUIStandardIcon;
class GUITextField;
}

// One row of the OSC connections page: edits its own copy of one connection record, collapsed
// to a summary or expanded to every line its mode uses, its frame tinted by whether the
// connection is switched on and complete. The page reads and writes `connection` and `expanded`
// and calls Refresh after. Owned by the page; main thread only.
class BVOSCConnectionView : public z::GUIView
{
public:
    explicit BVOSCConnectionView(unsigned long index);
    ~BVOSCConnectionView() override;

    // ---- Record ----

    static bool HasSendTarget(const BVOSCConnection& connection);
    static bool HasReceivePort(const BVOSCConnection& connection);
    static bool IsComplete(const BVOSCConnection& connection);
    // A port text as Poco reads an int with "," between digit groups; -1 for a failed parse
    // and for anything outside 0..65535.
    static int ParsePort(const std::string& text);

    // Brings every widget up to date with the record and the expanded flag.
    void Refresh();

    // ---- Handlers ----

    bool OnValueChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnButton(const void* sender, const bool& pressed);

    // ---- Widgets the page reaches ----

    z::GUIButton* GetBrowseButton() const { return browseButton; }
    z::GUITextField* GetHostField() const { return hostField; }
    z::GUISection* GetSection() const { return section; }

    unsigned long index;
    BVOSCConnection connection;
    bool expanded = false;

    // Non-owning pointers into the row's tree.
    z::GUISection* section = nullptr;
    z::GUICheckbox* checkbox = nullptr;
    z::GUIPopup* modePopup = nullptr;
    z::GUILabel* modeLabel = nullptr;
    z::GUIButton* expandButton = nullptr;
    z::GUIStandardIcon* expandIcon = nullptr;
    z::GUIView* summaryLine = nullptr;
    z::GUILabel* receiveGlyph = nullptr;
    z::GUILabel* receiveLabel = nullptr;
    z::GUILabel* sendLabel = nullptr;
    z::GUILabel* sendGlyph = nullptr;
    z::GUIView* hostLine = nullptr;
    z::GUITextField* hostField = nullptr;
    z::GUIButton* browseButton = nullptr;
    z::GUIView* sendPortLine = nullptr;
    z::GUITextField* sendPortField = nullptr;
    z::GUIView* receivePortLine = nullptr;
    z::GUITextField* receivePortField = nullptr;
    z::GUIView* framingLine = nullptr;
    z::GUIPopup* framingPopup = nullptr;
    z::GUIView* zeroconfLine = nullptr;
    z::GUIPopup* zeroconfPopup = nullptr;
    z::GUITextField* customNameField = nullptr;
};
