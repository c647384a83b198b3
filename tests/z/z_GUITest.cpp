/*
 * Drives a z::GUI root through a TestDisplay without a window. Pointer, scroll, key, text and
 * text-edit events are fed through the display's events, and edit commands through
 * HandleEditNotification. The tests then check focus, pointer capture, popups, modals and hover.
 * Probe and Responder views write each callback they receive into the fixture's shared journal as
 * "name:operation". Take hands over and clears what was written, so each expectation lists exactly
 * the calls made since the previous Take. Views are created with one reference and then either
 * added to a parent and released or held through Own, so the root or the test decides their
 * lifetime.
 */
#include "z_GUI.h"

#include "z_Color.h"
#include "z_GUITextResponder.h"
#include "z_Graphics2D.h"
#include "z_NotificationHelper.h"
#include "z_Rectangle.h"

#include "DisplayTestSupport.h"
#include "LogCapture.h"

#include <Poco/AutoPtr.h>
#include <Poco/Exception.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using quorbel::test::TestDisplay;
using z::GUIViewFlag;

// Writes every operation the root calls on it into a shared journal as "name:operation".
class Probe : public z::GUIView
{
public:
    Probe(std::vector<std::string>& journal, const std::string& label, z::Rectangle<float> rect)
        : z::GUIView(rect, z::ColorRGBA(0, 0, 0, 0)), journal(journal)
    {
        name = label;
        // Set so that the root routes pointer events to the probe.
        SetFlag(GUIViewFlag::POINTER, true);
    }

    void OnPointerDown(int id, float, float, int) override { Note("down" + std::to_string(id)); }
    void OnPointerMove(int, float, float, int) override { Note("move"); }
    void OnPointerUp(int, float, float, int) override { Note("up"); }
    void OnPointerCancel(int, float, float, int) override { Note("cancel"); }
    void OnScroll(float, float, float, float) override { Note("scroll"); }
    void OnPointerEnter() override { Note("enter"); }
    void OnPointerLeave() override { Note("leave"); }
    // Only a modal is added without a parent.
    void OnAdded() override
    {
        if (parent == nullptr)
            Note("added");
    }
    void OnRemoved() override { Note("removed"); }
    void OnFocusGained() override { Note("gained"); }
    void OnFocusLost() override { Note("lost"); }
    bool OnKey(const z::Display::KeyEventData& key) override
    {
        Note("key" + std::to_string(key.key));
        // Reports the key as handled, unlike Responder, which reports it unhandled.
        return true;
    }
    // Answers from popupRoot, which one test sets on a lower menu.
    bool IsPopupRoot() override { return popupRoot; }

    bool popupRoot = false;

private:
    void Note(const std::string& what) { journal.push_back(name + ":" + what); }
    std::vector<std::string>& journal;
};

// A text view of the test's own: marked text, Tab wish and the edit commands it received.
class Responder : public z::GUITextResponder
{
public:
    Responder(std::vector<std::string>& journal, const std::string& label, z::Rectangle<float> rect) : journal(journal)
    {
        frame = rect;
        name = label;
        SetFlag(GUIViewFlag::POINTER, true);
        SetFlag(GUIViewFlag::TEXT_INPUT, true);
    }

    void OnTextInput(const std::string& text) override { Note("text " + text); }
    void OnTextEdit(const std::string& text, int cursor, int length) override
    {
        // Keeps the composition so that GetMarkedText reports it, and the root reads that to
        // decide whether anything is left to commit.
        marked = text;
        Note("edit '" + text + "' " + std::to_string(cursor) + " " + std::to_string(length));
    }
    void OnFocusLost() override { Note("lost"); }
    bool OnKey(const z::Display::KeyEventData& key) override
    {
        Note("key" + std::to_string(key.key));
        return false;
    }
    std::string GetMarkedText() const override { return marked; }
    std::string GetSelectedText() const override { return selected; }
    void Delete() override { Note("delete"); }
    void Undo() override { Note("undo"); }
    void Redo() override { Note("redo"); }
    // takesUndo and takesRedo decide whether the root hands undo or redo to this view or reports
    // it unhandled to the application.
    bool TakesUndo() const override { return takesUndo; }
    bool TakesRedo() const override { return takesRedo; }
    void SelectAll() override { Note("selectAll"); }
    // When true, the root delivers Tab to this view as an ordinary key instead of moving the
    // focus.
    bool WantsTab() override { return wantsTab; }
    void CommitText() override { Note("commit"); }

    std::string marked;
    std::string selected;
    bool wantsTab = false;
    bool takesUndo = true;
    bool takesRedo = true;

private:
    void Note(const std::string& what) { journal.push_back(name + ":" + what); }
    std::vector<std::string>& journal;
};

template <class T>
Poco::AutoPtr<T> Own(T* view)
{
    // The returned AutoPtr holds the view's only reference until it leaves scope, unless the root
    // has added its own.
    return Poco::AutoPtr<T>(view); // adopts the creator's reference
}

