/*
 * Tests the push button: construction from theme colours with a caption that fills it, the pressed
 * event across pointer sequences, the hold-state mode, direct SetOn calls and the drawn fill. The
 * fixture places the button inside a parent, so pointer coordinates, given in root space, differ
 * from the button's own frame. Helpers check the whole off and on appearance, and a recorder keeps
 * every pressed notification with its sender.
 */
#include "z_GUIButton.h"

#include "ReleaseView.h"
#include "z_Factory.h"
#include "z_GUILabel.h"
#include "z_GUITheme.h"

#include "GUIWidgetTestSupport.h"

#include <memory>
#include <vector>

namespace
{

// Writes down every notification of a button's pressed event.
class PressRecorder
{
public:
    // The recorder never unsubscribes, so one that goes out of scope while its button can still
    // fire must have its handler removed by hand, as the loop below does.
    explicit PressRecorder(z::GUIButton& button)
    {
        button.pressedEvent.AddHandler(z::EventHandler<PressRecorder, bool>(this, &PressRecorder::OnPressed));
    }

    bool OnPressed(const void* sender, const bool& pressed)
    {
        senders.push_back(sender);
        events.push_back(pressed);
        return false;
    }

    std::vector<const void*> senders;
    std::vector<bool> events;
};

}

// A button at (10, 20, 80, 30) inside a parent at (100, 50): root coordinates of its frame are
// (110, 70) to (190, 100).
class GUIButton : public ::testing::Test
{
protected:
    // After release the parent holds the button's only reference, so the raw pointer stays valid
    // as long as the parent does.
    GUIButton()
    {
        parent.reset(new z::GUIView({100, 50, 400, 300}, {0, 0, 0, 0}));
        button = new z::GUIButton();
        button->SetFrame({10, 20, 80, 30});
        parent->AddView(button);
        button->release();
    }

    // Off means hover colouring on, the off background, and the caption drawn in the button's
    // foreground colour.
    void ExpectOff()
    {
        EXPECT_FALSE(button->IsOn());
        EXPECT_TRUE(button->GetFlag(z::GUIViewFlag::HOVER_COLOR));
        EXPECT_EQ(button->backgroundOff, button->backgroundColor);
        EXPECT_EQ(button->foregroundColor, button->label->foregroundColor);
    }

    // On means hover colouring off and the on colours for both the background and the caption.
    void ExpectOn()
    {
        EXPECT_TRUE(button->IsOn());
        EXPECT_FALSE(button->GetFlag(z::GUIViewFlag::HOVER_COLOR));
        EXPECT_EQ(button->backgroundOn, button->backgroundColor);
        EXPECT_EQ(button->foregroundOn, button->label->foregroundColor);
    }

    std::unique_ptr<z::GUIView, quorbel::test::ReleaseView> parent;
    z::GUIButton* button = nullptr;
};

TEST_F(GUIButton, ConstructionBuildsTheCaptionAndFlags)
{
    z::GUITheme* theme = z::GUITheme::GetInstance();
    EXPECT_EQ(theme->GetColor("button.background.off"), button->backgroundOff);
    EXPECT_EQ(theme->GetColor("button.background.on"), button->backgroundOn);
    EXPECT_EQ(theme->GetColor("button.foreground.on"), button->foregroundOn);
    EXPECT_EQ(theme->GetColor("button.foreground.off"), button->foregroundColor);
    EXPECT_EQ(button->backgroundOff, button->backgroundColor);
    for (const unsigned bit : {z::GUIViewFlag::GLOSS, z::GUIViewFlag::POINTER, z::GUIViewFlag::HOVER,
                               z::GUIViewFlag::HOVER_COLOR, z::GUIViewFlag::VISIBLE, z::GUIViewFlag::ENABLED})
        EXPECT_TRUE(button->GetFlag(bit)) << bit;
    EXPECT_FALSE(button->GetFlag(17));

    ASSERT_EQ(1u, button->children.size());
    EXPECT_EQ(button->label, button->FindView("label"));
    EXPECT_EQ(z::ColorRGBA(0, 0, 0, 0), button->label->backgroundColor);
    EXPECT_EQ((z::GUIAlignment{2, 2}), button->label->textAlignment);
    EXPECT_FALSE(button->label->GetFlag(17));
    // The button's child list holds the caption's only reference.
    EXPECT_EQ(1, button->label->GetReferenceCount());

    // The stack makes the caption fill the button.
    button->UpdateLayout();
    EXPECT_EQ((z::Rectangle<float>(0, 0, 80, 30)), button->label->frame);

    z::FactoryBase<z::GUIView>* factory = z::FactoryBase<z::GUIView>::FindFactory("button");
    ASSERT_NE(nullptr, factory);
    std::unique_ptr<z::GUIView, quorbel::test::ReleaseView> made(factory->Create());
    EXPECT_NE(nullptr, dynamic_cast<z::GUIButton*>(made.get()));
}

