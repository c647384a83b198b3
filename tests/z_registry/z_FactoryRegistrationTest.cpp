// A program that refers to no view or layout class, so it sees exactly the registrations that
// linking the framework brings in, as a program that builds its views by name does.
#include "z_Factory.h"
#include "z_GUILayout.h"
#include "z_GUIView.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeindex>
#include <vector>

namespace
{

using Names = std::vector<std::string>;

// Vector equality compares element by element, so each list must come back complete, with no
// extras, and in exactly this byte-wise order: "scrollPanel" precedes "scrollbar" because
// uppercase letters sort first.
TEST(Factory, EveryStockViewAndLayoutIsRegisteredWithoutBeingReferenced)
{
    EXPECT_EQ(z::FactoryBase<z::GUIView>::GetRegisteredNames(),
              (Names{"bubbleView",   "button",    "checkBox", "colorChooser", "hyperlink",   "image",
                     "label",        "list",      "menu",     "menubar",      "panelList",   "popup",
                     "scrollPanel",  "scrollbar", "section",  "slider",       "sliderInput", "splitview",
                     "standardIcon", "tabPanel",  "textArea", "textAreaHTML", "textField",   "view"}));
    EXPECT_EQ(z::FactoryBase<z::GUILayout>::GetRegisteredNames(),
              (Names{"grid", "horizontal", "layout", "rows", "stack", "vertical"}));
    // Building "view" by name must yield a usable default object whose frame is the 100 by 10
    // rectangle at the origin.
    Poco::AutoPtr<z::GUIView> plain(z::FactoryBase<z::GUIView>::FindFactory("view")->Create());
    EXPECT_EQ(plain->frame, z::Rectangle<float>(0, 0, 100, 10));
}

TEST(Factory, EachViewFactoryBuildsADetachedViewOfTheClassRegisteredUnderItsName)
{
    for (const std::string& name : z::FactoryBase<z::GUIView>::GetRegisteredNames())
    {
        SCOPED_TRACE(name);
        Poco::AutoPtr<z::GUIView> view(z::FactoryBase<z::GUIView>::FindFactory(name)->Create());
        // ASSERT ends the test at the first null factory result, before the dereferences below.
        ASSERT_NE(view.get(), nullptr);
        // A count of 1 means neither the factory nor a parent kept a reference, so the AutoPtr's
        // release destroys the view.
        EXPECT_EQ(view->GetReferenceCount(), 1);
        EXPECT_EQ(view->parent, nullptr);
        const z::GUIView& made = *view;
        // typeid on a polymorphic reference gives the most-derived class, so this maps the built
        // object back to its name; a class reachable under two names fails for one of them.
        EXPECT_EQ(z::FactoryBase<z::GUIView>::FindName(std::type_index(typeid(made))), name);
    }
    for (const std::string& name : z::FactoryBase<z::GUILayout>::GetRegisteredNames())
    {
        SCOPED_TRACE(name);
        Poco::AutoPtr<z::GUILayout> layout(z::FactoryBase<z::GUILayout>::FindFactory(name)->Create());
        const z::GUILayout& made = *layout;
        EXPECT_EQ(z::FactoryBase<z::GUILayout>::FindName(std::type_index(typeid(made))), name);
    }
}

}