// A 300 x 200 root on a display without a window; its renderer records into a recording device.
class GUITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = quorbel::test::MakeRecordingDevice("TEST");
        // gui points at the display's own root, which the display owns.
        gui = display.GetGUI();
    }

    // Adds the probe to the root unless a parent is given. The returned pointer stays valid only
    // while that parent holds it.
    Probe* AddProbe(const std::string& label, z::Rectangle<float> rect, z::GUIView* parent = nullptr)
    {
        auto* probe = new Probe(journal, label, rect);
        (parent ? parent : gui)->AddView(probe);
        probe->release();
        return probe;
    }

    Responder* AddResponder(const std::string& label, bool editable = true)
    {
        auto* responder = new Responder(journal, label, {0, 0, 10, 10});
        // A view with editable false is read-only: it is never committed, its marked text does not
        // count, and a cut does not delete from it.
        responder->editable = editable;
        gui->AddView(responder);
        responder->release();
        return responder;
    }

    // Sends one pointer record as the display would. In these tests state 1 is a press, 2 a move
    // and 3 a release, and id picks the pointer whose capture is tracked.
    void Pointer(int state, float x, float y, int id = 0)
    {
        z::Pointer record;
        record.id = id;
        record.x = x;
        record.y = y;
        record.state = state;
        display.pointerEvent.Notify(&display, {record});
    }

    void Key(int key, int action, int modifiers = 0)
    {
        // Sends a key with the given action (2 for press and 0 for release here) and modifiers,
        // stamped at time 0.
        display.keyEvent.Notify(&display, z::Display::KeyEventData{key, action, modifiers, 0.0});
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(journal);
        return taken;
    }

    // Before the display: closing the root at teardown still writes into it.
    std::vector<std::string> journal;
    // Members are destroyed in reverse order, so the display and its root go before the device and
    // the guard.
    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = nullptr;
    TestDisplay display;
    z::GUI* gui = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(GUITest, RootTakesTheDisplaySizeAndFollowsItsOwnFrameNotTheDisplaysResize)
{
    EXPECT_EQ(gui->frame, z::Rectangle<float>(0, 0, 300, 200));
    EXPECT_TRUE(gui->GetFlag(GUIViewFlag::TAB_SCOPE));
    // The viewport matches the root's size in whole pixels.
    EXPECT_EQ(gui->GetGraphics2D()->GetViewport(), z::Rectangle<std::int32_t>(0, 0, 300, 200));

    auto popup = Own(new z::GUIView());
    gui->ShowPopup(popup, nullptr, {0, 0, 0, 0}, 2, false);
    display.OnSize(640, 480); // the application sizes the root, not the root itself
    EXPECT_EQ(gui->frame.w, 300.0f);
    EXPECT_EQ(gui->GetPopups().size(), 1u);

    // SetSize truncates 640.7 x 480.2 to a 640 x 480 viewport, while the frame keeps the
    // fractions. The frame change also closes the popup.
    gui->SetSize(640.7f, 480.2f);
    EXPECT_TRUE(gui->GetPopups().empty());
    EXPECT_EQ(gui->GetGraphics2D()->GetViewport(), z::Rectangle<std::int32_t>(0, 0, 640, 480));

    gui->ShowPopup(popup, nullptr, {0, 0, 0, 0}, 2, false);
    // An orientation change closes open popups as well.
    display.OnOrientation(z::DisplayOrientation::PORTRAIT);
    EXPECT_TRUE(gui->GetPopups().empty());

    // The root keeps its size at every scale; the frame change on the way closes popups.
    Probe* child = AddProbe("child", {10, 10, 20, 20});
    EXPECT_EQ(child->GetGUI(), gui);
    gui->ShowPopup(popup, nullptr, {0, 0, 0, 0}, 2, false);
    // Scale 2 doubles the child's frame, from 10,10,20,20 to 20,20,40,40. The root stays 640.7
    // wide, and the overlay takes the scale.
    gui->SetScale(2.0f);
    EXPECT_EQ(gui->frame.w, 640.7f);
    EXPECT_EQ(child->frame, z::Rectangle<float>(20, 20, 40, 40));
    EXPECT_TRUE(gui->GetPopups().empty());
    EXPECT_EQ(gui->GetOverlay()->scale, 2.0f);
}

TEST_F(GUITest, PressesCaptureTheirViewAndMovesFollowTheCapture)
{
    Probe* plain = AddProbe("plain", {0, 0, 50, 50});
    plain->SetFlag(GUIViewFlag::FOCUSABLE, false);
    Probe* focusable = AddProbe("focusable", {100, 0, 50, 50});

    // A press on a focusable view focuses it; one on a plain view is captured and leaves the focus.
    Pointer(1, 110, 10);
    Pointer(3, 110, 10);
    EXPECT_EQ(gui->GetFocus(), focusable);
    // plain has FOCUSABLE cleared, so its press captures pointer 0 without moving the focus.
    Pointer(1, 10, 10);
    EXPECT_EQ(gui->GetCapture(0), plain);
    EXPECT_EQ(gui->GetFocus(), focusable);
    // The captured pointer reaches its view outside it, also after a modal appeared.
    Pointer(2, 280, 180);
    auto dialog = Own(new Probe(journal, "dialog", {0, 0, 50, 50}));
    gui->ShowModal(dialog, false, true);
    // The release still goes to the captured plain view although the modal now covers input, and
    // it ends the capture.
    Pointer(3, 280, 180);
    EXPECT_EQ(gui->GetCapture(0), nullptr);
    EXPECT_EQ(Take(), (Lines{"focusable:gained", "focusable:down0", "focusable:up", "plain:down0", "plain:move",
                             "dialog:added", "plain:up"}));

    // Uncaptured move or release reaches nobody and clears the focus; so does a press on nothing.
    gui->CloseModal();
    Take();
    // Each pass restores the focus first. Moves and releases at 110,10 then have no capture to
    // follow, and the press at 250,10 hits no view.
    for (const int state : {2, 3, 1})
    {
        SCOPED_TRACE(state);
        gui->SetFocus(focusable);
        Take();
        Pointer(state, state == 1 ? 250 : 110, 10);
        EXPECT_EQ(gui->GetFocus(), nullptr);
        EXPECT_EQ(Take(), (Lines{"focusable:lost"}));
    }
}

