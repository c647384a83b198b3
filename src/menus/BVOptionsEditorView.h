#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

#include <string>
#include <utility>
#include <vector>

namespace z
{
class ConfigNotification;
class GUICheckbox;
class GUIColorChooser;
class GUIPopup;
template <typename T>
class GUIStepper;
}

// The preference page of the editor's settings: grid, rulers, new document size, default
// messages, names on paste, pager navigation and the script editor. Each widget writes its key
// when changed and follows the key's notifications, so the boxes also follow the toolbar's
// toggles. Owned by the preferences dialog; main thread only.
class BVOptionsEditorView : public z::GUIView
{
public:
    BVOptionsEditorView();
    ~BVOptionsEditorView() override;

    bool OnWidgetChanged(const void* sender, const z::VoidEventArg& arg);
    void OnConfigNotification(z::ConfigNotification* notification);

    z::GUICheckbox* showGrid = nullptr;
    z::GUIPopup* gridStyle = nullptr;
    z::GUIStepper<int>* gridStep = nullptr;
    z::GUIColorChooser* gridColor = nullptr;
    z::GUICheckbox* snapToGrid = nullptr;
    z::GUICheckbox* showRulers = nullptr;
    z::GUIStepper<int>* documentWidth = nullptr;
    z::GUIStepper<int>* documentHeight = nullptr;
    z::GUICheckbox* createMIDI = nullptr;
    z::GUICheckbox* createOSC = nullptr;
    z::GUICheckbox* copyNames = nullptr;
    z::GUICheckbox* pagerAlt = nullptr;
    z::GUIStepper<int>* scriptFontSize = nullptr;
    z::GUICheckbox* wordWrap = nullptr;
    z::GUICheckbox* codeHighlight = nullptr;
    z::GUICheckbox* codeComplete = nullptr;

private:
    void ReadGridStyle();
    void ReadGridColor();

    // Each check box and each stepper with its key.
    std::vector<std::pair<z::GUICheckbox*, std::string>> boxKeys;
    std::vector<std::pair<z::GUIStepper<int>*, std::string>> stepperKeys;
};
