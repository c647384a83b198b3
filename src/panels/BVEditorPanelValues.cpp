/*
 * Two classes work together here. BVEditorPanelValue edits one named value of a control: its
 * locked flag, its type, default and current text as single-line fields or as multi-line areas,
 * the lock tying default to current, and the default pull. BVEditorPanelValues keeps one
 * collapsible row per value key of the first selected control, or of a grid's first child. Rows
 * are created on demand and never removed; surplus rows are hidden and emptied. Every edit goes
 * through the host's document view. The section remembers each row index's expanded state in
 * expanded, updates it on toggle events, and reapplies it on every Refresh.
 */
#include "BVEditorPanelValues.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorPanelBase.h"
#include "BVEditorShell.h"
#include "BVEnumTexts.h"
#include "BVPanelColors.h"
#include "BVPanelHost.h"
#include "BVTranslationTable.h"
#include "BVValue.h"

#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIPanelList.h"
#include "z_GUIStepper.h"
#include "z_GUITextArea.h"
#include "z_GUITextField.h"
#include "z_GUITheme.h"

namespace
{

// A text area reports its text with a closing line feed that is not the user's.
std::string AreaText(const z::GUITextArea* area)
{
    // Only one line feed is dropped: "a\n" becomes "a", and "a\n\n" becomes "a\n".
    std::string text = area->GetText();
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Finds the row by its label; a label with no row is ignored.
void ShowRow(z::GUIView* list, const std::string& label, bool shown)
{
    if (z::GUIView* row = list->FindView(label))
        row->SetVisible(shown);
}

}

// ---- One value ----

BVEditorPanelValue::BVEditorPanelValue(BVPanelHost& host) : host(host)
{
    SetupPropertyRows();
    backgroundColor = BVPanelColors::Background;

    lockedBox = AddCheckboxRow(BVTranslate(88));
    lockedBox->clicked.AddHandler(PanelHandler(this, &BVEditorPanelValue::OnEdit));
    typeLabel = AddLabelRow("Type");

    // Lays the value rows and the lock button side by side.
    auto* strip = new z::GUIView();
    strip->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    auto* columns = new z::GUILayoutHorizontal();
    columns->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::DEFAULT, 1.0f, 1.0f});
    columns->SetSpacing(1.0f, 0.0f);
    strip->SetLayout(columns);
    AddView(strip);
    strip->release();

    inner = new z::GUIView();
    inner->SetupPropertyRows();
    strip->AddView(inner);
    inner->release();
    defaultField = inner->AddTextFieldRow("Default");
    currentField = inner->AddTextFieldRow("Current");
    // The trailing spaces keep these area labels distinct from the field labels, which ShowRow
    // finds by exact text.
    defaultArea = inner->AddTextAreaRow("Default ");
    currentArea = inner->AddTextAreaRow("Current ");
    defaultField->changedEvent.AddHandler(PanelHandler(this, &BVEditorPanelValue::OnEdit));
    currentField->changedEvent.AddHandler(PanelHandler(this, &BVEditorPanelValue::OnEdit));
    defaultArea->changedEvent.AddHandler(PanelHandler(this, &BVEditorPanelValue::OnEdit));
    currentArea->changedEvent.AddHandler(PanelHandler(this, &BVEditorPanelValue::OnEdit));

    lockButton = new z::GUIButton();
    lockButton->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    lockButton->SetAlignment(z::GUIAlignment{2, 2});
    lockButton->SetWidth(24.0f);
    if (BVEditorShell::Get().GetIconFontId() >= 0)
        lockButton->label->SetFontId(BVEditorShell::Get().GetIconFontId());
    lockButton->label->SetFontSize(11);
    lockButton->label->SetText("\xEE\xA6\x8F"); // U+E98F, the padlock
    lockButton->label->insets = z::GUIMargins{0.0f, 0.0f, 4.0f, 0.0f};
    lockButton->holdState = true;
    lockButton->SetFlag(z::GUIViewFlag::GLOSS, false);
    lockButton->SetFlag(z::GUIViewFlag::HOVER, false);
    lockButton->backgroundOff = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    lockButton->backgroundOn = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    lockButton->foregroundOn = z::GUITheme::GetInstance()->GetColor("button.foreground.off");
    lockButton->UpdateColors();
    lockButton->foregroundColor = z::GUITheme::GetInstance()->GetColor("button.foreground.on");
    lockButton->UpdateColors();
    lockButton->pressedEvent.AddHandler(PanelHandler(this, &BVEditorPanelValue::OnLockButton));
    strip->AddView(lockButton);
    lockButton->release();

    pullStepper = new z::GUIStepper<int>();
    pullStepper->min = 0;
    pullStepper->max = 100;
    pullStepper->step = 20;
    pullStepper->SetValue(0);
    AddPropertyRow("Default Pull", pullStepper);
    pullStepper->release();
    // The handler is attached after the initial SetValue(0), so that first value cannot reach
    // OnEdit.
    pullStepper->valueChangedEvent.AddHandler(PanelHandler(this, &BVEditorPanelValue::OnEdit));
}