TEST_F(GUITest, HiddenRootIgnoresInput)
{
    AddProbe("view", {0, 0, 50, 50});
    gui->SetVisible(false);
    Pointer(1, 10, 10);
    display.scrollEvent.Notify(&display, {10, 10, 0, 1});
    EXPECT_TRUE(Take().empty());
}

TEST_F(GUITest, ThrowingHandlerIsLoggedAndTheCaptureStaysConsistent)
{
    class Thrower : public Probe
    {
    public:
        using Probe::Probe;
        void OnPointerDown(int, float, float, int) override { throw Poco::IllegalStateException("down failed"); }
    };
    auto* view = new Thrower(journal, "thrower", {0, 0, 50, 50});
    gui->AddView(view);
    view->release();
    quorbel::test::LogCapture log("z.GUI");
    // The press first focuses the view, and then its handler throws. The exception is logged under
    // z.GUI, and the capture taken for the press stays until the release.
    Pointer(1, 10, 10);
    EXPECT_TRUE(log.Contains("down failed"));
    EXPECT_EQ(gui->GetCapture(0), view);
    Pointer(3, 10, 10);
    EXPECT_EQ(gui->GetCapture(0), nullptr);
    EXPECT_EQ(Take(), (Lines{"thrower:gained", "thrower:up"}));
}

TEST_F(GUITest, CapturesAndTheModalKeepTheirViewsAlive)
{
    auto* captured = new Probe(journal, "captured", {0, 0, 50, 50});
    gui->AddView(captured);
    captured->release();
    Pointer(1, 10, 10);
    gui->RemoveView(captured); // its owner lets it go while it holds the pointer
    // The release still arrives after removed, because the capture keeps the view alive.
    Pointer(3, 10, 10);
    auto* dialog = new Probe(journal, "dialog", {0, 0, 50, 50});
    auto* queued = new Probe(journal, "queued", {0, 0, 50, 50});
    gui->ShowModal(dialog, false, true);
    gui->ShowModal(queued, false, true);
    // Both modals are released while shown or queued, and the root keeps them alive until each
    // closes. The queued one is added only once the first has closed.
    dialog->release();
    queued->release();
    gui->CloseModal();
    gui->CloseModal();
    EXPECT_EQ(Take(), (Lines{"captured:gained", "captured:down0", "captured:removed", "captured:up", "dialog:added",
                             "dialog:removed", "queued:added", "queued:removed"}));
}

TEST_F(GUITest, PopupsConfinePointersAndCloseOnPressesOutside)
{
    Probe* owner = AddProbe("owner", {0, 0, 100, 30});
    Probe* other = AddProbe("other", {200, 0, 50, 30});
    auto menu = Own(new Probe(journal, "menu", {0, 0, 80, 60}));
    auto button = Own(new Probe(journal, "button", {0, 0, 80, 20}));
    menu->AddView(button);

    // The press that opened the popup loses its capture; moving onto the button presses it.
    Pointer(1, 10, 10);
    gui->ShowPopup(menu, owner, owner->frame, 1, false);
    // Mode 1 places the menu below its anchor, at y = 0 + 30.
    EXPECT_EQ(menu->frame, z::Rectangle<float>(0, 30, 80, 60));
    // A move with the pointer still down enters the button, which is then pressed as if the
    // pointer had gone down on it.
    Pointer(2, 10, 40);
    EXPECT_EQ(gui->GetCapture(0), button.get());
    Pointer(3, 10, 40);
    EXPECT_EQ(Take(), (Lines{"owner:gained", "owner:down0", "menu:cancel", "owner:cancel", "owner:lost",
                             "button:gained", "button:down0", "button:move", "button:up"}));

    // Over the owner, a release leaves the popups open until a press since they opened.
    gui->CloseAllPopups();
    gui->ShowPopup(menu, owner, owner->frame, 1, false);
    Take();
    Pointer(3, 10, 10);
    EXPECT_EQ(gui->GetPopups().size(), 1u);
    // Every pointer record sends the open menu a cancel, and this press then closes and removes
    // it.
    Pointer(1, 10, 10);
    EXPECT_TRUE(gui->GetPopups().empty());
    EXPECT_EQ(Take(), (Lines{"menu:cancel", "menu:cancel", "menu:removed"}));

    // A press anywhere else closes them at once, and the press reaches no view.
    gui->ShowPopup(menu, owner, owner->frame, 1, false);
    // 210,10 lies over other, yet other receives nothing.
    Pointer(1, 210, 10);
    EXPECT_TRUE(gui->GetPopups().empty());
    EXPECT_EQ(gui->GetCapture(0), nullptr);
    (void)other;
}

