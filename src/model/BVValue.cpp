/*
 * Keeps a value's three fields as BVProperty records and routes every read and write through
 * GetField, which maps LAST and DEFAULT and sends any other index to CURRENT. A write to CURRENT
 * first copies CURRENT into LAST, so GetDirection compares the new value with the one before it.
 * lockedDefaultCurrent mirrors CURRENT and DEFAULT into each other, and locked refuses CURRENT.
 * The default pull moves CURRENT toward DEFAULT in steps and keeps the same rules.
 */
#include "BVValue.h"

#include <cfloat>
#include <climits>
#include <cmath>

// All three fields start with the same type; their ranges come from the setters.
BVValue::BVValue(BVProperty::Type type) : current(type), last(type), defaultValue(type)
{
}

void BVValue::SetIntRange(int min, int max)
{
    // LAST is left alone here: it takes the ranges with the next write to CURRENT.
    current.intMin = min;
    current.intMax = max;
    defaultValue.intMin = min;
    defaultValue.intMax = max;
}

void BVValue::SetFloatRange(float min, float max)
{
    current.floatMin = min;
    current.floatMax = max;
    defaultValue.floatMin = min;
    defaultValue.floatMax = max;
}

void BVValue::SetUnbounded()
{
    SetFloatRange(-FLT_MAX, FLT_MAX);
    SetIntRange(INT_MIN, INT_MAX);
}

void BVValue::GetFloatRange(float& min, float& max) const
{
    min = current.floatMin;
    max = current.floatMax;
}

void BVValue::GetIntRange(int& min, int& max) const
{
    min = current.intMin;
    max = current.intMax;
}

const BVProperty& BVValue::GetField(int field) const
{
    if (field == LAST)
        return last;
    if (field == DEFAULT)
        return defaultValue;
    return current;
}

BVProperty& BVValue::GetField(int field)
{
    if (field == LAST)
        return last;
    if (field == DEFAULT)
        return defaultValue;
    return current;
}

bool BVValue::GetBool(int field, int component) const
{
    bool result = false;
    GetField(field).GetBool(result, component);
    return result;
}

int BVValue::GetInt(int field, int component) const
{
    int result = 0;
    GetField(field).GetInt(result, component);
    return result;
}

float BVValue::GetFloat(int field, int component) const
{
    float result = 0.0f;
    GetField(field).GetFloat(result, component);
    return result;
}

std::string BVValue::GetText(int field, int component) const
{
    std::string result;
    GetField(field).GetString(result, component);
    return result;
}

void BVValue::CopyCurrentToLast()
{
    last = current;
}

template <class T>
bool BVValue::Write(const T& value, int field, int component)
{
    if (locked)
    {
        // While locked, CURRENT is refused, and so is every field while it mirrors DEFAULT;
        // otherwise LAST and DEFAULT are each written alone.
        if (field == CURRENT || lockedDefaultCurrent)
            return false;
        if (field == LAST)
            return last.Set(value, component);
        if (field == DEFAULT)
            return defaultValue.Set(value, component);
        return false;
    }
    switch (field)
    {
    case CURRENT:
        // LAST takes CURRENT even when the write then leaves CURRENT unchanged.
        CopyCurrentToLast();
        if (lockedDefaultCurrent)
            defaultValue.Set(value, component);
        return current.Set(value, component);
    case DEFAULT:
        if (lockedDefaultCurrent)
            current.Set(value, component);
        return defaultValue.Set(value, component);
    case LAST:
        return last.Set(value, component);
    default:
        return false;
    }
}

bool BVValue::Set(bool value, int field, int component)
{
    return Write(value, field, component);
}

bool BVValue::Set(int value, int field, int component)
{
    return Write(value, field, component);
}

bool BVValue::Set(float value, int field, int component)
{
    return Write(value, field, component);
}

bool BVValue::Set(const std::string& value, int field, int component)
{
    return Write(value, field, component);
}

bool BVValue::Set(const char* value, int field, int component)
{
    return Write(std::string(value), field, component);
}

bool BVValue::Set(const BVValue& source, int field, int component)
{
    // The lock is checked before the conversion, with the same rule that Write applies.
    if (locked && (field == CURRENT || lockedDefaultCurrent))
        return false;
    // The source's field read in this value's type.
    return BVVisitProperty(source.GetField(field), current.GetType(), component, [&](const auto& v) {
        if constexpr (BVScalarPayload<std::decay_t<decltype(v)>>)
            return Set(v, field, component);
        else
            return false;
    });
}

void BVValue::Reset()
{
    // LAST follows, so GetDirection gives 0 after a reset; RestoreDefault keeps the old CURRENT in
    // LAST instead.
    current = defaultValue;
    last = current;
}

void BVValue::RestoreDefault()
{
    last = current;
    current = defaultValue;
}

int BVValue::GetDirection() const
{
    if (current > last)
        return 1;
    if (current < last)
        return 2;
    return 0;
}

bool BVValue::ApplyDefaultPull()
{
    if (defaultPull == 0)
        return false;
    // The step grows as the cube of the pull: a pull of 50 gives 0.125, a pull of 100 gives 1.
    const float step = powf(static_cast<float>(defaultPull) / 100.0f, 3.0f);
    if (current == defaultValue || current.GetType() != BVProperty::FLOAT)
        return false;
    float c = 0.0f;
    float d = 0.0f;
    current.GetFloat(c, -1);
    defaultValue.GetFloat(d, -1);
    const float diff = d - c;
    float next = d;
    // With CURRENT 0.0, DEFAULT 1.0 and pull 50, 1.0 > 0.135, so next is 0.125; once CURRENT is
    // within step plus 0.01 of DEFAULT, it lands on DEFAULT exactly.
    if (std::fabs(diff) > step + 0.01f)
        next = diff > 0.0f ? c + step : c - step;
    // A locked value works out the step but writes nothing.
    if (locked)
        return false;
    CopyCurrentToLast();
    if (lockedDefaultCurrent)
        defaultValue.Set(next, -1);
    return current.Set(next, -1);
}
