// Value and property changes of a control and what follows them: the script, the value event
// and filing receive descriptions again.
#include "BVControl.h"

#include "BVAppServices.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "BVScript.h"

#include "z_MIDIMessage.h"

#include <Poco/Exception.h>

namespace
{

// Script callbacks.
constexpr int kScriptInit = 0;
// Callback index that CallWithKey receives along with the changed key and its source.
constexpr int kScriptOnValueChanged = 3;

// While the editor is active, a property change only refreshes the script text, and a value change
// files nothing again.
bool IsEditorActive()
{
    return BVAppServices::Get().IsEditorActive();
}

// A client of the editor network gets its scripts compiled when a whole update has arrived.
bool IsEditorNetworkClient()
{
    return BVAppServices::Get().GetEditorNetworkMode() == BVEditorNetworkState::CLIENT;
}

}

// --- properties

template <class T>
void BVControl::SetPropertyValue(const std::string& key, const T& value, int component)
{
    // A key seen for the first time is created and marked changed, but OnPropertyChanged does not
    // run, so a new "script" property neither compiles nor files any descriptions again.
    auto it = properties.find(key);
    if (it == properties.end())
    {
        properties.emplace(key, BVProperty(value));
        MarkChanged();
        return;
    }
    // Only a write that Set reports as a change goes on, so writing an equal value bumps no
    // revision and runs no script.
    if (!it->second.Set(value, component))
        return;
    MarkChanged();
    OnPropertyChanged(key);
}

void BVControl::SetProperty(const std::string& key, bool value, int component)
{
    SetPropertyValue(key, value, component);
}

void BVControl::SetProperty(const std::string& key, int value, int component)
{
    SetPropertyValue(key, value, component);
}

void BVControl::SetProperty(const std::string& key, float value, int component)
{
    SetPropertyValue(key, value, component);
}

void BVControl::SetProperty(const std::string& key, const std::string& value, int component)
{
    SetPropertyValue(key, value, component);
}

void BVControl::SetProperty(const std::string& key, const char* value, int component)
{
    // Turned into std::string so the property is stored as text and not as a pointer.
    SetPropertyValue(key, std::string(value), component);
}

void BVControl::SetProperty(const std::string& key, const z::ColorRGBA& value, int component)
{
    SetPropertyValue(key, value, component);
}

void BVControl::SetProperty(const std::string& key, const z::Rectangle<float>& value, int component)
{
    SetPropertyValue(key, value, component);
}

void BVControl::SetProperty(const std::string& key, z::AlignH::Type value, int component)
{
    // Enumerations are stored as their int value; ReadPropertyAs casts them back.
    SetPropertyValue(key, static_cast<int>(value), component);
}

void BVControl::SetProperty(const std::string& key, z::AlignV::Type value, int component)
{
    SetPropertyValue(key, static_cast<int>(value), component);
}

void BVControl::SetProperty(const std::string& key, z::Orientation::Type value, int component)
{
    SetPropertyValue(key, static_cast<int>(value), component);
}

void BVControl::SetProperty(const std::string& key, BVControlShape::Type value, int component)
{
    SetPropertyValue(key, static_cast<int>(value), component);
}

void BVControl::SetProperty(const std::string& key, BVOutlineStyle::Type value, int component)
{
    SetPropertyValue(key, static_cast<int>(value), component);
}

void BVControl::SetProperty(const std::string& key, BVControlType::Type value, int component)
{
    SetPropertyValue(key, static_cast<int>(value), component);
}

void BVControl::OnPropertyChanged(const std::string& key)
{
    // Runs first, so every key, "script" included and even in the editor, moves both revisions.
    Revise();
    if (key == "script")
    {
        // In the editor the text is only stored. The early return also skips filing descriptions
        // again.
        if (IsEditorActive())
        {
            script->SetText(GetScript());
            return;
        }
        // The text is stored without compiling; control then falls through to filing descriptions
        // again.
        if (IsEditorNetworkClient())
        {
            script->SetText(GetScript());
        }
        else if (script->IsRunning())
        {
            // Recompiling now would tear down the state the running call lives in.
            script->SetText(GetScript());
            script->RecompileWhenIdle();
        }
        else
        {
            // Recompiles with run set, so the chunk executes, then calls init on the new state.
            SetScriptFromProperty(true);
            script->Call(kScriptInit);
        }
    }
    else if (IsEditorActive())
    {
        // Non-script keys in the editor stop here, after the revision has moved.
        return;
    }
    // This control's property registries hold entries filed by any control whose description reads
    // one of its properties, and these may be filed by other controls. Each entry is filed again
    // under the changed key.
    if (!midiPropertyRegistry.empty())
        FileAgain(midiPropertyRegistry, key);
    if (!oscPropertyRegistry.empty())
        FileAgain(oscPropertyRegistry, key);
}

void BVControl::SetScriptFromProperty(bool run)
{
    script->SetText(GetScript());
    script->Recompile(run);
}