TEST_F(GUITest, PointerOverALowerMenuClosesThePopupsAboveIt)
{
    auto menu = Own(new Probe(journal, "menu", {0, 0, 80, 60}));
    auto submenu = Own(new Probe(journal, "submenu", {0, 0, 80, 60}));
    menu->popupRoot = true;
    gui->ShowPopup(menu, nullptr, {0, 0, 0, 0}, 2, false);
    // Mode 0 places the submenu beside a zero-width anchor at x 80, next to the menu.
    gui->ShowPopup(submenu, nullptr, {80, 0, 0, 0}, 0, false);
    ASSERT_EQ(submenu->frame.x, 80.0f);
    Take();
    // This state-0 record at 10,10 lies over the lower menu only. The submenu above it closes, the
    // menu stays, and nothing is captured.
    Pointer(0, 10, 10);
    EXPECT_EQ(gui->GetPopups(), (std::vector<z::GUIView*>{menu.get()}));
    EXPECT_EQ(gui->GetCapture(0), nullptr);
    EXPECT_EQ(Take(), (Lines{"submenu:removed"}));
}

TEST_F(GUITest, PopupPlacement)
{
    struct Case
    {
        const char* what;
        int mode;
        z::Rectangle<float> anchor;
        float x, y;
    };
    // Popup 80 x 60 in a 300 x 200 root.
    const Case cases[] = {
        {"below", 1, {10, 10, 50, 20}, 10, 30},
        {"below, exactly fits", 1, {10, 120, 50, 20}, 10, 140},
        {"below near the bottom opens above", 1, {10, 150, 50, 20}, 10, 90},
        {"no room above, more below: clamped up", 1, {10, 40, 50, 120}, 10, 140},
        {"below near the right edge: right edges aligned", 1, {250, 10, 40, 20}, 210, 30},
        {"beside", 0, {10, 10, 50, 20}, 60, 10},
        {"beside near the right edge opens left", 0, {200, 10, 60, 20}, 120, 10},
        {"beside near the bottom: bottoms aligned", 0, {10, 170, 50, 20}, 60, 130},
        {"other mode at the origin", 7, {100, 100, 10, 10}, 0, 0},
    };
    // Traced for the 80 x 60 popup. Below near the bottom, 170 + 60 > 200, so it opens above at
    // 150 - 60 = 90. Near the right edge, 250 + 80 > 300, so its right edge meets the anchor's at
    // 290 - 80 = 210. Beside near the right, 260 + 80 > 300, so it opens left at 200 - 80 = 120.
    // Beside near the bottom, its bottom meets the anchor's at 190 - 60 = 130. With room short on
    // both sides, below is clamped to 200 - 60 = 140.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto popup = Own(new z::GUIView(z::Rectangle<float>(0, 0, 80, 60), z::ColorRGBA()));
        gui->ShowPopup(popup, nullptr, c.anchor, c.mode, false);
        EXPECT_EQ(popup->frame.x, c.x);
        EXPECT_EQ(popup->frame.y, c.y);
        // Closing after each case keeps every placement independent of the earlier popups.
        gui->CloseAllPopups();
    }
}

TEST_F(GUITest, SecondPopupKeepsTheFirstOwnerAndAParentedPopupIsRefused)
{
    Probe* owner = AddProbe("owner", {0, 0, 100, 30});
    Probe* child = AddProbe("child", {0, 100, 10, 10});
    auto first = Own(new Probe(journal, "first", {0, 0, 80, 60}));
    auto second = Own(new Probe(journal, "second", {0, 0, 20, 20}));
    gui->ShowPopup(first, owner, owner->frame, 1, true);
    // The second popup has no owner of its own, and the first popup's owner stays the owner of the
    // whole stack.
    gui->ShowPopup(second, nullptr, {200, 150, 0, 0}, 1, false);
    gui->ShowPopup(second, nullptr, {0, 0, 0, 0}, 1, false); // the newest again: nothing
    EXPECT_EQ(gui->GetPopups().size(), 2u);
    Take();
    Pointer(3, 150, 150); // outside every popup: forwarded to the first owner
    EXPECT_EQ(Take(), (Lines{"second:cancel", "owner:up", "second:removed", "first:removed"}));

    quorbel::test::LogCapture log("z.GUI", 7);
    // child already belongs to the root, so ShowPopup logs and refuses it and leaves it where it
    // was.
    gui->ShowPopup(child, nullptr, {0, 0, 0, 0}, 1, false);
    EXPECT_TRUE(gui->GetPopups().empty());
    EXPECT_EQ(child->parent, gui);
    EXPECT_TRUE(log.Contains("already has a parent"));
}

TEST_F(GUITest, ModalConfinesInputAndQueuesFurtherRequests)
{
    Probe* behind = AddProbe("behind", {0, 0, 300, 200});
    behind->SetFlag(GUIViewFlag::SCROLL, true);
    auto dialog = Own(new Probe(journal, "dialog", {0, 0, 100, 50}));
    dialog->SetFlag(GUIViewFlag::SCROLL, true);
    auto second = Own(new Probe(journal, "second", {0, 0, 100, 50}));
    // dialog closes on presses outside it and on Escape. second closes on Escape only and waits in
    // the queue.
    gui->ShowModal(dialog, true, true);
    gui->ShowModal(second, false, true);
    EXPECT_EQ(gui->GetModalQueueSize(), 1u);
    // Render centres the modal: (300 - 100) / 2 = 100 and (200 - 50) / 2 = 75.
    gui->Render();
    EXPECT_EQ(dialog->frame, z::Rectangle<float>(100, 75, 100, 50));

    display.scrollEvent.Notify(&display, {10, 10, 0, 1});  // behind the modal: nobody
    display.scrollEvent.Notify(&display, {110, 80, 0, 1}); // the modal
    // The press focuses dialog before dialog sees it. The later outside press removes dialog and
    // adds the queued second.
    Pointer(1, 110, 80);
    Pointer(3, 110, 80);
    Pointer(1, 10, 10); // outside: closes it, the next request shows
    EXPECT_EQ(gui->GetModal(), second.get());
    gui->Render();
    Pointer(1, 10, 10); // this one does not close on outside presses
    EXPECT_EQ(gui->GetModal(), second.get());
    EXPECT_EQ(Take(), (Lines{"dialog:added", "dialog:scroll", "dialog:gained", "dialog:down0", "dialog:up",
                             "dialog:lost", "dialog:removed", "second:added"}));
}

