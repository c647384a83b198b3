/*
 * Implements the typed value record and a converter between its six payload types. ConvertValue
 * picks a helper by source type (number, text, colour, rectangle), and each helper builds the
 * requested target type. Reads dispatch on the stored type and convert it into the caller's type.
 * Writes go the other way: they convert the argument into the stored type, clamp it to the
 * record's ranges, compare it with the current payload, and only then write it in place through
 * Store. The four ordering operators all go through ComparePayloads, so a pair that is not ordered
 * makes every one of them false.
 */
#include "BVProperty.h"

#include "z_Numeric.h"

#include <Poco/Format.h>
#include <Poco/NumberFormatter.h>
#include <Poco/NumberParser.h>
#include <Poco/StringTokenizer.h>

#include <algorithm>
#include <cmath>
#include <compare>
#include <type_traits>
#include <typeinfo>

namespace
{

using Color = z::ColorRGBA;
using Rect = z::Rectangle<float>;

// Component numbers 0..3 select r, g, b, a of a colour or x, y, w, h of a rectangle; any other
// number means the whole value.
bool IsComponent(int component)
{
    return component >= 0 && component <= 3;
}

// An index outside 0..3 reads the red channel. So a whole colour read as an int or float yields
// its red channel.
float ColorComponent(const Color& c, int component)
{
    switch (component)
    {
    case 1:
        return c.g;
    case 2:
        return c.b;
    case 3:
        return c.a;
    default:
        return c.r;
    }
}

// An index outside 0..3 reads x, so a whole rectangle read as an int or float yields its x.
float RectComponent(const Rect& r, int component)
{
    switch (component)
    {
    case 1:
        return r.y;
    case 2:
        return r.w;
    case 3:
        return r.h;
    default:
        return r.x;
    }
}

// Callers pass only 0..3 here, so the default branch serves alpha.
void SetColorComponent(Color& c, int component, float v)
{
    switch (component)
    {
    case 0:
        c.r = v;
        break;
    case 1:
        c.g = v;
        break;
    case 2:
        c.b = v;
        break;
    default:
        c.a = v;
        break;
    }
}

// As with colours, the default branch serves component 3 (h).
void SetRectComponent(Rect& r, int component, float v)
{
    switch (component)
    {
    case 0:
        r.x = v;
        break;
    case 1:
        r.y = v;
        break;
    case 2:
        r.w = v;
        break;
    default:
        r.h = v;
        break;
    }
}

// roundf rounds halves away from zero; values an int cannot hold saturate, NaN gives 0.
int RoundToInt(double v)
{
    return z::SaturatingCast<int>(std::round(v));
}

// Used for rectangle coordinates, which are integers when read, written or shown as text; unlike
// RoundToInt, it does not round first.
int TruncateToInt(double v)
{
    return z::SaturatingCast<int>(v);
}

// Accepts '.' as the decimal point and ',' as a thousands separator, so "1,234.5" gives 1234.5.
// Texts that parse to infinity or NaN are rejected, and out is left untouched on every failure.
bool ParseDouble(const std::string& text, double& out)
{
    double parsed = 0.0;
    if (!Poco::NumberParser::tryParseFloat(text, parsed, '.', ','))
        return false;
    if (!std::isfinite(parsed))
        return false;
    out = parsed;
    return true;
}

// Reads the "x;y;w;h" form that FromRect writes. Parts are trimmed and empty parts skipped, so
// "10; 20;;30;40" gives (10,20,30,40). There must be exactly four integers, so "1.5;2;3;4" fails,
// and out changes only on success.
bool ParseRectangle(const std::string& text, Rect& out)
{
    const Poco::StringTokenizer tokens(text, ";", Poco::StringTokenizer::TOK_IGNORE_EMPTY | Poco::StringTokenizer::TOK_TRIM);
    if (tokens.count() != 4)
        return false;
    int v[4];
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (!Poco::NumberParser::tryParse(tokens[i], v[i], ','))
            return false;
    }
    out = Rect(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3]));
    return true;
}