void BVEditorPanelValue::ShowValue(const Poco::AutoPtr<BVControl>& target, const std::string& valueKey)
{
    // Stored before the checks, so a null target or empty key makes OnEdit and OnLockButton do
    // nothing, though the widgets keep their previous text.
    control = target;
    key = valueKey;
    if (!control || key.empty())
        return;
    const BVValueMap& values = control->GetValueMap();
    const auto found = values.find(key);
    if (found == values.end())
        return;
    const BVValue& value = found->second;
    // The type comes from the current field, with -1 when there is none.
    const int type = value.GetField(BVValue::CURRENT).GetComponentType(-1);
    const std::string defaultText = value.GetText(BVValue::DEFAULT);
    const std::string currentText = value.GetText(BVValue::CURRENT);

    lockedBox->SetChecked(value.locked);
    typeLabel->SetText(PropertyTypeToString(type));
    defaultField->SetText(defaultText);
    currentField->SetText(currentText);
    lockButton->SetOn(value.lockedDefaultCurrent);
    defaultArea->SetText(defaultText);
    currentArea->SetText(currentText);
    pullStepper->SetValue(value.defaultPull);

    // Multi-line areas are used only for string values of TEXT controls; every other value uses
    // the single-line fields.
    const bool multiLine = control->GetType() == BVControlType::TEXT && type == BVProperty::STRING;
    ShowRow(inner, "Default ", multiLine);
    ShowRow(inner, "Current ", multiLine);
    ShowRow(inner, "Default", !multiLine);
    ShowRow(inner, "Current", !multiLine);
    // The pull row is shown only for float values.
    ShowRow(this, "Default Pull", type == BVProperty::FLOAT);
}

bool BVEditorPanelValue::OnEdit(const void* sender, const z::VoidEventArg&)
{
    // No value is shown, so there is nothing to store.
    if (!control || key.empty())
        return true;
    BVEditorDocumentView* view = host.GetDocumentView();
    const BVValueMap& values = control->GetValueMap();
    const auto found = values.find(key);
    if (view && found != values.end())
    {
        // A text equal to the stored one is no edit: focus loss alone must not record a step.
        auto textEdit = [&](const std::string& text, int field) {
            // Compares against the stored text of the same field, so default and current are each
            // checked on their own.
            if (text == found->second.GetText(field))
                return;
            if (field == BVValue::DEFAULT)
                view->SetValueDefault(control, key, text);
            else
                view->SetValueCurrent(control, key, text);
        };
        // Dispatches on the sender; each widget maps to exactly one document-view call.
        if (sender == lockedBox)
            view->SetValueLocked(control, key, lockedBox->checked);
        else if (sender == defaultField)
            textEdit(defaultField->GetText(), BVValue::DEFAULT);
        else if (sender == currentField)
            textEdit(currentField->GetText(), BVValue::CURRENT);
        else if (sender == defaultArea)
            textEdit(AreaText(defaultArea), BVValue::DEFAULT);
        else if (sender == currentArea)
            textEdit(AreaText(currentArea), BVValue::CURRENT);
        else if (sender == pullStepper)
            view->SetValuePullDefault(control, key, pullStepper->value);
    }
    // The grid rebuilds its other cells from the edited one.
    if (BVControl* parent = control ? control->GetParent() : nullptr)
        if (parent->GetType() == BVControlType::GRID)
            parent->SetChanged(true);
    return true;
}