TEST_F(GUITest, ModalLargerThanTheRootIsShrunkForDrawingOnly)
{
    auto dialog = Own(new z::GUIView(z::Rectangle<float>(0, 0, 500, 100), z::ColorRGBA()));
    dialog->SetSizeMode({z::GUISizeMode::FIT, z::GUISizeMode::FIT, 0, 0});
    gui->ShowModal(dialog, false, true);
    // Only the laid-out frame is narrowed to the root's 300, centred at y = (200 - 100) / 2 = 50,
    // and the FIT size mode stays as set.
    gui->Render();
    EXPECT_EQ(dialog->frame, z::Rectangle<float>(0, 50, 300, 100));
    EXPECT_EQ(dialog->sizeMode.widthMode, z::GUISizeMode::FIT);
    gui->SetSize(600, 200); // room again: it grows back
    gui->Render();
    // At 600 wide the full 500 fits again, centred at x = (600 - 500) / 2 = 50.
    EXPECT_EQ(dialog->frame, z::Rectangle<float>(50, 50, 500, 100));
    gui->SetSize(300, 200);
    gui->Render();
    gui->CloseModal();
    // Closing restores the unshrunk 500 width.
    EXPECT_EQ(dialog->frame.w, 500.0f);
}

TEST_F(GUITest, FillModalStretchesWithTheRoot)
{
    auto dialog = Own(new z::GUIView(z::Rectangle<float>(0, 0, 100, 51), z::ColorRGBA()));
    dialog->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::DEFAULT, 1, 1});
    gui->ShowModal(dialog, false, true);
    // FILL stretches the width to the root's 400. The height keeps 51 and is centred at (301 - 51)
    // / 2 = 125.
    gui->SetSize(400, 301);
    EXPECT_EQ(dialog->frame, z::Rectangle<float>(0, 125, 400, 51)); // 125.0 from 125.0: halves away
}

TEST_F(GUITest, FocusChangesCallTheViewsOnceAndCommitMarkedText)
{
    Probe* plain = AddProbe("plain", {0, 0, 10, 10});
    plain->SetFlag(GUIViewFlag::FOCUSABLE, false);
    Responder* field = AddResponder("field");
    Responder* readOnly = AddResponder("readOnly", false);

    gui->SetFocus(field);
    gui->SetFocus(plain); // not focusable: ignored
    gui->SetFocus(field); // already: nothing
    // Marked text in an editable focus counts as an open composition.
    field->marked = "ka";
    EXPECT_TRUE(gui->HasMarkedText());
    // Leaving field commits "ka" as text and clears the composition with an empty edit, and only
    // then reports the lost focus.
    gui->SetFocus(readOnly);
    readOnly->marked = "x";
    // readOnly is not editable, so its marked text is neither reported nor committed when it loses
    // the focus.
    EXPECT_FALSE(gui->HasMarkedText());
    gui->ClearFocus();
    EXPECT_EQ(gui->GetFocus(), nullptr);
    // Only field's commit ended the display's text editing; clearing readOnly's focus ended none.
    EXPECT_EQ(display.textEditsEnded, 1);
    EXPECT_EQ(Take(), (Lines{"field:text ka", "field:edit '' 0 0", "field:lost", "readOnly:lost"}));
}

TEST_F(GUITest, CommittingTheFocusedTextEndsTheCompositionAndKeepsTheFocus)
{
    Responder* field = AddResponder("field");
    Responder* readOnly = AddResponder("readOnly", false);

    gui->CommitFocusedText(); // no focus: nothing
    gui->SetFocus(field);
    field->marked = "ka";
    // Commits the marked text, ends the display's text editing once and then calls the view's own
    // CommitText, keeping the focus.
    gui->CommitFocusedText();
    EXPECT_EQ(gui->GetFocus(), field);
    EXPECT_EQ(display.textEditsEnded, 1);
    gui->CommitFocusedText(); // nothing composed any more: only the view's own commit
    gui->SetFocus(readOnly);
    readOnly->marked = "x";
    // The read-only view gets neither a commit nor an end of text editing.
    gui->CommitFocusedText();
    EXPECT_EQ(display.textEditsEnded, 1);
    EXPECT_EQ(Take(), (Lines{"field:text ka", "field:edit '' 0 0", "field:commit", "field:commit", "field:lost"}));
}