// bool, int and float sources: v is the source as a number.
template <class N, class T>
bool FromNumber(const N& v, T& out)
{
    // Numbers become true only when positive, so -1 gives false.
    if constexpr (std::is_same_v<T, bool>)
    {
        if constexpr (std::is_same_v<N, bool>)
            out = v;
        else
            out = v > 0;
    }
    else if constexpr (std::is_same_v<T, int>)
    {
        // Floats round to the nearest int (2.5f gives 3); bools give 0 or 1.
        if constexpr (std::is_same_v<N, float>)
            out = RoundToInt(v);
        else
            out = static_cast<int>(v);
    }
    else if constexpr (std::is_same_v<T, float>)
    {
        out = static_cast<float>(v);
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        if constexpr (std::is_same_v<N, bool>)
            out = v ? "true" : "false";
        else
            out = Poco::NumberFormatter::format(v);
    }
    else if constexpr (std::is_same_v<T, Color>)
    {
        // A number used as a colour becomes an opaque grey with all three channels equal to it.
        const float f = static_cast<float>(v);
        out = Color(f, f, f, 1.0f);
    }
    else
    {
        static_assert(std::is_same_v<T, Rect>);
        // A number used as a rectangle becomes a square of that size at the origin.
        const float f = static_cast<float>(v);
        out = Rect(0.0f, 0.0f, f, f);
    }
    return true;
}

template <class T>
bool FromText(const std::string& s, T& out)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        bool b = false;
        if (!Poco::NumberParser::tryParseBool(s, b))
            return false;
        out = b;
    }
    else if constexpr (std::is_same_v<T, int>)
    {
        // Integer text is parsed as a double and rounded, so "2.5" gives 3 and "1e3" gives 1000.
        double d = 0.0;
        if (!ParseDouble(s, d))
            return false;
        out = RoundToInt(d);
    }
    else if constexpr (std::is_same_v<T, float>)
    {
        double d = 0.0;
        if (!ParseDouble(s, d))
            return false;
        // A double beyond float's range is rejected when narrowing gives a non-finite float.
        const float f = z::NarrowToFloat(d);
        if (!std::isfinite(f))
            return false;
        out = f;
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        out = s;
    }
    else if constexpr (std::is_same_v<T, Color>)
    {
        // The result is not checked, so colour text always reports success.
        out = Color::FromHexString(s);
    }
    else
    {
        static_assert(std::is_same_v<T, Rect>);
        return ParseRectangle(s, out);
    }
    return true;
}

template <class T>
bool FromColor(const Color& c, T& out, int component)
{
    // For a whole colour, bool means "any of r, g, b above zero", which ignores alpha. Text
    // becomes hex, and int or float take the red channel, because ColorComponent falls back to it.
    const bool part = IsComponent(component);
    const float v = ColorComponent(c, component);
    if constexpr (std::is_same_v<T, bool>)
        out = part ? v > 0.0f : (c.r > 0.0f || c.g > 0.0f || c.b > 0.0f);
    else if constexpr (std::is_same_v<T, int>)
        out = RoundToInt(v);
    else if constexpr (std::is_same_v<T, float>)
        out = v;
    else if constexpr (std::is_same_v<T, std::string>)
        out = part ? Poco::NumberFormatter::format(v) : c.ToHexString();
    else if constexpr (std::is_same_v<T, Color>)
        out = c;
    else
        out = Rect(c.r, c.g, c.b, c.a);
    return true;
}

template <class T>
bool FromRect(const Rect& r, T& out, int component)
{
    // For a whole rectangle, bool means "any coordinate non-zero", while a single coordinate
    // counts only when it is positive. Text becomes "x;y;w;h" with truncated ints, so (1.7,2,3,4)
    // gives "1;2;3;4", which ParseRectangle reads back.
    const bool part = IsComponent(component);
    const float v = RectComponent(r, component);
    if constexpr (std::is_same_v<T, bool>)
        out = part ? v > 0.0f : (r.x != 0.0f || r.y != 0.0f || r.w != 0.0f || r.h != 0.0f);
    else if constexpr (std::is_same_v<T, int>)
        out = TruncateToInt(v);
    else if constexpr (std::is_same_v<T, float>)
        out = v;
    else if constexpr (std::is_same_v<T, std::string>)
        out = part ? Poco::NumberFormatter::format(TruncateToInt(v))
                   : Poco::format("%?d;%?d;%?d;%?d", TruncateToInt(r.x), TruncateToInt(r.y), TruncateToInt(r.w), TruncateToInt(r.h));
    else if constexpr (std::is_same_v<T, Color>)
        out = Color(r.x, r.y, r.w, r.h);
    else
        out = r;
    return true;
}

