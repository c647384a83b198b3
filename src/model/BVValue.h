#pragma once
#include "BVProperty.h"

#include <string>

// One named value of a control ("x", "touch", "page", "text"...): the CURRENT value, the LAST
// one before the latest write and the DEFAULT that resets return to and the default pull draws
// CURRENT toward. The flags restrict writes. A plain value kept in the control's value map;
// main thread only.
class BVValue
{
public:
    enum Field
    {
        CURRENT = 0,
        LAST = 1,
        DEFAULT = 2
    };

    explicit BVValue(BVProperty::Type type);

    // --- ranges of CURRENT and DEFAULT; LAST takes them when CURRENT is copied into it
    void SetIntRange(int min, int max);
    void SetFloatRange(float min, float max);
    void SetUnbounded();
    void GetFloatRange(float& min, float& max) const;
    void GetIntRange(int& min, int& max) const;

    // 1 is LAST, 2 DEFAULT, every other index CURRENT.
    const BVProperty& GetField(int field) const;
    BVProperty& GetField(int field);

    // --- reads; a field that cannot be converted gives false, 0, 0.0 or ""
    bool GetBool(int field = CURRENT, int component = -1) const;
    int GetInt(int field = CURRENT, int component = -1) const;
    float GetFloat(int field = CURRENT, int component = -1) const;
    std::string GetText(int field = CURRENT, int component = -1) const;

    // --- writes; true when the written field changed
    bool Set(bool value, int field = CURRENT, int component = -1);
    bool Set(int value, int field = CURRENT, int component = -1);
    bool Set(float value, int field = CURRENT, int component = -1);
    bool Set(const std::string& value, int field = CURRENT, int component = -1);
    bool Set(const char* value, int field = CURRENT, int component = -1);
    // The same field of another value, converted to this value's type.
    bool Set(const BVValue& source, int field = CURRENT, int component = -1);

    // --- whole-value operations; neither reset looks at the flags
    void Reset();
    void RestoreDefault();
    // 1 (rise) when CURRENT orders after LAST, 2 (fall) when before, else 0.
    int GetDirection() const;
    // One step of the default pull; true when CURRENT changed.
    bool ApplyDefaultPull();

    bool locked = false;
    bool lockedDefaultCurrent = false;
    // 0 (none) to 100; held to that range by whoever sets it.
    int defaultPull = 0;
    BVProperty current;
    BVProperty last;
    BVProperty defaultValue;

private:
    template <class T>
    bool Write(const T& value, int field, int component);
    // LAST takes CURRENT's type, payload and ranges.
    void CopyCurrentToLast();
};
