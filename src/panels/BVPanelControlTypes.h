#pragma once
#include "BVControlShape.h"
#include "BVControlType.h"
#include "BVEditorPanelBase.h"
#include "BVPanelRows.h"

#include "z_Event.h"

#include <string>
#include <vector>

class BVPanelHost;
class BVSelection;

namespace z
{
class GUICheckbox;
class GUIColorChooser;
class GUIPopup;
}

// The sections that edit the properties of one control type, built from a table of rows: each
// shows the values all controls of its selection share and records every edit as one step
// through the editor's document view. They edit the panel selection (the cells when grids are
// selected), except the Grid section, which edits the grids themselves. Built once by the editor
// panel; widgets owned by the view tree. Main thread only.
class BVPanelControlTypeSection : public BVEditorPanelBase
{
public:
    enum class Kind
    {
        CHECK,    // bool
        POPUP,    // int: the item's index
        STEPPER,  // int
        SHAPE,    // BVControlShape by the item's text
        ALIGN_H,  // z::AlignH by the item's text
        ALIGN_V,  // z::AlignV by the item's text
        COLOR,    // z::ColorRGBA, previewed live while the dialog is open
        GRID_TYPE // the grids' cell type by the item's text
    };

    // One widget and the property it edits.
    struct Binding
    {
        z::GUIView* widget;
        Kind kind;
        std::string key;
        int fallback;
    };

    void Refresh() override;

    bool OnEdit(const void* sender, const z::VoidEventArg& arg);
    bool OnColorChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnColorDone(const void* sender, const z::VoidEventArg& arg);

    BVControlType::Type GetControlType() const { return type; }
    // The widget bound to the key (for a compound row, the key of either part); null when none.
    z::GUIView* FindWidget(const std::string& key) const;

protected:
    BVPanelControlTypeSection(BVPanelHost& host, BVControlType::Type type);

    // ---- Row builders, in row order ----
    void AddCheck(const std::string& label, const std::string& key);
    void AddPopup(const std::string& label, const std::string& key, const std::vector<std::string>& items,
                  bool startOnFirst = false);
    void AddStepper(const std::string& label, const std::string& key, int min, int max, int fallback);
    void AddCheckPopup(const std::string& label, const std::string& checkKey, const std::string& popupKey,
                       const std::vector<std::string>& items);
    void AddCheckStepper(const std::string& label, const std::string& checkKey, const std::string& stepperKey, int min,
                         int max, int fallback);
    void AddShape();
    void AddAlignment();
    void AddColor(const std::string& label, const std::string& key);
    void AddResponse();
    void AddGridType();

    // The selection the section edits.
    virtual BVSelection GetSelection() const;

private:
    void Bind(z::GUIView* widget, Kind kind, const std::string& key, int fallback);
    void RefreshWidgets(const BVSelection& selection);

    BVControlType::Type type;
    std::vector<Binding> bindings;
    z::GUIColorChooser* colorChooser = nullptr;
    BVPanelRows::ColorPreview colorPreview;
};

class BVPanelControlBox : public BVPanelControlTypeSection
{
public:
    explicit BVPanelControlBox(BVPanelHost& host);
};

class BVPanelControlButton : public BVPanelControlTypeSection
{
public:
    explicit BVPanelControlButton(BVPanelHost& host);
};

class BVPanelControlGrid : public BVPanelControlTypeSection
{
public:
    explicit BVPanelControlGrid(BVPanelHost& host);

protected:
    BVSelection GetSelection() const override;
};

class BVPanelControlFader : public BVPanelControlTypeSection
{
public:
    explicit BVPanelControlFader(BVPanelHost& host);
};

class BVPanelControlRadial : public BVPanelControlTypeSection
{
public:
    explicit BVPanelControlRadial(BVPanelHost& host);
};

class BVPanelControlEncoder : public BVPanelControlTypeSection
{
public:
    explicit BVPanelControlEncoder(BVPanelHost& host);
};

class BVPanelControlXY : public BVPanelControlTypeSection
{
public:
    explicit BVPanelControlXY(BVPanelHost& host);
};

class BVPanelControlRadar : public BVPanelControlTypeSection
{
public:
    explicit BVPanelControlRadar(BVPanelHost& host);
};

class BVPanelControlRadio : public BVPanelControlTypeSection
{
public:
    explicit BVPanelControlRadio(BVPanelHost& host);
};

class BVPanelControlLabel : public BVPanelControlTypeSection
{
public:
    explicit BVPanelControlLabel(BVPanelHost& host);
};

class BVPanelControlText : public BVPanelControlTypeSection
{
public:
    explicit BVPanelControlText(BVPanelHost& host);
};