// Three-way order of two scalar payloads; unordered for empty, colour and rectangle payloads.
std::partial_ordering ComparePayloads(BVProperty::Type ta, const Poco::Dynamic::Var& a, BVProperty::Type tb,
                                      const Poco::Dynamic::Var& b)
{
    // An empty payload belongs to a type code outside 0..5 and is never ordered, even against
    // another empty payload.
    if (a.isEmpty() || b.isEmpty())
        return std::partial_ordering::unordered;
    auto number = [](BVProperty::Type t, const Poco::Dynamic::Var& v) -> double
    {
        switch (t)
        {
        case BVProperty::BOOLEAN:
            return v.extract<bool>() ? 1.0 : 0.0;
        case BVProperty::INTEGER:
            return v.extract<int>();
        default:
            return v.extract<float>();
        }
    };
    auto isNumber = [](BVProperty::Type t) { return t == BVProperty::BOOLEAN || t == BVProperty::INTEGER || t == BVProperty::FLOAT; };
    auto isScalar = [&isNumber](BVProperty::Type t) { return isNumber(t) || t == BVProperty::STRING; };
    if (!isScalar(ta) || !isScalar(tb))
        return std::partial_ordering::unordered;
    // Bools count as 0 or 1 here, so true > 0.5f.
    if (isNumber(ta) && isNumber(tb))
        return number(ta, a) <=> number(tb, b);
    // Texts, or a text against a number: by the bytes of their texts.
    return a.convert<std::string>().compare(b.convert<std::string>()) <=> 0;
}

}

// The component matters only for colour and rectangle sources; scalar sources ignore it.
template <class S, class T>
bool ConvertValue(const S& source, T& out, int component)
{
    if constexpr (std::is_same_v<S, bool> || std::is_same_v<S, int> || std::is_same_v<S, float>)
    {
        (void)component;
        return FromNumber(source, out);
    }
    else if constexpr (std::is_same_v<S, std::string>)
    {
        (void)component;
        return FromText(source, out);
    }
    else if constexpr (std::is_same_v<S, Color>)
    {
        return FromColor(source, out, component);
    }
    else
    {
        static_assert(std::is_same_v<S, Rect>);
        return FromRect(source, out, component);
    }
}

// The template is defined only in this file, so all 36 source/target pairs are instantiated here
// for callers that see only the declaration.
#define BV_CONVERT_TO(S)                                                                                               \
    template bool ConvertValue<S, bool>(const S&, bool&, int);                                                         \
    template bool ConvertValue<S, int>(const S&, int&, int);                                                           \
    template bool ConvertValue<S, float>(const S&, float&, int);                                                       \
    template bool ConvertValue<S, std::string>(const S&, std::string&, int);                                           \
    template bool ConvertValue<S, Color>(const S&, Color&, int);                                                       \
    template bool ConvertValue<S, Rect>(const S&, Rect&, int);

BV_CONVERT_TO(bool)
BV_CONVERT_TO(int)
BV_CONVERT_TO(float)
BV_CONVERT_TO(std::string)
BV_CONVERT_TO(Color)
BV_CONVERT_TO(Rect)
#undef BV_CONVERT_TO

BVProperty::BVProperty(Type type) : type(type)
{
    // Colours start opaque black and rectangles start as a default-constructed Rect. Any other
    // code leaves value empty, and Read and Set then return false.
    switch (type)
    {
    case BOOLEAN:
        value = false;
        break;
    case INTEGER:
        value = 0;
        break;
    case FLOAT:
        value = 0.0f;
        break;
    case STRING:
        value = std::string();
        break;
    case COLOR:
        value = Color(0.0f, 0.0f, 0.0f, 1.0f);
        break;
    case RECTANGLE:
        value = Rect();
        break;
    default:
        break;
    }
}

BVProperty::BVProperty(bool v) : type(BOOLEAN), value(v)
{
}

BVProperty::BVProperty(int v) : type(INTEGER), value(v)
{
}

BVProperty::BVProperty(float v) : type(FLOAT), value(v)
{
}

BVProperty::BVProperty(const std::string& v) : type(STRING), value(v)
{
}

BVProperty::BVProperty(const char* v) : BVProperty(std::string(v))
{
}

BVProperty::BVProperty(const z::ColorRGBA& v) : type(COLOR), value(v)
{
}

BVProperty::BVProperty(const z::Rectangle<float>& v) : type(RECTANGLE), value(v)
{
}

template <class T>
void BVProperty::Store(const T& v)
{
    // The const_cast is reached only when the holder already holds a T, so extract cannot fail. A
    // holder of another type is replaced by plain assignment.
    if (value.type() == typeid(T))
        const_cast<T&>(value.extract<T>()) = v;
    else
        value = v;
}

