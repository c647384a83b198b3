// The property edits of the editor document view: one property on every control of a
// selection, or on one given control, as one step.
#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVSelection.h"
#include "BVUAControlGroup.h"
#include "BVUAControlProperty.h"

#include <Poco/Exception.h>

namespace
{

// The value every control shares, or T's zero when they differ (the comparison value of the
// unchanged test).
template <class T>
T SharedOrZero(const BVSelection::ControlList& controls, const std::string& name)
{
    const T first = ReadPropertyAs<T>(*controls.front(), name);
    for (const Poco::AutoPtr<BVControl>& control : controls)
    {
        if (!SamePropertyValue(ReadPropertyAs<T>(*control, name), first))
            return T{};
    }
    return first;
}

}

template <class T>
void BVEditorDocumentView::SetSelectionProperty(const BVSelection& selection, const std::string& name, const T& value,
                                                bool narrowTest)
{
    const BVSelection::ControlList controls = selection.GetControls();
    if (!Document() || controls.empty())
        return;
    for (const Poco::AutoPtr<BVControl>& control : controls)
    {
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
        group->Add(new BVUAControlProperty<T>(control, name, value));
    group->Redo();
    Record(group);
}

void BVEditorDocumentView::SetPropertyBool(const BVSelection& selection, const std::string& name, bool value)
{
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
    if (SamePropertyValue(ReadPropertyAs<T>(*control, key), value))
        return;
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    Poco::AutoPtr<z::UndoableAction> step = new BVUAControlProperty<T>(control, key, value);
    step->Redo();
    group->Add(step);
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