TEST_F(GUIButton, PointerSequencesFireTheRightEvents)
{
    struct Step
    {
        char kind; // d down, m move, u up, c cancel
        float x, y;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<bool> events;
    };
    // Points are in root space, where the button spans 110 to 190 across and 70 to 100 down: (190,
    // 100) on the edge still counts as inside, (195, 85) is 5 past the right edge, and (40, 30)
    // would be inside only if read in the parent's space. A cancel fires no release.
    const Case cases[] = {
        {"click", {{'d', 150, 85}, {'u', 150, 85}}, {true, false}},
        {"release on the edge", {{'d', 150, 85}, {'u', 190, 100}}, {true, false}},
        {"release outside", {{'d', 150, 85}, {'u', 195, 85}}, {true}},
        {"release in the parent's space only", {{'d', 150, 85}, {'u', 40, 30}}, {true}},
        {"cancel", {{'d', 150, 85}, {'c', 150, 85}}, {true}},
        {"drag out and back, release inside",
         {{'d', 150, 85}, {'m', 300, 85}, {'m', 150, 85}, {'u', 150, 85}},
         {true, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PressRecorder recorder(*button);
        for (const Step& s : c.steps)
        {
            switch (s.kind)
            {
            case 'd':
                button->OnPointerDown(0, s.x, s.y, 0);
                // Every press shows the on state at once, whatever follows.
                ExpectOn();
                break;
            case 'm':
                button->OnPointerMove(0, s.x, s.y, 0);
                break;
            case 'u':
                button->OnPointerUp(0, s.x, s.y, 0);
                break;
            default:
                button->OnPointerCancel(0, s.x, s.y, 0);
                break;
            }
        }
        // A release inside fires false; a release outside or a cancel adds nothing after the
        // press's true, yet every sequence ends in the off state.
        EXPECT_EQ(c.events, recorder.events);
        for (const void* sender : recorder.senders)
            EXPECT_EQ(button, sender);
        ExpectOff();
        // Removes the handler before this case's recorder goes out of scope, because the next case
        // presses the same button.
        button->pressedEvent.RemoveHandler(z::EventHandler<PressRecorder, bool>(&recorder, &PressRecorder::OnPressed));
    }
}

TEST_F(GUIButton, DraggingShowsWhetherTheReleaseWouldClick)
{
    PressRecorder recorder(*button);
    button->OnPointerDown(0, 150, 85, 0);
    // y 101 is one past the bottom edge, so the held button shows off; back at the top-left corner
    // (110, 70) it shows on again.
    button->OnPointerMove(0, 150, 101, 0);
    ExpectOff();
    button->OnPointerMove(0, 110, 70, 0);
    ExpectOn();
    EXPECT_EQ(std::vector<bool>{true}, recorder.events) << "drags fire nothing";
}

TEST_F(GUIButton, HoldStateFiresButNeverRecolours)
{
    PressRecorder recorder(*button);
    // With holdState set, press and release still fire, but the appearance stays as SetOn last
    // left it, even across a drag out and back.
    button->holdState = true;
    button->OnPointerDown(0, 150, 85, 0);
    ExpectOff();
    button->OnPointerMove(0, 300, 85, 0);
    button->OnPointerUp(0, 150, 85, 0);
    ExpectOff();
    EXPECT_EQ((std::vector<bool>{true, false}), recorder.events);

    button->SetOn(true);
    ExpectOn();
    // Press, cancel and release leave a button that was set on still on.
    button->OnPointerDown(0, 150, 85, 0);
    button->OnPointerCancel(0, 150, 85, 0);
    button->OnPointerUp(0, 150, 85, 0);
    ExpectOn();
}

TEST_F(GUIButton, SetOnAndUpdateColorsFireNothing)
{
    PressRecorder recorder(*button);
    button->SetOn(true);
    ExpectOn();
    // Overwriting the background shows whether the next SetOn recolours.
    button->backgroundColor = {0, 0, 1, 1};
    button->SetOn(true);
    EXPECT_EQ(z::ColorRGBA(0, 0, 1, 1), button->backgroundColor) << "the same state again changes nothing";
    button->SetOn(false);
    ExpectOff();
    EXPECT_TRUE(recorder.events.empty());

    // A new off foreground reaches the caption only while off.
    const z::ColorRGBA green(0, 1, 0, 1);
    button->foregroundColor = green;
    button->SetOn(true);
    // UpdateColors while on keeps the caption's on colour; the new off foreground shows only once
    // the button is off.
    button->UpdateColors();
    EXPECT_EQ(button->foregroundOn, button->label->foregroundColor);
    button->SetOn(false);
    EXPECT_EQ(green, button->label->foregroundColor);
}

// The fill under the caption shows the state's background, over it the gloss.
TEST_F(GUIButton, DrawnBackgroundFollowsTheState)
{
    quorbel::test::GUIDrawing drawing;
    button->label->SetText("OK");
    // Samples the fill 2 pixels in from the button's top-left corner in root space and packs the
    // first hit's colour bytes as RGBA into one 32-bit value, or returns 0 when nothing was drawn
    // there.
    const auto fillAtCentre = [&] {
        drawing.g->Reset();
        const quorbel::test::DrawnTriangles drawn = drawing.Record([&] { parent->Draw(*drawing.g); });
        const std::vector<quorbel::test::DrawnTriangles::Hit> hits = drawn.HitsAt({112, 72});
        EXPECT_FALSE(hits.empty());
        return hits.empty() ? std::uint32_t(0)
                            : std::uint32_t(hits[0].r) << 24 | hits[0].g << 16 | hits[0].b << 8 | hits[0].a;
    };
    const std::uint32_t off = fillAtCentre();
    EXPECT_EQ(0x1A1A1AFFu, off); // 0.1 grey
    button->OnPointerDown(0, 150, 85, 0);
    // While pressed, the fill changes to the on background.
    EXPECT_EQ(0xCCCCCCFFu, fillAtCentre()); // 0.8 grey
    button->OnPointerUp(0, 150, 85, 0);
    EXPECT_EQ(off, fillAtCentre());
}
