#pragma once
#include "BVConnectionBits.h"
#include "BVOSCMessageDesc.h"

#include "z_Event.h"
#include "z_GUIDialogPreferences.h"

#include <Poco/AutoPtr.h>

#include <string>
#include <vector>

class BVControl;

namespace z
{
class GUIList;
}

// The modal "Message Mapping" dialog: every message description of the current document's
// controls in four read-only sortable tables (MIDI, OSC, LOCAL, GAMEPAD), rebuilt each time it is
// shown and emptied when closed. A double click selects the row's control in the editor and
// closes; "Export" asks the application to save the selected table as ";"-separated text.
// Built once by the application; the tab panel owns the lists. Main thread only.
class BVDialogMappingOverview : public z::GUIDialogPreferences
{
public:
    BVDialogMappingOverview();
    ~BVDialogMappingOverview() override;

    void OnAdded() override;
    void OnRemoved() override;
    // "Export" (the Other button) posts the export request and keeps the dialog open.
    bool OnButtonClicked(const void* sender, const bool& pressed) override;

    // Rebuilds the four lists from the current document, each sorted once at the end.
    void Refresh();
    void AddControlRows(const Poco::AutoPtr<BVControl>& control, const std::string& prefix);
    bool OnRowActivated(const void* sender, const z::VoidEventArg& arg);

    // The selected table: a line of titles, then one line per row as shown, cells separated by
    // ";", lines by "\n", no line break at the end. A cell holding ";", '"', CR or LF is quoted
    // with '"' doubled, so the text always reads back as the table.
    std::string GetCSV() const;

    static std::string TriggerMapToString(const BVOSCMessageFields::TriggerMap& triggers);
    template <std::size_t N>
    static std::string ConnectionBitsToString(const BVConnectionBits<N>& bits)
    {
        std::string text;
        for (std::size_t i = 0; i < N; ++i)
            text += bits.Get(i) ? '1' : '0';
        return text;
    }

    z::GUIList* GetList(int tab) const;
    // The selected tab, which names the exported table.
    int GetTabIndex() const;

private:
    // Non-owning: the tab panel holds the lists.
    z::GUIList* midiList = nullptr;
    z::GUIList* oscList = nullptr;
    z::GUIList* localList = nullptr;
    z::GUIList* gamepadList = nullptr;
};
