/*
 * Tests BVDocument: construction defaults and the configured new size, the title, zoom clamping,
 * reading the root's "routing" text into the router's matrix and writing changes back, per-type
 * name counters, change detection against a stored image, resolution of local message targets, and
 * release of closed documents. It also covers Clear, the editor-state setters with their events,
 * handing a picked target to the editor, and grid relayouts. Events are observed through small
 * counting handlers. The fixture's FakeAppServices stands in for the application that controls and
 * documents call into, runs each test with the editor inactive, and clears the document and the
 * size settings afterwards so no test leaks into the next.
 */
#include "BVDocument.h"

#include "BVControl.h"
#include "BVControlDefaults.h"
#include "BVLocalMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "BVScript.h"
#include "FakeAppServices.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <Poco/Exception.h>

#include <set>
#include <string>
#include <vector>

namespace
{

using Node = Poco::AutoPtr<BVControl>;
using Document = Poco::AutoPtr<BVDocument>;
using quorbel::test::LogCapture;

// Counts how often an event fired.
struct DocumentCounter
{
    // Counts every firing; the handler returns false each time.
    bool On(const void*, const z::VoidEventArg&)
    {
        ++count;
        return false;
    }
    void Attach(z::Event<z::VoidEventArg>& event)
    {
        event.AddHandler(z::EventHandler<DocumentCounter, z::VoidEventArg>(this, &DocumentCounter::On));
    }
    int count = 0;
};

struct UndoRecorder
{
    // Records each undo action type in the order it arrives.
    bool On(const void*, const BVUndoAction::Type& action)
    {
        actions.push_back(action);
        return false;
    }
    std::vector<int> actions;
};

// A 50 by 50 red control of the given type and name; the names feed the per-type counters.
Node MakeNamedControl(BVControlType::Type type, const std::string& name)
{
    Node control = new BVControl(type, z::Rectangle<float>(0, 0, 50, 50), z::ColorRGBA(1, 0, 0, 1));
    control->SetName(name);
    return control;
}

class BVDocumentTest : public ::testing::Test
{
protected:
    // First: the controls reach it until they are gone.
    quorbel::test::FakeAppServices services;
    void SetUp() override { services.editorActive = false; }

    // Restores the services' defaults and removes the size settings NewDocument writes, so later
    // documents get the built-in size.
    void TearDown() override
    {
        services.document = nullptr;
        services.editorActive = true;
        services.GetConfig().Remove("editor.document.new.width");
        services.GetConfig().Remove("editor.document.new.height");
    }
};

TEST_F(BVDocumentTest, NewDocument)
{
    // Captures the document logger at debug level; the inner scope destroys the document before
    // the log is read.
    LogCapture log("bv.Document", Poco::Message::PRIO_DEBUG);
    {
        Document document = new BVDocument;
        EXPECT_EQ(document->GetTitle(), "Untitled");
        EXPECT_EQ(document->zoom, 1.0f);
        ASSERT_TRUE(document->root);
        EXPECT_EQ(document->editContainer, document->root);
        EXPECT_EQ(document->root->GetType(), BVControlType::GROUP);
        EXPECT_EQ(document->root->GetName(), "group");
        EXPECT_EQ(document->root->GetFrame(), z::Rectangle<float>(0, 0, 640, 860));
        // A new document starts with 103 name counters.
        EXPECT_EQ(document->nameCounters.size(), 103u);
    }
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"CONSTRUCTOR", "DESTRUCTOR"}));

    services.GetConfig().Set("editor.document.new.width", 4);
    services.GetConfig().Set("editor.document.new.height", 1000);
    // A width of 4 is raised to 10, so no side of a new document falls below 10.
    EXPECT_EQ(Document(new BVDocument)->root->GetFrame(), z::Rectangle<float>(0, 0, 10, 1000));
    services.GetConfig().Set("editor.document.new.width", std::string("300"));
    // The setting is read through the config store, which turns the text "300" into a number.
    EXPECT_EQ(Document(new BVDocument)->root->GetFrame().w, 300.0f) << "the store converts other types";
}