TEST_F(GUITest, TextAndKeysReachOnlyTheShownFocus)
{
    auto* panel = new z::GUIView();
    gui->AddView(panel);
    panel->release();
    auto* field = new Responder(journal, "field", {0, 0, 10, 10});
    panel->AddView(field);
    field->release();
    AddProbe("other", {0, 0, 10, 10});

    gui->SetFocus(field);
    // Text is forwarded to the focused view byte for byte.
    display.textEvent.Notify(&display, std::string("\xC3\xA9"));
    display.textEditEvent.Notify(&display, z::Display::TextEditEventData{"k", 1, 0});
    Key(65, 2);
    // Hiding the focused view's parent drops the focus, so the later text reaches nobody.
    panel->SetVisible(false);
    display.textEvent.Notify(&display, std::string("a"));
    EXPECT_EQ(gui->GetFocus(), nullptr);
    EXPECT_EQ(Take(), (Lines{"field:text \xC3\xA9", "field:edit 'k' 1 0", "field:key65", "field:lost"}));
}

TEST_F(GUITest, TabCyclesThroughTheTextViewsOfItsScope)
{
    auto* scope = new z::GUIView();
    scope->SetFlag(GUIViewFlag::TAB_SCOPE, true);
    gui->AddView(scope);
    scope->release();
    std::vector<Responder*> fields;
    for (const char* label : {"a", "b", "c"})
    {
        fields.push_back(new Responder(journal, label, {0, 0, 10, 10}));
        scope->AddView(fields.back());
        fields.back()->release();
    }
    auto* outside = new Responder(journal, "outside", {0, 0, 10, 10});
    gui->AddView(outside);
    outside->release();

    // From b, Tab goes to c and then wraps to a. With modifier 1 it walks back through c, b and a.
    // outside is never visited, since it lies outside the scope.
    gui->SetFocus(fields[1]);
    std::vector<z::GUIView*> visited;
    for (const int modifiers : {0, 0, 1, 1, 1})
    {
        Key(258, 2, modifiers);
        visited.push_back(gui->GetFocus());
    }
    EXPECT_EQ(visited, (std::vector<z::GUIView*>{fields[2], fields[0], fields[2], fields[1], fields[0]}));

    // Alone in its scope Tab is still consumed; a view that wants Tab gets it as a key.
    gui->SetFocus(outside);
    gui->RemoveView(scope);
    Take();
    Key(258, 2);
    EXPECT_EQ(gui->GetFocus(), outside);
    // wantsTab makes the root forward Tab to the view as an ordinary key.
    outside->wantsTab = true;
    Key(258, 2);
    EXPECT_EQ(Take(), (Lines{"outside:key258"}));
}

TEST_F(GUITest, EscapeClosesTheModalOnItsPressOnly)
{
    auto first = Own(new Probe(journal, "first", {0, 0, 100, 50}));
    auto second = Own(new Probe(journal, "second", {0, 0, 100, 50}));
    auto* field = new Responder(journal, "field", {0, 0, 10, 10});
    first->AddView(field);
    field->release();
    gui->ShowModal(first, false, true);
    gui->ShowModal(second, false, false);
    gui->SetFocus(field);
    // The press closes first, whose Escape switch is on, and drops the focus inside it. second
    // then shows from the queue.
    Key(256, 2);
    Key(256, 0); // the release does not close the next one
    EXPECT_EQ(gui->GetModal(), second.get());
    EXPECT_EQ(gui->GetFocus(), nullptr); // keys no longer reach the hidden dialog's field
    gui->SetFocus(second);
    Key(256, 2); // this one's Escape switch is off: the key goes to the focus
    EXPECT_EQ(gui->GetModal(), second.get());
    EXPECT_EQ(Take(),
              (Lines{"first:added", "field:lost", "first:removed", "second:added", "second:gained", "second:key256"}));
}

// Escape backs out one popup per press, newest first, and reaches the modal under them last;
// neither those presses nor their releases close anything more.
TEST_F(GUITest, EscapeClosesTheNewestPopupBeforeTheModalUnderIt)
{
    auto dialog = Own(new Probe(journal, "dialog", {0, 0, 100, 50}));
    auto* field = new Probe(journal, "field", {0, 0, 10, 10});
    dialog->AddView(field);
    field->release();
    gui->ShowModal(dialog, false, true);
    gui->SetFocus(field);
    auto menu = Own(new Probe(journal, "menu", {0, 0, 80, 60}));
    auto submenu = Own(new Probe(journal, "submenu", {0, 0, 80, 60}));
    gui->ShowPopup(menu, dialog, {0, 0, 0, 0}, 2, false);
    gui->ShowPopup(submenu, menu, {0, 0, 0, 0}, 2, false);
    Take();

    // Each press removes the newest popup only, first the submenu and then the menu. The focus
    // inside the dialog survives both.
    Key(256, 2);
    ASSERT_EQ(gui->GetPopups().size(), 1u);
    EXPECT_EQ(gui->GetPopups()[0], menu.get());
    Key(256, 0);
    Key(256, 2);
    EXPECT_TRUE(gui->GetPopups().empty());
    EXPECT_EQ(gui->GetModal(), dialog.get());
    EXPECT_EQ(gui->GetFocus(), field);
    Key(256, 0);
    Key(256, 2);
    EXPECT_EQ(gui->GetModal(), nullptr);
    // The presses that closed something reach no view; a release reaches the focus once no popup
    // above the dialog holds the keyboard.
    EXPECT_EQ(Take(), (Lines{"submenu:removed", "menu:removed", "field:key256", "field:lost", "dialog:removed"}));
}

