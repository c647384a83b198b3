#include "z_Factory.h"

#include <gtest/gtest.h>

#include <memory>

// Two kinds of created objects, each with its own registry, as views and layouts have.
namespace
{

struct Shape
{
    virtual ~Shape() = default;
    virtual std::string Kind() const = 0;
};

struct Circle : Shape
{
    std::string Kind() const override { return "circle"; }
};

struct Square : Shape
{
    std::string Kind() const override { return "square"; }
};

struct Tool
{
    virtual ~Tool() = default;
};

struct Hammer : Tool
{
};

// Only the replacement test registers gadgets, so that test leaves the others' tables alone.
struct Gadget
{
    virtual ~Gadget() = default;
};

class circleShapeFactory : public z::FactoryBase<Shape>
{
public:
    circleShapeFactory() : FactoryBase("circle", typeid(Circle)) {}
    Shape* Create() override { return new Circle(); }
};

class squareShapeFactory : public z::FactoryBase<Shape>
{
public:
    squareShapeFactory() : FactoryBase("square", typeid(Square)) {}
    Shape* Create() override { return new Square(); }
};

// A second factory for squares under another name, registered later: the class map now
// names Square after it.
class boxShapeFactory : public z::FactoryBase<Shape>
{
public:
    boxShapeFactory() : FactoryBase("box", typeid(Square)) {}
    Shape* Create() override { return new Square(); }
};

class hammerToolFactory : public z::FactoryBase<Tool>
{
public:
    hammerToolFactory() : FactoryBase("hammer", typeid(Hammer)) {}
    Tool* Create() override { return new Hammer(); }
};

// Registered during static initialisation, before main, like the framework's factories.
circleShapeFactory circleFactory;
squareShapeFactory squareFactory;
boxShapeFactory boxFactory;
hammerToolFactory hammerFactory;

TEST(Factory, StaticRegistrationsFillTheRegistryOfTheirKind)
{
    EXPECT_EQ(z::FactoryBase<Shape>::GetRegisteredNames(), (std::vector<std::string>{"box", "circle", "square"}));
    EXPECT_EQ(z::FactoryBase<Tool>::GetRegisteredNames(), (std::vector<std::string>{"hammer"}));

    EXPECT_EQ(z::FactoryBase<Shape>::FindFactory("circle"), &circleFactory);
    EXPECT_EQ(z::FactoryBase<Tool>::FindFactory("hammer"), &hammerFactory);
    EXPECT_EQ(z::FactoryBase<Shape>::FindFactory("hammer"), nullptr);
    EXPECT_EQ(z::FactoryBase<Shape>::FindFactory("Circle"), nullptr);

    const std::unique_ptr<Shape> shape(z::FactoryBase<Shape>::FindFactory("circle")->Create());
    ASSERT_NE(dynamic_cast<Circle*>(shape.get()), nullptr);
    const std::unique_ptr<Shape> other(z::FactoryBase<Shape>::FindFactory("circle")->Create());
    EXPECT_NE(shape.get(), other.get());
    const std::unique_ptr<Tool> tool(z::FactoryBase<Tool>::FindFactory("hammer")->Create());
    EXPECT_NE(dynamic_cast<Hammer*>(tool.get()), nullptr);
}

TEST(Factory, ClassNamesFollowTheLatestRegistration)
{
    EXPECT_EQ(z::FactoryBase<Shape>::FindName(typeid(Circle)), "circle");
    EXPECT_EQ(z::FactoryBase<Shape>::FindName(typeid(Square)), "box");
    EXPECT_EQ(z::FactoryBase<Tool>::FindName(typeid(Hammer)), "hammer");
    // Each kind keeps its own map; unregistered classes have no name.
    EXPECT_EQ(z::FactoryBase<Tool>::FindName(typeid(Circle)), "");
    EXPECT_EQ(z::FactoryBase<Shape>::FindName(typeid(Hammer)), "");
}

TEST(Factory, ALaterFactoryReplacesTheOneOfTheSameName)
{
    class gadgetFactory : public z::FactoryBase<Gadget>
    {
    public:
        gadgetFactory() : FactoryBase("gadget", typeid(Gadget)) {}
        Gadget* Create() override { return new Gadget(); }
    };
    // Never deleted, like the static factories: the registry keeps pointing at them.
    const auto* first = new gadgetFactory();
    EXPECT_EQ(z::FactoryBase<Gadget>::FindFactory("gadget"), first);
    const auto* second = new gadgetFactory();
    EXPECT_EQ(z::FactoryBase<Gadget>::FindFactory("gadget"), second);
    EXPECT_EQ(z::FactoryBase<Gadget>::GetRegisteredNames(), (std::vector<std::string>{"gadget"}));
    EXPECT_EQ(z::FactoryBase<Gadget>::FindName(typeid(Gadget)), "gadget");
}

}