TEST_F(BVDocumentTest, TitleIsTheBaseName)
{
    Document document = new BVDocument;
    const std::pair<const char*, const char*> cases[] = {
        {"/home/a/set.qrbl", "set"}, {"/home/a/set.old.qrbl", "set.old"}, {"/home/a/set", "set"}};
    for (const auto& [path, title] : cases)
    {
        document->path = path;
        EXPECT_EQ(document->GetTitle(), title) << path;
    }
}

TEST_F(BVDocumentTest, ZoomIsClampedAndFiresOnChange)
{
    Document document = new BVDocument;
    DocumentCounter zoom;
    zoom.Attach(document->zoomEvent);
    // Zoom is held to 0.1 through 10, so 20 becomes 10 and 0.01 becomes 0.1.
    document->SetZoom(20);
    EXPECT_EQ(document->zoom, 10.0f);
    document->SetZoom(0.01f);
    EXPECT_FLOAT_EQ(document->zoom, 0.1f);
    document->SetZoom(0.01f);
    document->SetZoom(std::numeric_limits<float>::quiet_NaN());
    // Only the two real changes fire: the second 0.01 leaves the zoom as it is, and NaN is
    // ignored.
    EXPECT_EQ(zoom.count, 2);
}

TEST_F(BVDocumentTest, RoutingTextReadsIntoTheMatrix)
{
    struct Case
    {
        const char* text; // nullptr: no "routing" property
        std::vector<std::uint64_t> rows;
        bool warns;
        // A new router already holds 15 in every row: only a different matrix is written back.
        bool writes;
    };
    // The text is read four bits per row, most significant first. "0111" gives 7, and the
    // 22-character case gives 0, 1, 2, 4 and 8 with its extra "11" ignored. In "100000" the first
    // row gets 8 and the trailing "00" is too short to fill the second row, which keeps 15. An
    // invalid character logs a warning and leaves every row unchanged.
    const Case cases[] = {
        {nullptr, {15, 15, 15, 15, 15}, false, false},
        {"01111111111111111111", {7, 15, 15, 15, 15}, false, true},
        {"0000000100100100100011", {0, 1, 2, 4, 8}, false, true},
        {"100000", {8, 15, 15, 15, 15}, false, true},
        {"1x111111111111111111", {15, 15, 15, 15, 15}, true, false},
    };
    for (const Case& c : cases)
    {
        Document document = new BVDocument;
        if (c.text)
            document->root->SetProperty("routing", std::string(c.text));
        DocumentCounter routing;
        routing.Attach(document->routingEvent);
        LogCapture log("bv.Router");
        document->RebuildRoutes();
        std::vector<std::uint64_t> rows;
        for (int row = 0; row < BVRoutingMatrix::kRows; ++row)
            rows.push_back(document->router.GetRoutingMatrix().GetRow(row));
        const std::string label = c.text ? c.text : "none";
        EXPECT_EQ(rows, c.rows) << label;
        EXPECT_EQ(routing.count, c.writes ? 1 : 0) << label;
        // A write stores exactly 20 characters, one group of four per row; without a write the
        // property keeps its original text.
        EXPECT_EQ(document->root->GetPropertyString("routing", "").size(),
                  c.writes ? 20u : std::string(c.text ? c.text : "").size())
            << label;
        EXPECT_EQ(log.Contains("Invalid routing"), c.warns) << label;
    }

    Document document = new BVDocument;
    document->RebuildRoutes();
    // With no property and an unchanged matrix, the rebuild writes no text at all.
    EXPECT_EQ(document->root->GetPropertyString("routing", ""), "");
    DocumentCounter routing;
    routing.Attach(document->routingEvent);
    document->root->SetProperty("routing", std::string("x"));
    document->SetRouting(document->router.GetRoutingMatrix());
    EXPECT_EQ(routing.count, 0);
    // The matrix is compared, not the text, so even the unreadable "x" is left in place.
    EXPECT_EQ(document->root->GetPropertyString("routing", ""), "x") << "an equal matrix writes nothing";
    BVRoutingMatrix matrix = document->router.GetRoutingMatrix();
    matrix.SetRow(4, 5);
    document->SetRouting(matrix);
    EXPECT_EQ(routing.count, 1);
    // Row 4 set to 5 makes the last group "0101", and the other rows stay "1111".
    EXPECT_EQ(document->root->GetPropertyString("routing", ""), "11111111111111110101");
}