TEST_F(GUITest, ClosingAPopupDropsTheFocusInsideIt)
{
    auto popup = Own(new Probe(journal, "popup", {0, 0, 80, 60}));
    gui->ShowPopup(popup, nullptr, {0, 0, 0, 0}, 2, false);
    // The press inside the popup focuses it, because a Probe keeps FOCUSABLE unless a test clears
    // it.
    Pointer(1, 10, 10);
    EXPECT_EQ(gui->GetFocus(), popup.get());
    gui->ClosePopup();
    EXPECT_EQ(gui->GetFocus(), nullptr);
}

TEST_F(GUITest, EditCommandsGoToTheFocusedTextView)
{
    z::UndoNotification undo;
    EXPECT_FALSE(gui->HandleEditNotification(&undo)); // no text view: the application undoes
    auto* field = new Responder(journal, "field", {0, 0, 10, 10});
    gui->AddView(field);
    field->release();
    gui->SetFocus(field);
    z::SelectAllNotification selectAll;
    z::ClipboardNotification paste(1, "pasted");
    z::ClipboardNotification cut(2, "");
    z::ConfigNotification other("key");
    EXPECT_TRUE(gui->HandleEditNotification(&undo));
    EXPECT_TRUE(gui->HandleEditNotification(&selectAll));
    // The pasted text reaches the field through OnTextInput.
    EXPECT_TRUE(gui->HandleEditNotification(&paste));
    EXPECT_TRUE(gui->HandleEditNotification(&cut)); // nothing selected: nothing deleted
    field->selected = "sel";
    field->editable = false;
    EXPECT_TRUE(gui->HandleEditNotification(&cut)); // read-only: copied, not deleted
    field->editable = true;
    // With a selection and an editable view, the cut finally deletes.
    EXPECT_TRUE(gui->HandleEditNotification(&cut));
    EXPECT_FALSE(gui->HandleEditNotification(&other));
    // Anything other than an edit command, and null, return false so the application may handle
    // it.
    EXPECT_FALSE(gui->HandleEditNotification(nullptr));
    EXPECT_EQ(Take(), (Lines{"field:undo", "field:selectAll", "field:text pasted", "field:delete"}));
}

// A focus left behind a modal (the canvas clicked before the question came) takes no key, text
// or edit command while the modal is shown, and takes them again once it closes; a field of the
// modal, or of a popup above it, takes them meanwhile.
TEST_F(GUITest, WhileAModalIsShownOnlyItsOwnFocusTakesInput)
{
    auto* behind = new Responder(journal, "behind", {0, 0, 10, 10});
    gui->AddView(behind);
    behind->release();
    auto dialog = Own(new Probe(journal, "dialog", {0, 0, 100, 50}));
    auto* field = new Responder(journal, "field", {0, 0, 10, 10});
    dialog->AddView(field);
    field->release();
    auto popup = Own(new Probe(journal, "popup", {0, 0, 80, 60}));
    auto* popupField = new Responder(journal, "popupField", {0, 0, 10, 10});
    popup->AddView(popupField);
    popupField->release();
    z::UndoNotification undo;
    z::DeleteNotification erase;
    // Runs one round of key press, text, composition, undo and delete. The pair reports whether
    // the undo and the delete were taken.
    const auto input = [&] {
        Key(261, 2);
        display.textEvent.Notify(&display, std::string("a"));
        display.textEditEvent.Notify(&display, z::Display::TextEditEventData{"k", 1, 0});
        const bool undone = gui->HandleEditNotification(&undo);
        return std::make_pair(undone, gui->HandleEditNotification(&erase));
    };

    gui->SetFocus(behind);
    gui->ShowModal(dialog, false, true);
    Take();
    // While the modal is up, the focus left behind it receives nothing, and both commands fall to
    // the application.
    EXPECT_EQ(input(), std::make_pair(false, false));
    Key(258, 2); // Tab moves nothing behind the modal either
    EXPECT_EQ(gui->GetFocus(), behind);
    EXPECT_EQ(Take(), Lines{});

    gui->SetFocus(field);
    EXPECT_EQ(input(), std::make_pair(true, true));
    // Showing the popup sends it a cancel. Moving the focus into it then commits field's pending
    // "k" before field loses the focus.
    gui->ShowPopup(popup, dialog, {0, 0, 0, 0}, 2, false);
    gui->SetFocus(popupField);
    EXPECT_EQ(input(), std::make_pair(true, true));
    // The marked text is committed as the focus moves on.
    EXPECT_EQ(Take(),
              (Lines{"behind:lost", "field:key261", "field:text a", "field:edit 'k' 1 0", "field:undo", "field:delete",
                     "popup:cancel", "field:text k", "field:edit '' 0 0", "field:lost", "popupField:key261",
                     "popupField:text a", "popupField:edit 'k' 1 0", "popupField:undo", "popupField:delete"}));

    gui->CloseModal();
    gui->SetFocus(behind);
    Take();
    // Once the modal has closed, the same view takes all input again.
    EXPECT_EQ(input(), std::make_pair(true, true));
    EXPECT_EQ(Take(), (Lines{"behind:key261", "behind:text a", "behind:edit 'k' 1 0", "behind:undo", "behind:delete"}));
}