bool BVEditorPanelValue::OnLockButton(const void* sender, const bool& pressed)
{
    // Acts only on release of this row's own lock button.
    if (!control || key.empty() || pressed || sender != lockButton)
        return true;
    const BVValueMap& values = control->GetValueMap();
    const auto found = values.find(key);
    // The key may have gone since the row was shown.
    if (found == values.end())
        return true;
    if (BVEditorDocumentView* view = host.GetDocumentView())
        view->SetValueLockedDefaultCurrent(control, key, !found->second.lockedDefaultCurrent);
    return true;
}

// ---- The section ----

BVEditorPanelValues::BVEditorPanelValues(BVPanelHost& host) : BVEditorPanelBase(host)
{
    SetupPropertyRows();
    backgroundColor = BVPanelColors::Background;
    rowList = new z::GUIPanelList(2);
    rowList->backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    rowList->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    rowList->toggledEvent.AddHandler(PanelHandler(this, &BVEditorPanelValues::OnPanelToggled));
    AddView(rowList);
    rowList->release();
}

BVEditorPanelValue* BVEditorPanelValues::GetRow(std::size_t index) const
{
    // Null past the end, or when a panel's content is not a value row.
    return index < rowList->GetPanelCount() ? dynamic_cast<BVEditorPanelValue*>(rowList->GetPanelContent(index))
                                            : nullptr;
}

void BVEditorPanelValues::HideAllRows()
{
    for (std::size_t i = 0; i < rowList->GetPanelCount(); ++i)
    {
        rowList->SetPanelVisible(i, false);
        if (BVEditorPanelValue* row = GetRow(i))
            row->ShowValue(nullptr, "");
    }
}

void BVEditorPanelValues::Refresh()
{
    Poco::AutoPtr<BVDocument>& document = BVEditorShell::Get().GetDocument();
    // Nothing selected: every row is hidden and emptied.
    if (!document || document->selection.GetControls().empty())
    {
        HideAllRows();
        return;
    }
    Poco::AutoPtr<BVControl> control = document->selection.GetControls().front();
    // For a grid, it is brought up to date when marked changed, and its first child stands in for
    // it. OnEdit then flags the grid so its other cells follow the edited one.
    if (control->GetType() == BVControlType::GRID)
    {
        if (control->IsChanged())
            control->UpdateGrid();
        if (control->GetChildren().empty())
        {
            HideAllRows();
            return;
        }
        control = control->GetChildren().front();
    }

    const std::vector<std::string> keys = control->GetValueKeys();
    // With no keys the list is hidden; the loop below still hides and empties every row.
    rowList->SetVisible(!keys.empty());
    // Grows until there is one row per key. expanded grows in step, so expanded[i] exists for
    // every row index.
    while (rowList->GetPanelCount() < keys.size())
    {
        expanded.push_back(false);
        auto* row = new BVEditorPanelValue(GetHost());
        rowList->AddPanel("", row);
        row->release();
        if (z::GUIView* header = rowList->GetPanelHeader(rowList->GetPanelCount() - 1))
        {
            header->backgroundColor = BVPanelColors::Value;
            // The hover colour is the value colour made 10% brighter, with alpha kept.
            header->hoverColor = z::ColorRGBA(BVPanelColors::Value.r * 1.1f, BVPanelColors::Value.g * 1.1f,
                                              BVPanelColors::Value.b * 1.1f, BVPanelColors::Value.a);
        }
    }
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        GetRow(i)->ShowValue(control, keys[i]);
        rowList->SetPanelTitle(i, keys[i]);
        rowList->SetPanelVisible(i, true);
        // Reapplies the remembered expanded state, since row i may now show a different key than
        // before.
        rowList->ExpandPanel(i, expanded[i], false);
    }
    // Surplus rows are hidden and emptied, so their handlers do nothing.
    for (std::size_t i = keys.size(); i < rowList->GetPanelCount(); ++i)
    {
        rowList->SetPanelVisible(i, false);
        GetRow(i)->ShowValue(nullptr, "");
    }
}

bool BVEditorPanelValues::OnPanelToggled(const void* sender, const z::VoidEventArg&)
{
    if (sender != rowList)
        return false;
    // The toggled index comes from the list. The bound check covers any panel not created by
    // Refresh.
    const std::size_t index = rowList->lastToggledPanel;
    if (index < expanded.size())
        expanded[index] = rowList->IsPanelExpanded(index);
    // Returns false, unlike the editing handlers, which return true.
    return false;
}