TEST_F(BVDocumentTest, NamesCountPerType)
{
    Document document = new BVDocument;
    for (const char* name : {"fader7", "myfader30", "Fader40", "fader", "fader-3"})
        document->root->AddChild(MakeNamedControl(BVControlType::FADER, name));
    Node group = MakeNamedControl(BVControlType::GROUP, "group1,000");
    group->AddChild(MakeNamedControl(BVControlType::BUTTON, "button2"));
    document->root->AddChild(group);
    document->Initialize();
    // Only names of the form "fader" plus digits count: "myfader30", "Fader40", "fader" and
    // "fader-3" are passed over, so the highest is 7.
    EXPECT_EQ(document->NextControlName(BVControlType::FADER), "fader8");
    // The comma in "group1,000" is skipped when reading the number, which gives 1000, and the next
    // name is group1001.
    EXPECT_EQ(document->NextControlName(BVControlType::GROUP), "group1001");
    // Initialize counts controls nested inside groups too, so "button2" inside the group gives
    // button3.
    EXPECT_EQ(document->NextControlName(BVControlType::BUTTON), "button3");
    // An unknown type 55 is named "box" and counts on its own, apart from BOX, which still starts
    // at box1.
    EXPECT_EQ(document->NextControlName(static_cast<BVControlType::Type>(55)), "box1");
    EXPECT_EQ(document->NextControlName(static_cast<BVControlType::Type>(55)), "box2");
    EXPECT_EQ(document->NextControlName(BVControlType::BOX), "box1");

    document->root->AddChild(MakeNamedControl(BVControlType::FADER, "fader2147483647"));
    document->UpdateNameCounters(document->root);
    // The count stops at the largest int, 2147483647, instead of wrapping past it.
    EXPECT_EQ(document->NextControlName(BVControlType::FADER), "fader2147483647") << "no overflow";
}

TEST_F(BVDocumentTest, ModifiedComparesTheSavedImage)
{
    Document document = new BVDocument;
    Node fader = MakeNamedControl(BVControlType::FADER, "f");
    document->root->AddChild(fader);
    Poco::AutoPtr<BVOSCMessageDesc> osc = new BVOSCMessageDesc;
    for (const char* key : {"x", "touch", "a", "b", "c", "d", "e"})
        osc->triggers[key] = BVTriggerCondition::RISE;
    fader->GetOSCMessages().push_back(osc);
    EXPECT_TRUE(document->IsModified()) << "never stored";
    // Stores an image of the current tree, against which IsModified compares.
    document->StoreSavedState(false);
    EXPECT_FALSE(document->IsModified());

    fader->SetValue("x", 0.7f, BVValueSource::TOUCH);
    // A live value change is not part of the stored image.
    EXPECT_FALSE(document->IsModified()) << "current values do not count";

    // The same triggers entered in another order pack to the same bytes.
    osc->triggers.clear();
    for (const char* key : {"e", "d", "c", "b", "a", "touch", "x"})
        osc->triggers[key] = BVTriggerCondition::RISE;
    // Rehashing changes the bucket order of the triggers but not the packed image.
    osc->triggers.rehash(64);
    EXPECT_FALSE(document->IsModified());

    document->StoreSavedState(true);
    // Storing with true leaves the document reading as modified until the next store with false.
    EXPECT_TRUE(document->IsModified());
    document->StoreSavedState(false);
    fader->SetProperty("tag", std::string("t"));
    EXPECT_TRUE(document->IsModified());
    document->StoreSavedState(false);
    // Unlike the current value, a variable's defaultPull is part of the image.
    fader->GetValueMap().at("x").defaultPull = 5;
    EXPECT_TRUE(document->IsModified());
    document->StoreSavedState(false);
    osc->triggers["x"] = BVTriggerCondition::FALL;
    EXPECT_TRUE(document->IsModified());
    document->StoreSavedState(false);
    document->root->RemoveChild(fader);
    EXPECT_TRUE(document->IsModified());
}

