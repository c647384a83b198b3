#pragma once
#include "BVControl.h"
#include "BVUARoot.h"

#include <optional>
#include <string>
#include <type_traits>

// One property of one control from oldValue to newValue, written under its plain key. Redo on a
// control that lacks the property creates it; Undo then removes it again, so that undo gives
// back exactly the document it found. Never fails.
// Undo puts back the whole record found at build: writing oldValue again would pass it through
// the record's range and type conversion and could land on another value.
template <class T>
class BVUAControlProperty : public BVUARoot
{
public:
    BVUAControlProperty(const Poco::AutoPtr<BVControl>& control, const std::string& name, const T& newValue)
        : BVUARoot(control), name(name), oldValue(ReadPropertyAs<T>(Control(), name)), newValue(newValue),
          absentAtBuild(Control().GetProperties().count(name) == 0)
    {
        if (!absentAtBuild)
            found = Control().GetProperties().at(name);
    }

    BVUAControlProperty(const Poco::AutoPtr<BVControl>& control, const std::string& name, const T& oldValue,
                        const T& newValue)
        : BVUARoot(control), name(name), oldValue(oldValue), newValue(newValue),
          absentAtBuild(Control().GetProperties().count(name) == 0)
    {
    }

    bool Undo() override
    {
        BVControl& target = Control();
        if (absentAtBuild)
        {
            if (target.GetProperties().erase(name) != 0)
                MarkChanged(target);
            return true;
        }
        if (found)
            Restore(target, *found);
        else
            Write(target, oldValue);
        return true;
    }

    bool Redo() override
    {
        Write(Control(), newValue);
        return true;
    }

    std::string name;
    T oldValue;
    T newValue;
    // The control had no property of the name when the step was built.
    bool absentAtBuild = false;

private:
    // The record as found (payload, type and ranges); empty when oldValue was given.
    std::optional<BVProperty> found;

    static auto Stored(const T& value)
    {
        if constexpr (std::is_enum_v<T>)
            return static_cast<int>(value);
        else
            return value;
    }

    void Write(BVControl& target, const T& value)
    {
        std::map<std::string, BVProperty>& properties = target.GetProperties();
        auto it = properties.find(name);
        if (it == properties.end())
        {
            properties.emplace(name, BVProperty(Stored(value)));
            MarkChanged(target);
            return;
        }
        if (it->second.Set(value, -1))
        {
            target.SetChanged(true);
            target.OnPropertyChanged(name);
        }
        MarkGridChanged(target);
    }

    void Restore(BVControl& target, const BVProperty& record)
    {
        std::map<std::string, BVProperty>& properties = target.GetProperties();
        auto it = properties.find(name);
        if (it == properties.end())
        {
            properties.emplace(name, record);
            MarkChanged(target);
            return;
        }
        const bool differs = it->second != record;
        it->second = record;
        if (differs)
        {
            target.SetChanged(true);
            target.OnPropertyChanged(name);
        }
        MarkGridChanged(target);
    }

    static void MarkChanged(BVControl& target)
    {
        target.SetChanged(true);
        MarkGridChanged(target);
    }

    // A grid rebuilds its cells from the first one the next time they are used.
    static void MarkGridChanged(BVControl& target)
    {
        BVControl* parent = target.GetParent();
        if (parent && parent->GetType() == BVControlType::GRID)
            parent->SetChanged(true);
    }
};
