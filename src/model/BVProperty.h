#pragma once
#include "BVControlShape.h"
#include "BVControlType.h"
#include "BVOutlineStyle.h"

#include "z_Align.h"
#include "z_Color.h"
#include "z_Rectangle.h"

#include <Poco/Dynamic/Var.h>

#include <cstdint>
#include <string>
#include <type_traits>

// Converts a payload of one of the six property types into another: bool, int, float,
// std::string, z::ColorRGBA and z::Rectangle<float>. The component picks one channel of a
// colour or one coordinate of a rectangle source (0..3, anything else the whole value). Only
// conversions from text can fail; on failure out keeps what it held.
template <class S, class T>
bool ConvertValue(const S& source, T& out, int component);

// A typed value record: the properties of a control and the fields of a control value. The
// payload always holds the C++ type of its type code; writes convert into it, are clamped to
// the record's ranges and report whether the payload changed. A plain value, no locking.
class BVProperty
{
public:
    enum Type : std::int32_t
    {
        BOOLEAN = 0,
        INTEGER = 1,
        FLOAT = 2,
        STRING = 3,
        COLOR = 4,
        RECTANGLE = 5
    };

    // --- construction
    // The type's default payload; a code outside 0..5 leaves the payload empty and every read
    // and write of the record then fails.
    explicit BVProperty(Type type);
    explicit BVProperty(bool value);
    explicit BVProperty(int value);
    explicit BVProperty(float value);
    explicit BVProperty(const std::string& value);
    explicit BVProperty(const char* value);
    explicit BVProperty(const z::ColorRGBA& value);
    explicit BVProperty(const z::Rectangle<float>& value);
    BVProperty(const BVProperty&) = default;
    BVProperty(BVProperty&&) = default;
    // Between records of one type the payload is written in place, without allocating.
    BVProperty& operator=(const BVProperty& other);
    BVProperty& operator=(BVProperty&&) = default;

    // --- type queries
    Type GetType() const;
    // FLOAT for a colour channel, INTEGER for a rectangle coordinate, else the record's type.
    Type GetComponentType(int component) const;
    bool IsNumeric(int component) const;
    // The type in which the record (or one component) travels as a message argument.
    Type GetConversionType(int component) const;
    // "r"/"x" 0, "g"/"y" 1, "b"/"w" 2, "a"/"h" 3, anything else -1.
    static int GetComponentIndex(const std::string& name);

    // --- ranges (act on writes only)
    float floatMin = 0.0f;
    float floatMax = 1.0f;
    int intMin = INT32_MIN;
    int intMax = INT32_MAX;

    // --- reads; false leaves out unchanged
    bool GetBool(bool& out, int component = -1) const;
    bool GetInt(int& out, int component = -1) const;
    bool GetFloat(float& out, int component = -1) const;
    bool GetString(std::string& out, int component = -1) const;
    bool GetColor(z::ColorRGBA& out, int component = -1) const;
    bool GetRectangle(z::Rectangle<float>& out, int component = -1) const;

    // --- writes; true exactly when the stored payload changed
    template <class T>
    bool Set(const T& value, int component = -1);
    bool Set(const char* value, int component = -1);
    bool Set(z::AlignH::Type value, int component = -1);
    bool Set(z::AlignV::Type value, int component = -1);
    bool Set(z::Orientation::Type value, int component = -1);
    bool Set(BVControlShape::Type value, int component = -1);
    bool Set(BVControlType::Type value, int component = -1);
    bool Set(BVOutlineStyle::Type value, int component = -1);

    // --- comparison
    // Same type and equal payload; colours and rectangles compare their four floats.
    bool operator==(const BVProperty& other) const;
    bool operator!=(const BVProperty& other) const;
    // Numbers (bool, int, float) order by value, texts by their bytes; empty, colour and
    // rectangle payloads are never ordered.
    bool operator<(const BVProperty& other) const;
    bool operator<=(const BVProperty& other) const;
    bool operator>(const BVProperty& other) const;
    bool operator>=(const BVProperty& other) const;

    // The payload itself, for code that hands it on whole (scripts, packers).
    const Poco::Dynamic::Var& GetValue() const;

private:
    template <class T>
    bool Read(T& out, int component) const;
    // Writes into the payload's holder when it already holds a T, so a write of the record's
    // own type does not allocate.
    template <class T>
    void Store(const T& v);

    Type type;
    Poco::Dynamic::Var value;
};

// Stands for the payload of a type code outside 0..5.
struct BVNoPayload
{
};

// The payloads a message argument, a script value or a control value can carry.
template <class T>
concept BVScalarPayload = std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                          std::is_same_v<T, std::string>;

// The one dispatch over BVProperty::Type for code that reads a record and hands it on: calls
// visit with the record (or one component of it) read as the C++ type of the code `as` (bool,
// int, float, std::string, z::ColorRGBA, z::Rectangle<float>), or with BVNoPayload{} for a code
// outside 0..5. A read that does not convert hands on the type's default. Every call of visit
// must return the same type; that is the result.
template <class Visit>
decltype(auto) BVVisitProperty(const BVProperty& property, BVProperty::Type as, int component, Visit&& visit)
{
    switch (as)
    {
    case BVProperty::BOOLEAN:
    {
        bool b = false;
        property.GetBool(b, component);
        return visit(b);
    }
    case BVProperty::INTEGER:
    {
        int i = 0;
        property.GetInt(i, component);
        return visit(i);
    }
    case BVProperty::FLOAT:
    {
        float f = 0.0f;
        property.GetFloat(f, component);
        return visit(f);
    }
    case BVProperty::STRING:
    {
        std::string s;
        property.GetString(s, component);
        return visit(s);
    }
    case BVProperty::COLOR:
    {
        z::ColorRGBA c;
        property.GetColor(c, component);
        return visit(c);
    }
    case BVProperty::RECTANGLE:
    {
        z::Rectangle<float> r;
        property.GetRectangle(r, component);
        return visit(r);
    }
    default:
        return visit(BVNoPayload{});
    }
}