BVProperty& BVProperty::operator=(const BVProperty& other)
{
    // Ranges are copied in every case, including when the payload is then replaced whole.
    if (this == &other)
        return *this;
    floatMin = other.floatMin;
    floatMax = other.floatMax;
    intMin = other.intMin;
    intMax = other.intMax;
    // A change of type, or an empty side, replaces the payload wholesale. The in-place path below
    // needs both holders to hold the same C++ type.
    if (type != other.type || value.isEmpty() || other.value.isEmpty())
    {
        type = other.type;
        value = other.value;
        return *this;
    }
    switch (type)
    {
    case BOOLEAN:
        Store(other.value.extract<bool>());
        break;
    case INTEGER:
        Store(other.value.extract<int>());
        break;
    case FLOAT:
        Store(other.value.extract<float>());
        break;
    case STRING:
        Store(other.value.extract<std::string>());
        break;
    case COLOR:
        Store(other.value.extract<Color>());
        break;
    case RECTANGLE:
        Store(other.value.extract<Rect>());
        break;
    default:
        value = other.value;
        break;
    }
    return *this;
}

BVProperty::Type BVProperty::GetType() const
{
    return type;
}

// A component outside 0..3 of a colour or rectangle gives COLOR or RECTANGLE.
BVProperty::Type BVProperty::GetComponentType(int component) const
{
    if (IsComponent(component))
    {
        if (type == COLOR)
            return FLOAT;
        if (type == RECTANGLE)
            return INTEGER;
    }
    return type;
}

// BOOLEAN and STRING records are never numeric. Colours and rectangles are numeric only through a
// single component.
bool BVProperty::IsNumeric(int component) const
{
    if (type == COLOR || type == RECTANGLE)
        return IsComponent(component);
    return type == INTEGER || type == FLOAT;
}

// A whole colour or rectangle travels as text: hex for colours, "x;y;w;h" for rectangles.
BVProperty::Type BVProperty::GetConversionType(int component) const
{
    if (type == COLOR)
        return IsComponent(component) ? FLOAT : STRING;
    if (type == RECTANGLE)
        return IsComponent(component) ? INTEGER : STRING;
    return type;
}

int BVProperty::GetComponentIndex(const std::string& name)
{
    if (name == "r" || name == "x")
        return 0;
    if (name == "g" || name == "y")
        return 1;
    if (name == "b" || name == "w")
        return 2;
    if (name == "a" || name == "h")
        return 3;
    return -1;
}

template <class T>
bool BVProperty::Read(T& out, int component) const
{
    // The stored type picks the source; out is written only by the converter, so a failed or empty
    // read leaves it as it was.
    switch (type)
    {
    case BOOLEAN:
        return ConvertValue(value.extract<bool>(), out, component);
    case INTEGER:
        return ConvertValue(value.extract<int>(), out, component);
    case FLOAT:
        return ConvertValue(value.extract<float>(), out, component);
    case STRING:
        return ConvertValue(value.extract<std::string>(), out, component);
    case COLOR:
        return ConvertValue(value.extract<Color>(), out, component);
    case RECTANGLE:
        return ConvertValue(value.extract<Rect>(), out, component);
    default:
        return false;
    }
}

bool BVProperty::GetBool(bool& out, int component) const
{
    return Read(out, component);
}

bool BVProperty::GetInt(int& out, int component) const
{
    return Read(out, component);
}

bool BVProperty::GetFloat(float& out, int component) const
{
    return Read(out, component);
}

bool BVProperty::GetString(std::string& out, int component) const
{
    return Read(out, component);
}

bool BVProperty::GetColor(z::ColorRGBA& out, int component) const
{
    return Read(out, component);
}

bool BVProperty::GetRectangle(z::Rectangle<float>& out, int component) const
{
    return Read(out, component);
}