TEST_F(BVDocumentTest, RebuildRoutesResolvesLocalTargets)
{
    Document document = new BVDocument;
    Node source = MakeNamedControl(BVControlType::FADER, "source");
    Node group = MakeNamedControl(BVControlType::GROUP, "group");
    Node target = MakeNamedControl(BVControlType::FADER, "target");
    group->AddChild(target);
    document->root->AddChild(source);
    document->root->AddChild(group);
    Poco::AutoPtr<BVLocalMessageDesc> found = new BVLocalMessageDesc;
    found->dstID = target->GetID();
    Poco::AutoPtr<BVLocalMessageDesc> missing = new BVLocalMessageDesc;
    missing->dstID = "no such control";
    source->GetLocalMessages() = {found, missing};

    // Resolves each local message's dstID to a control, searching nested groups too, and clears
    // dstID whether or not a control was found.
    document->RebuildRoutes();
    EXPECT_EQ(found->GetTarget(), target);
    EXPECT_TRUE(found->dstID.empty());
    EXPECT_FALSE(missing->GetTarget());
    EXPECT_TRUE(missing->dstID.empty());
    // The router adds exactly one valueEvent handler to a control that sends local messages.
    EXPECT_EQ(source->valueEvent.GetHandlerCount(), 1u) << "registered with the router";
}

TEST_F(BVDocumentTest, LocalTargetsKeepNoClosedDocumentAlive)
{
    z::Link<BVControl> rootLink;
    {
        Document document = new BVDocument;
        Node fader = MakeNamedControl(BVControlType::FADER, "f");
        document->root->AddChild(fader);
        // One message targets its own fader and one targets the root, so the targets refer back
        // into the tree that owns them.
        for (BVControl* target : {fader.get(), document->root.get()})
        {
            Poco::AutoPtr<BVLocalMessageDesc> message = new BVLocalMessageDesc;
            message->SetTarget(target);
            fader->GetLocalMessages().push_back(message);
        }
        document->RebuildRoutes();
        rootLink.Set(document->root.get());
        document->Clear();
    }
    // The link is empty once the root is destroyed, which shows that Clear and the end of the
    // scope left nothing holding the tree.
    EXPECT_EQ(rootLink.Get(), nullptr);
}

TEST_F(BVDocumentTest, ScriptsHoldingTheirOwnTreeKeepNoClosedDocumentAlive)
{
    z::Link<BVControl> rootLink;
    z::Link<BVControl> faderLink;
    {
        Document document = new BVDocument;
        Node fader = MakeNamedControl(BVControlType::FADER, "f");
        document->root->AddChild(fader);
        // Counted references from the script's own state to its control and the root.
        fader->GetScriptObject().SetText("keepSelf = self.parent.children.f keepRoot = self.parent");
        fader->GetScriptObject().Recompile(true);
        // -1 is the status of a script that compiled cleanly; otherwise the compiler's message
        // explains the failure.
        ASSERT_EQ(fader->GetScriptObject().GetErrorStatus(), -1) << fader->GetScriptObject().GetErrorMessage();
        rootLink.Set(document->root.get());
        faderLink.Set(fader.get());
    }
    // The script's references to its fader and the root do not keep the closed document's tree
    // alive.
    EXPECT_EQ(rootLink.Get(), nullptr);
    EXPECT_EQ(faderLink.Get(), nullptr);
}