// A context menu opened from a focused view holds the keyboard: the view behind it gets no keys,
// text or edit commands until the menu closes, while a focus inside a popup gets them all.
TEST_F(GUITest, WhileAPopupIsOpenOnlyAFocusInsideItTakesInput)
{
    auto* canvas = new Responder(journal, "canvas", {0, 0, 100, 100});
    gui->AddView(canvas);
    canvas->release();
    auto menu = Own(new Probe(journal, "menu", {0, 0, 80, 60}));
    auto panel = Own(new Probe(journal, "panel", {0, 0, 80, 60}));
    auto* panelField = new Responder(journal, "panelField", {0, 0, 10, 10});
    panel->AddView(panelField);
    panelField->release();
    z::DeleteNotification erase;
    // Presses and releases three keys, then sends text and a delete. The result tells whether the
    // delete was taken.
    const auto input = [&] {
        for (int key : {261, 259, 262})
        {
            Key(key, 2);
            Key(key, 0);
        }
        display.textEvent.Notify(&display, std::string("a"));
        return gui->HandleEditNotification(&erase);
    };

    gui->SetFocus(canvas);
    EXPECT_FALSE(gui->HoldsKeyboard());
    // A popup owned by the focused canvas makes the root hold the keyboard.
    gui->ShowPopup(menu, canvas, {0, 0, 0, 0}, 2, false);
    EXPECT_TRUE(gui->HoldsKeyboard());
    Take();
    // Nothing reaches canvas: no keys and no text, and the delete goes unhandled.
    EXPECT_FALSE(input());
    EXPECT_EQ(Take(), Lines{});
    Key(256, 2); // Escape closes the menu and reaches nothing else
    EXPECT_TRUE(gui->GetPopups().empty());
    EXPECT_EQ(gui->GetFocus(), canvas);
    EXPECT_EQ(Take(), (Lines{"menu:removed"}));
    EXPECT_TRUE(input());
    EXPECT_EQ(Take(), (Lines{"canvas:key261", "canvas:key261", "canvas:key259", "canvas:key259", "canvas:key262",
                             "canvas:key262", "canvas:text a", "canvas:delete"}));

    gui->ShowPopup(panel, canvas, {0, 0, 0, 0}, 2, false);
    gui->SetFocus(panelField);
    Take();
    // A focus inside the open popup gets every key, the text and the command.
    EXPECT_TRUE(input());
    EXPECT_EQ(Take(), (Lines{"panelField:key261", "panelField:key261", "panelField:key259", "panelField:key259",
                             "panelField:key262", "panelField:key262", "panelField:text a", "panelField:delete"}));
}

// A focused text view that does not take an undo or redo leaves it to the application.
TEST_F(GUITest, UndoAndRedoThatTheFocusedViewDoesNotTakeGoToTheApplication)
{
    auto* field = new Responder(journal, "field", {0, 0, 10, 10});
    gui->AddView(field);
    field->release();
    gui->SetFocus(field);
    z::UndoNotification undo;
    z::RedoNotification redo;
    field->takesUndo = false;
    // With takesUndo false the undo is left unhandled, while redo still goes to the view. Swapping
    // the flags swaps the results.
    EXPECT_FALSE(gui->HandleEditNotification(&undo));
    EXPECT_TRUE(gui->HandleEditNotification(&redo));
    field->takesUndo = true;
    field->takesRedo = false;
    EXPECT_TRUE(gui->HandleEditNotification(&undo));
    EXPECT_FALSE(gui->HandleEditNotification(&redo));
    EXPECT_EQ(Take(), (Lines{"field:redo", "field:undo"}));
}

TEST_F(GUITest, RenderDrawsWhatTheApplicationQueuedThenTracksHoverWhileFocused)
{
    std::unique_ptr<z::RenderContext> context(device->CreateRenderContext({}));
    auto* recording = static_cast<quorbel::test::RecordingRenderContext*>(context.get());
    // A transparent root background leaves the application's filled rectangle as the only recorded
    // draw.
    gui->backgroundColor = z::ColorRGBA(0, 0, 0, 0);
    Probe* hover = AddProbe("hover", {0, 0, 50, 50});
    hover->SetFlag(GUIViewFlag::HOVER, true);
    gui->GetGraphics2D()->FillRect({0, 0, 10, 10}, z::ColorRGBA(1, 0, 0, 1));
    display.cursorPosition[0] = 10;
    display.cursorPosition[1] = 10;
    gui->Render();
    EXPECT_EQ(recording->draws.size(), 1u);      // the application's rectangle; the probe fills nothing
    EXPECT_EQ(z::GUIView::hoveredView, nullptr); // the window has no input focus

    display.focused = true;
    // Once the display reports focus, Render hit-tests the cursor at 10,10 and makes the HOVER
    // probe the hovered view.
    gui->Render();
    EXPECT_EQ(z::GUIView::hoveredView, hover);
    auto dialog = Own(new Probe(journal, "dialog", {0, 0, 100, 50}));
    dialog->SetFlag(GUIViewFlag::HOVER, true);
    gui->ShowModal(dialog, false, true);
    gui->Render(); // the modal (now at 100, 75) is the only hover target
    EXPECT_EQ(z::GUIView::hoveredView, nullptr);
    display.cursorPosition[0] = 150;
    display.cursorPosition[1] = 100;
    // 150,100 lies inside the centred modal, which spans 100 to 200 by 75 to 125.
    gui->Render();
    EXPECT_EQ(z::GUIView::hoveredView, dialog.get());
    gui->CloseModal();
    EXPECT_EQ(Take(), (Lines{"hover:enter", "dialog:added", "hover:leave", "dialog:enter", "dialog:removed"}));
    // hoveredView is static, so it is reset here to keep the next test from seeing this test's
    // view.
    z::GUIView::hoveredView = nullptr;
}

}
