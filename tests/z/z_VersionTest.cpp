/*
 * Each test fixes one behaviour of z::Version: four unsigned fields printed with dots, lenient
 * parsing from text, ordering field by field from the first, and storage in a Poco Dynamic Var
 * that refuses every conversion.
 */
#include "z_Version.h"

#include <Poco/DateTime.h>
#include <Poco/Dynamic/Var.h>
#include <Poco/Exception.h>

#include <gtest/gtest.h>

namespace
{

TEST(Version, TextForm)
{
    EXPECT_EQ(z::Version().ToString(), "0.0.0.1");
    EXPECT_EQ(z::Version(1, 2, 8, 194).ToString(), "1.2.8.194");
    EXPECT_EQ(z::Version(4294967295u, 0, 10, 0).ToString(), "4294967295.0.10.0");
}

TEST(Version, FromString)
{
    // For example, '2.0' fills the missing parts with 0 and the last with 1, giving 2.0.0.1. In
    // '3.x.5.y' each unreadable part takes its default, giving 3.0.5.1. A fifth part is dropped,
    // and a leading minus makes that part 0.
    const struct
    {
        const char* text;
        z::Version version;
    } cases[] = {
        {"1.2.8.194", {1, 2, 8, 194}},
        {"2.0", {2, 0, 0, 1}},
        {"", {0, 0, 0, 1}},
        {"3.x.5.y", {3, 0, 5, 1}},
        {"1.2.3.4.5", {1, 2, 3, 4}},
        {"-1.2.3.4", {0, 2, 3, 4}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(z::Version::FromString(c.text), c.version);
    }
}

TEST(Version, OrdersFieldByFieldAsUnsigned)
{
    EXPECT_LT(z::Version(1, 9, 9, 9), z::Version(1, 10, 0, 0));
    EXPECT_LT(z::Version(1, 2, 3, 4), z::Version(1, 2, 3, 5));
    // 2147483648 would be negative as a signed 32-bit value, so ordering it above 1 proves the
    // comparison is unsigned.
    EXPECT_LT(z::Version(1, 2, 3, 4), z::Version(2147483648u, 0, 0, 0));
    // The first field decides even when every later field is at its maximum.
    EXPECT_GT(z::Version(2, 0, 0, 0), z::Version(1, 4294967295u, 4294967295u, 4294967295u));
    EXPECT_EQ(z::Version(1, 2, 3, 4), z::Version(1, 2, 3, 4));
}

TEST(Version, VarHoldsItAndConvertsToNothingElse)
{
    const Poco::Dynamic::Var var = z::Version(1, 2, 8, 194);
    EXPECT_EQ(var.type(), typeid(z::Version));
    EXPECT_EQ(var.extract<z::Version>(), z::Version(1, 2, 8, 194));
    // No conversion is offered, not even to string, so a Version in a Var can only be extracted.
    EXPECT_THROW(var.convert<std::string>(), Poco::BadCastException);
    EXPECT_THROW(var.convert<int>(), Poco::BadCastException);
    EXPECT_THROW(var.convert<bool>(), Poco::BadCastException);
    EXPECT_THROW(var.convert<Poco::DateTime>(), Poco::BadCastException);

    const Poco::Dynamic::Var text = std::string("1.2.8.194");
    // A string Var is not parsed into a Version on extract.
    EXPECT_THROW(text.extract<z::Version>(), Poco::BadCastException);
}

}