TEST_F(BVDocumentTest, ClearEmptiesEverything)
{
    Document document = new BVDocument;
    document->root->AddChild(MakeNamedControl(BVControlType::FADER, "f"));
    document->selection.AddAll(document->root->GetChildren());
    UndoRecorder undo;
    document->undoManager.AddHandler(z::EventHandler<UndoRecorder, BVUndoAction::Type>(&undo, &UndoRecorder::On));
    DocumentCounter selection;
    selection.Attach(document->selection);
    // A single Clear removes the children, empties the selection, reports one CLEAR undo action
    // and fires the selection event once.
    document->Clear();
    EXPECT_TRUE(document->root->GetChildren().empty());
    EXPECT_TRUE(document->selection.GetControls().empty());
    EXPECT_EQ(undo.actions, (std::vector<int>{BVUndoAction::CLEAR}));
    EXPECT_EQ(selection.count, 1);
}

TEST_F(BVDocumentTest, EditorStateSetters)
{
    Document document = new BVDocument;
    DocumentCounter container, size, color;
    container.Attach(document->containerEvent);
    size.Attach(document->sizeEvent);
    color.Attach(document->colorEvent);
    Node group = MakeNamedControl(BVControlType::GROUP, "g");
    document->root->AddChild(group);

    document->SetEditContainer(group);
    document->SetEditContainer(group);
    EXPECT_EQ(document->editContainer, group);
    document->SetEditContainer(Node());
    EXPECT_EQ(document->editContainer, document->root);
    document->SetEditContainer(Node());
    // The second entry of the same group fires nothing, but each empty container fires even while
    // the root is already entered: 1 + 0 + 1 + 1 makes 3.
    EXPECT_EQ(container.count, 3) << "an empty container while the root is entered still fires";

    // The default size of 640 by 860 changes nothing and fires nothing; 300 by 4 raises the height
    // to 10 and fires once.
    document->SetSize(640, 860);
    document->SetSize(300, 4);
    EXPECT_EQ(document->root->GetFrame(), z::Rectangle<float>(0, 0, 300, 10));
    EXPECT_EQ(size.count, 1);

    document->SetColor(z::ColorRGBA(0, 0, 0, 1));
    document->SetColor(z::ColorRGBA(0, 0, 1, 1));
    EXPECT_EQ(color.count, 1);
    // The colour is stored as hex RGBA, and setting black on a new document fires nothing.
    EXPECT_EQ(document->root->GetPropertyString("color", ""), "0000FFFF");

    Node other = MakeNamedControl(BVControlType::GROUP, "other");
    document->SetRoot(other);
    EXPECT_EQ(document->root, other);
    EXPECT_EQ(document->editContainer, other);
    // A new root also becomes the edit container and fires the container event once; setting the
    // same root again fires nothing.
    EXPECT_EQ(container.count, 4);
    document->SetRoot(other);
    EXPECT_EQ(container.count, 4);
}

