/*
 * Checks that a z::Rectangle<float> stored in a Poco::Dynamic::Var keeps its exact type and comes
 * back equal. Conversion to a string and extraction as another Rectangle instantiation both throw
 * BadCastException.
 */
#include "z_Rectangle.h"

#include <Poco/Dynamic/Var.h>
#include <Poco/Exception.h>

#include <gtest/gtest.h>

namespace
{

TEST(Rectangle, TravelsInVarWithoutConversions)
{
    const Poco::Dynamic::Var var = z::Rectangle<float>(1.5f, 2, 30, 40);
    EXPECT_EQ(var.type(), typeid(z::Rectangle<float>));
    const auto& rect = var.extract<z::Rectangle<float>>();
    EXPECT_EQ(rect, z::Rectangle<float>(1.5f, 2, 30, 40));
    EXPECT_FLOAT_EQ(rect.x, 1.5f);
    EXPECT_FLOAT_EQ(rect.h, 40.0f);
    EXPECT_THROW(var.convert<std::string>(), Poco::BadCastException);
    EXPECT_THROW(var.extract<z::Rectangle<int>>(), Poco::BadCastException);
}

}
