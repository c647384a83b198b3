// The property edits of the editor document view: one property on every control of a
// selection, or on one given control, as one step.
#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVSelection.h"
#include "BVUAControlDelete.h"
#include "BVUAControlGroup.h"
#include "BVUAControlInsert.h"
#include "BVUAControlProperty.h"

#include <Poco/Exception.h>

#include <algorithm>
#include <vector>

namespace
{

// The value every control shares, or T's zero when they differ (the comparison value of the
// unchanged test).
template <class T>
T SharedOrZero(const BVSelection::ControlList& controls, const std::string& name)
{
    // The first control's value is the reference, so the list must not be empty;
    // SetSelectionProperty ensures this before calling. For example, widths 5 and 5 give 5, so
    // setting 5 records nothing.
    const T first = ReadPropertyAs<T>(*controls.front(), name);
    for (const Poco::AutoPtr<BVControl>& control : controls)
    {
        if (!SamePropertyValue(ReadPropertyAs<T>(*control, name), first))
            return T{};
    }
    return first;
}

}

// AddPropertyStep runs the property step and adds it to the group. For a grid it also records the
// cell changes that the new layout causes.
void BVEditorDocumentView::AddPropertyStep(BVUAControlGroup& group, const Poco::AutoPtr<BVControl>& control,
                                           Poco::AutoPtr<z::UndoableAction> step)
{
    // A non-grid control needs only the property step itself.
    if (control->GetType() != BVControlType::GRID)
    {
        step->Redo();
        group.Add(step);
        return;
    }
    // Delete steps are built while every cell still has its place; only those for the cells the
    // layout drops are kept, highest first, ahead of the property.
    const BVSelection::ControlList cells = control->GetChildren();
    // Each delete is built while its cell still has its place in the grid. The steps are built in
    // reverse, so deletes[i] belongs to cells[cells.size() - 1 - i]. With cells A, B, C,
    // deletes[0] is for C.
    std::vector<Poco::AutoPtr<z::UndoableAction>> deletes;
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell)
        deletes.push_back(new BVUAControlDelete(*cell, control));
    step->Redo();
    Poco::AutoPtr<BVControl> grid = control;
    // The grid is laid out again only when it reports a change after the property step.
    if (grid->IsChanged())
        grid->UpdateGrid();
    const BVSelection::ControlList& laidOut = grid->GetChildren();
    for (size_t i = 0; i < cells.size(); ++i)
    {
        // Only the deletes for cells missing from the new layout are kept. With A, B, C laid out
        // again as A, B, only C's delete is added. These deletes are added but not run, since the
        // layout already dropped those cells.
        if (std::find(laidOut.begin(), laidOut.end(), cells[cells.size() - 1 - i]) == laidOut.end())
            group.Add(deletes[i]);
    }
    // The kept deletes go ahead of the property step and the new-cell inserts go after it. Undo
    // therefore reverses them in the opposite order.
    group.Add(step);
    for (size_t i = 0; i < laidOut.size(); ++i)
    {
        // Cells the layout created get insert steps at their new index. The steps are not run,
        // because the cells are already in place.
        if (std::find(cells.begin(), cells.end(), laidOut[i]) == cells.end())
            group.Add(new BVUAControlInsert(laidOut[i], grid, i));
    }
}

template <class T>
void BVEditorDocumentView::SetSelectionProperty(const BVSelection& selection, const std::string& name, const T& value,
                                                bool narrowTest)
{
    // The control list is copied, so the loop works on a fixed snapshot.
    const BVSelection::ControlList controls = selection.GetControls();
    if (!Document() || controls.empty())
        return;
    for (const Poco::AutoPtr<BVControl>& control : controls)
    {
        // A null entry throws before any step is built, so a bad selection changes nothing.
        if (!control)
            throw Poco::NullPointerException("null control in a selection");
    }
    if (narrowTest)
    {
        // Bool and int: only a single control is tested; several always record.
        if (controls.size() == 1 && SamePropertyValue(ReadPropertyAs<T>(*controls.front(), name), value))
            return;
    }
    else if (SamePropertyValue(SharedOrZero<T>(controls, name), value))
        return;
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    for (const Poco::AutoPtr<BVControl>& control : controls)
        AddPropertyStep(*group, control, new BVUAControlProperty<T>(control, name, value));
    Record(group);
}

void BVEditorDocumentView::SetPropertyBool(const BVSelection& selection, const std::string& name, bool value)
{
    // Bool and int use the narrow single-control test. The remaining setters compare against the
    // value the whole selection shares.
    SetSelectionProperty<bool>(selection, name, value, true);
}

void BVEditorDocumentView::SetPropertyInt(const BVSelection& selection, const std::string& name, int value)
{
    SetSelectionProperty<int>(selection, name, value, true);
}

void BVEditorDocumentView::SetPropertyFloat(const BVSelection& selection, const std::string& name, float value)
{
    SetSelectionProperty<float>(selection, name, value, false);
}

void BVEditorDocumentView::SetPropertyString(const BVSelection& selection, const std::string& name,
                                             const std::string& value)
{
    SetSelectionProperty<std::string>(selection, name, value, false);
}

void BVEditorDocumentView::SetPropertyColor(const BVSelection& selection, const std::string& name,
                                            const z::ColorRGBA& value)
{
    SetSelectionProperty<z::ColorRGBA>(selection, name, value, false);
}

void BVEditorDocumentView::SetPropertyAlignH(const BVSelection& selection, const std::string& name,
                                             z::AlignH::Type value)
{
    SetSelectionProperty<z::AlignH::Type>(selection, name, value, false);
}

void BVEditorDocumentView::SetPropertyAlignV(const BVSelection& selection, const std::string& name,
                                             z::AlignV::Type value)
{
    SetSelectionProperty<z::AlignV::Type>(selection, name, value, false);
}

void BVEditorDocumentView::SetPropertyOrientation(const BVSelection& selection, const std::string& name,
                                                  z::Orientation::Type value)
{
    SetSelectionProperty<z::Orientation::Type>(selection, name, value, false);
}

void BVEditorDocumentView::SetPropertyShape(const BVSelection& selection, const std::string& name,
                                            BVControlShape::Type value)
{
    SetSelectionProperty<BVControlShape::Type>(selection, name, value, false);
}

// --- one given control

template <class T>
void BVEditorDocumentView::SetControlProperty(const Poco::AutoPtr<BVControl>& control, const std::string& key,
                                              const T& value)
{
    if (!Document() || !control)
        return;
    // Only this one control's current value is compared, so an unchanged value records nothing.
    if (SamePropertyValue(ReadPropertyAs<T>(*control, key), value))
        return;
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    AddPropertyStep(*group, control, new BVUAControlProperty<T>(control, key, value));
    Record(group);
}

void BVEditorDocumentView::SetControlPropertyBool(const Poco::AutoPtr<BVControl>& control, const std::string& key,
                                                  bool value)
{
    SetControlProperty<bool>(control, key, value);
}

void BVEditorDocumentView::SetControlPropertyString(const Poco::AutoPtr<BVControl>& control, const std::string& key,
                                                    const std::string& text)
{
    SetControlProperty<std::string>(control, key, text);
}

void BVEditorDocumentView::SetControlPropertyColor(const Poco::AutoPtr<BVControl>& control, const std::string& key,
                                                   const z::ColorRGBA& color)
{
    SetControlProperty<z::ColorRGBA>(control, key, color);
}