TEST_F(BVDocumentTest, TargetPickHandsTheChosenFieldsToTheEditor)
{
    Document document = new BVDocument;
    services.document = document;
    Node owner = MakeNamedControl(BVControlType::BUTTON, "owner");
    Node picked = MakeNamedControl(BVControlType::XY, "picked");
    document->root->AddChild(owner);
    document->root->AddChild(picked);
    Poco::AutoPtr<BVLocalMessageDesc> message = new BVLocalMessageDesc;
    owner->GetLocalMessages().push_back(message);

    document->BeginTargetPick(owner, message);
    EXPECT_TRUE(document->pickPending);
    // Beginning a pick marks it pending and updates the editor panels twice.
    EXPECT_EQ(services.panelUpdates, 2);
    // An empty control cancels the pick, clears the picked control and updates the panels once
    // more.
    document->CompleteTargetPick(Node());
    EXPECT_FALSE(document->pickPending);
    EXPECT_FALSE(document->pickControl);
    EXPECT_TRUE(services.changedMessages.empty()) << "a cancelled pick changes nothing";
    EXPECT_EQ(services.panelUpdates, 3);

    // The editor records the change and selects the owner; the document only hands them over.
    document->BeginTargetPick(owner, message);
    // Completing the pick hands the owner, the message and the new fields to the services, with
    // the target set to the picked control and dstVar set to "x".
    document->CompleteTargetPick(picked);
    EXPECT_FALSE(document->pickPending);
    ASSERT_EQ(services.changedMessages.size(), 1u);
    const quorbel::test::FakeAppServices::MessageChange& change = services.changedMessages.front();
    EXPECT_EQ(change.control, owner);
    EXPECT_EQ(change.message, message);
    EXPECT_EQ(change.fields.GetTarget(), picked);
    EXPECT_EQ(change.fields.dstVar, "x");
    EXPECT_FALSE(message->GetTarget()) << "changed by the editor alone";
    EXPECT_EQ(services.selectedIDs, std::vector<std::string>{owner->GetID()});

    document->pickPending = true;
    document->pickMessage = nullptr;
    // Completing a pending pick with no message throws Poco's NullPointerException.
    EXPECT_THROW(document->CompleteTargetPick(picked), Poco::NullPointerException);
}

// Cells dropped by a layout leave no pointer behind in registries or receive indexes.
TEST_F(BVDocumentTest, GridRelayoutForgetsDroppedCells)
{
    Document document = new BVDocument;
    services.document = document;
    Node grid = CreateControl(BVControlType::GRID);
    document->root->AddChild(grid);
    AddNewControlOSCMessages(grid);
    document->RebuildRoutes();
    // A new grid has four cells, each filed in the OSC tree by its number and registered under the
    // grid's "name" property.
    ASSERT_EQ(grid->GetChildren().size(), 4u);
    EXPECT_EQ(document->router.GetOSCTree().Match("/grid1/4").size(), 1u);
    ASSERT_EQ(grid->GetOSCPropertyRegistry().count("name"), 1u);
    EXPECT_EQ(grid->GetOSCPropertyRegistry().at("name").size(), 4u);

    Node dropped = grid->GetChildren()[3];
    // One column makes UpdateGrid keep two cells, and the dropped cell loses its parent and every
    // valueEvent handler.
    grid->SetProperty("gridX", 1);
    grid->UpdateGrid();
    ASSERT_EQ(grid->GetChildren().size(), 2u);
    EXPECT_EQ(dropped->GetParent(), nullptr);
    EXPECT_EQ(dropped->valueEvent.GetHandlerCount(), 0u) << "neither the grid nor the router listen";

    const std::set<const BVControl*> cells{grid->GetChildren()[0].get(), grid->GetChildren()[1].get()};
    EXPECT_EQ(grid->GetOSCPropertyRegistry().at("name").size(), 2u);
    // Every entry left in the registry belongs to a cell the grid still has.
    for (const auto& entry : grid->GetOSCPropertyRegistry().at("name"))
        EXPECT_TRUE(cells.count(entry.first));
    // The dropped cells' addresses are gone from the tree, and /grid1/2 now matches one of the
    // current cells.
    EXPECT_TRUE(document->router.GetOSCTree().Match("/grid1/4").empty());
    EXPECT_TRUE(document->router.GetOSCTree().Match("/grid1/3").empty());
    ASSERT_EQ(document->router.GetOSCTree().Match("/grid1/2").size(), 1u);
    EXPECT_TRUE(cells.count(document->router.GetOSCTree().Match("/grid1/2")[0].first));

    // Renaming the grid files the new cells again under the new address.
    grid->SetName("pads");
    // A new name files both current cells under /pads, with nothing still needed under the old
    // name.
    EXPECT_EQ(document->router.GetOSCTree().Match("/pads/*").size(), 2u);
}

}