// --- values

template <class T>
void BVControl::SetValueOf(const std::string& key, const T& value, int source)
{
    auto it = values.find(key);
    // Values are never created here; a key the control was not built with is silently ignored.
    if (it == values.end())
        return;
    // Writes only the CURRENT slot, as a whole value (component -1).
    if (!it->second.Set(value, BVValue::CURRENT, -1))
        return;
    ReviseValues();
    // Handlers may drop the last other reference to this control or to the key's owner.
    const Poco::AutoPtr<BVControl> self(this, true);
    // Copied because the caller's key may live in storage that a handler frees.
    const std::string changedKey = key;
    // The value event is raised only when CallWithKey returns false. Handlers and the script run
    // synchronously, before UpdateValueDependentMessages.
    if (!script->CallWithKey(kScriptOnValueChanged, changedKey, source))
        valueEvent.Notify(this, BVValueEventData{changedKey, source});
    if (!IsEditorActive())
        UpdateValueDependentMessages(changedKey);
}

void BVControl::SetValue(const std::string& key, bool value, int source)
{
    SetValueOf(key, value, source);
}

void BVControl::SetValue(const std::string& key, int value, int source)
{
    SetValueOf(key, value, source);
}

void BVControl::SetValue(const std::string& key, float value, int source)
{
    SetValueOf(key, value, source);
}

void BVControl::SetValue(const std::string& key, const std::string& value, int source)
{
    SetValueOf(key, value, source);
}

void BVControl::SetValue(const std::string& key, const char* value, int source)
{
    SetValueOf(key, std::string(value), source);
}

void BVControl::SetValue(const std::string& key, const BVValue& value, int source)
{
    SetValueOf(key, value, source);
}

void BVControl::SetPage(int page, int source)
{
    // A pager stores the page itself and a page forwards it to its parent. Any other type ignores
    // the call.
    if (type == BVControlType::PAGER)
        SetValue("page", page, source);
    else if (IsPage())
        GetParent()->SetValue("page", page, source);
}

void BVControl::Reset()
{
    // Revised once up front, because values are reset in place without SetValue, so no events,
    // onValueChanged calls or sends happen.
    ReviseValues();
    for (auto& entry : values)
        entry.second.Reset();
    script->SetText(GetScript());
    // Recompiles without running, unlike SetScriptFromProperty(true) on a property change.
    script->Recompile(false);
    for (Poco::AutoPtr<BVControl>& child : children)
    {
        // Throws after this control and any earlier siblings were already reset, leaving the
        // subtree partly reset.
        if (!child)
            throw Poco::NullPointerException("null child in a control");
        child->Reset();
    }
}

// --- receive registries

void BVControl::RebuildMessageRegistries()
{
    // A GRID files no descriptions of its own.
    if (type == BVControlType::GRID)
        return;
    // Entries filed above by an earlier rebuild would otherwise pile up.
    ForgetRegistryEntriesOf({this});

    midiPropertyRegistry.clear();
    midiValueRegistry.clear();
    for (const Poco::AutoPtr<BVMIDIMessageDesc>& description : midiMessages)
    {
        if (!description)
            throw Poco::NullPointerException("null MIDI message description");
        // Only the first count fields of the message type are read; fields past it never register.
        const int count = MIDIValueFieldIndex(description->message.type);
        for (int i = 0; i < count; ++i)
        {
            const BVMIDIValue& field = description->values[i];
            if (field.type == BVMessagePartial::VALUE)
            {
                // Filed here under the value key, so a change of that value refiles this
                // description.
                midiValueRegistry[field.key].emplace_back(this, description);
            }
            else if (field.type == BVMessagePartial::PROPERTY)
            {
                BVControl* owner = nullptr;
                std::string base;
                int component = -1;
                // The entry goes to the control that owns the property, keyed by the base name
                // without the component. For example, "parent.color.r" files under the parent's
                // "color", so a change to any component of it triggers a refile.
                if (ResolvePropertyPath(field.key, owner, base, component))
                    owner->midiPropertyRegistry[base].emplace_back(this, description);
            }
        }
    }

    oscPropertyRegistry.clear();
    oscValueRegistry.clear();
    for (const Poco::AutoPtr<BVOSCMessageDesc>& description : oscMessages)
    {
        if (!description)
            throw Poco::NullPointerException("null OSC message description");
        for (const BVMessagePartial& part : description->path)
        {
            if (part.type == BVMessagePartial::VALUE)
            {
                // Only the address path registers; OSC arguments file nothing.
                oscValueRegistry[part.value].emplace_back(this, description);
            }
            else if (part.type == BVMessagePartial::PROPERTY)
            {
                BVControl* owner = nullptr;
                std::string base;
                int component = -1;
                if (ResolvePropertyPath(part.value, owner, base, component))
                    owner->oscPropertyRegistry[base].emplace_back(this, description);
            }
        }
    }
}
