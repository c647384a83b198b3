/*
 * Stores five four-bit routing rows and converts them to and from the root's "routing" text, one
 * group of four binary digits per row with row 0 first. Read falls back to every row 15 both when
 * the text is absent and when it holds a digit other than 0 or 1.
 */
#include "BVRoutingMatrix.h"

#include "BVControl.h"

#include "z_Log.h"

#include <Poco/Logger.h>

#include <stdexcept>

namespace
{

const char* const kDefaultRouting = "1111111111111111";

}

BVRoutingMatrix::BVRoutingMatrix()
{
    for (std::bitset<4>& row : rows)
        row = std::bitset<4>(15);
}

unsigned BVRoutingMatrix::GetRow(int row) const
{
    // row must lie in 0 to kRows-1.
    return static_cast<unsigned>(rows[row].to_ulong());
}

void BVRoutingMatrix::SetRow(int row, unsigned bits)
{
    // Only the low four bits are kept, e.g. 28 (11100) becomes 12.
    rows[row] = std::bitset<4>(bits & 15u);
}

bool BVRoutingMatrix::Sends(int row, unsigned target) const
{
    // target is a bit mask, e.g. row 6 (0110) sends OSC (4) but not local (8).
    return (GetRow(row) & target) != 0;
}

std::string BVRoutingMatrix::ToString() const
{
    std::string text;
    for (const std::bitset<4>& row : rows)
        text += row.to_string();
    return text;
}

BVRoutingMatrix BVRoutingMatrix::FromString(const std::string& text)
{
    BVRoutingMatrix matrix;
    std::bitset<4> read[kRows];
    int count = 0;
    // For example, "10100110" fills row 0 with 10 and row 1 with 6, while rows 2 to 4 keep 15.
    for (std::size_t i = 0; count < kRows && 4 * (i + 1) <= text.size(); ++i, ++count)
        read[i] = std::bitset<4>(text, 4 * i, 4);
    for (int i = 0; i < count; ++i)
        matrix.rows[i] = read[i];
    return matrix;
}

BVRoutingMatrix BVRoutingMatrix::Read(const BVControl& root)
{
    std::string text = kDefaultRouting;
    const auto& properties = root.GetProperties();
    const auto it = properties.find("routing");
    if (it != properties.end())
        it->second.GetString(text);
    try
    {
        return FromString(text);
    }
    catch (const std::invalid_argument&)
    {
        z::LogWarning(z::GetLogger("bv.Router"), "Invalid routing '%s'; using the default routing", text);
        return BVRoutingMatrix();
    }
}

bool BVRoutingMatrix::operator==(const BVRoutingMatrix& other) const
{
    for (int i = 0; i < kRows; ++i)
    {
        if (rows[i] != other.rows[i])
            return false;
    }
    return true;
}

bool BVRoutingMatrix::operator!=(const BVRoutingMatrix& other) const
{
    return !(*this == other);
}