template <class T>
bool BVProperty::Set(const T& v, int component)
{
    switch (type)
    {
    // A conversion that fails and a value equal to the current one both return false and leave the
    // payload alone.
    case BOOLEAN:
    {
        bool b = false;
        if (!ConvertValue(v, b, component) || b == value.extract<bool>())
            return false;
        Store(b);
        return true;
    }
    case INTEGER:
    {
        int n = 0;
        if (!ConvertValue(v, n, component))
            return false;
        // Clamping follows conversion. With the range 0..10, Set(12.6f) rounds to 13 and stores
        // 10.
        n = std::min(intMax, std::max(intMin, n));
        if (n == value.extract<int>())
            return false;
        Store(n);
        return true;
    }
    case FLOAT:
    {
        float x = 0.0f;
        if (!ConvertValue(v, x, component))
            return false;
        // With the default range 0..1, Set(2.0f) stores 1. A NaN input comes out as floatMin,
        // because std::max(floatMin, NaN) returns its first argument.
        x = std::min(floatMax, std::max(floatMin, x));
        if (x == value.extract<float>())
            return false;
        Store(x);
        return true;
    }
    case STRING:
    {
        std::string s;
        if (!ConvertValue(v, s, component) || s == value.extract<std::string>())
            return false;
        Store(s);
        return true;
    }
    case COLOR:
    {
        const Color& current = value.extract<Color>();
        // A whole-colour write is not clamped; only single-channel writes below honour floatMin
        // and floatMax.
        if (!IsComponent(component))
        {
            Color k;
            if (!ConvertValue(v, k, component) || k == current)
                return false;
            Store(k);
            return true;
        }
        float x = 0.0f;
        // The source is read whole (component -1), so Set(0.5f, 3) sets alpha to 0.5. The given
        // component selects the target channel, not a part of the source.
        if (!ConvertValue(v, x, -1))
            return false;
        x = std::min(floatMax, std::max(floatMin, x));
        if (x == ColorComponent(current, component))
            return false;
        // current still refers into the payload, so the copy is made before Store overwrites it in
        // place.
        Color changed = current;
        SetColorComponent(changed, component, x);
        Store(changed);
        return true;
    }
    case RECTANGLE:
    {
        const Rect& current = value.extract<Rect>();
        // As with colours, a whole-rectangle write is not clamped.
        if (!IsComponent(component))
        {
            Rect k;
            if (!ConvertValue(v, k, component) || k == current)
                return false;
            Store(k);
            return true;
        }
        int n = 0;
        if (!ConvertValue(v, n, -1))
            return false;
        n = std::min(intMax, std::max(intMin, n));
        // Equality is judged on the truncated coordinate. If x is 3.7, Set(3, 0) returns false and
        // x keeps its fraction, while Set(4, 0) stores exactly 4.
        if (n == TruncateToInt(RectComponent(current, component)))
            return false;
        Rect changed = current;
        SetRectComponent(changed, component, static_cast<float>(n));
        Store(changed);
        return true;
    }
    default:
        return false;
    }
}

// Set is defined only in this file, so its six payload types are instantiated here.
template bool BVProperty::Set<bool>(const bool&, int);
template bool BVProperty::Set<int>(const int&, int);
template bool BVProperty::Set<float>(const float&, int);
template bool BVProperty::Set<std::string>(const std::string&, int);
template bool BVProperty::Set<Color>(const Color&, int);
template bool BVProperty::Set<Rect>(const Rect&, int);

bool BVProperty::Set(const char* v, int component)
{
    return Set(std::string(v), component);
}

// Enumerations are written as their integer codes through the int path, so they are clamped like
// any integer.
bool BVProperty::Set(z::AlignH::Type v, int component)
{
    return Set(static_cast<int>(v), component);
}

bool BVProperty::Set(z::AlignV::Type v, int component)
{
    return Set(static_cast<int>(v), component);
}

bool BVProperty::Set(z::Orientation::Type v, int component)
{
    return Set(static_cast<int>(v), component);
}

bool BVProperty::Set(BVControlShape::Type v, int component)
{
    return Set(static_cast<int>(v), component);
}

bool BVProperty::Set(BVControlType::Type v, int component)
{
    return Set(static_cast<int>(v), component);
}

bool BVProperty::Set(BVOutlineStyle::Type v, int component)
{
    return Set(static_cast<int>(v), component);
}

bool BVProperty::operator==(const BVProperty& other) const
{
    if (type != other.type)
        return false;
    if (type == COLOR)
        return value.extract<Color>() == other.value.extract<Color>();
    if (type == RECTANGLE)
        return value.extract<Rect>() == other.value.extract<Rect>();
    // The Var compares the texts: 0 and -0 are equal, and so are two NaN floats.
    return value == other.value;
}

bool BVProperty::operator!=(const BVProperty& other) const
{
    return !(*this == other);
}

// ComparePayloads gives unordered for colours, rectangles and empty payloads, and then all four
// operators return false. A number against a text compares texts: INTEGER 10 is less than STRING
// "9".
bool BVProperty::operator<(const BVProperty& other) const
{
    return ComparePayloads(type, value, other.type, other.value) < 0;
}

bool BVProperty::operator<=(const BVProperty& other) const
{
    return ComparePayloads(type, value, other.type, other.value) <= 0;
}

bool BVProperty::operator>(const BVProperty& other) const
{
    return ComparePayloads(type, value, other.type, other.value) > 0;
}

bool BVProperty::operator>=(const BVProperty& other) const
{
    return ComparePayloads(type, value, other.type, other.value) >= 0;
}

const Poco::Dynamic::Var& BVProperty::GetValue() const
{
    return value;
}
