/*
 * Tests BVOSCConnectionView rows by setting the row's connection fields and calling Refresh, or by
 * firing the widgets' own events (a text field's changedEvent, a popup's selectionChangedEvent, a
 * button's pressedEvent) in place of user input. The tests check four things: how completeness in
 * each mode drives the frame tint and the collapsed summary, how typed port texts become ports and
 * are written back in normal form, how the expanded lines follow the mode while hidden values are
 * kept, and that expanding toggles only on release. Each test builds a fresh row held by an
 * AutoPtr.
 */
#include "BVOSCConnectionView.h"

#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUILabel.h"
#include "z_GUIPopup.h"
#include "z_GUISection.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITextField.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

namespace
{

bool Shown(const z::GUIView* view)
{
    // A view counts as shown when its VISIBLE flag is set.
    return view->GetFlag(z::GUIViewFlag::VISIBLE);
}

// Types into the field and commits, as Enter does.
void Commit(BVOSCConnectionView& row, z::GUITextField* field, const std::string& text)
{
    field->SetText(text);
    // Firing changedEvent with the field as sender is the commit whose effect the tests check
    // right after each call.
    field->changedEvent.Notify(field, z::VoidEventArg());
}

bool Tinted(const BVOSCConnectionView& row, const z::ColorRGBA& color)
{
    // Compares the section content's background exactly, so the expected colours must carry the
    // same float values the row sets.
    const z::ColorRGBA& c = row.GetSection()->content->backgroundColor;
    return c.r == color.r && c.g == color.g && c.b == color.b && c.a == color.a;
}

// The two frame tints: a slightly green grey and a slightly red grey.
const z::ColorRGBA kGreen(0.30f, 0.34f, 0.30f, 1.0f);
const z::ColorRGBA kRed(0.34f, 0.30f, 0.30f, 1.0f);

} // namespace

TEST(BVOSCConnectionView, CompletenessByModeTintsTheFrameAndShowsTheSummary)
{
    struct Case
    {
        // Mode index, cast to BVOSCConnectionType::Type; a port of -1 means none is set.
        int type;
        std::string host;
        int portIn;
        int portOut;
        bool complete;
    };
    // Completeness by mode, as the cases show. In mode 0 a receive port alone is enough, or a host
    // with a send port. Mode 1 needs a host and a send port, and 0 counts as a send port. Mode 2
    // needs a receive port. Mode 3 is never complete, even with every field set.
    const Case cases[] = {
        {0, "", 8000, -1, true},           {0, "10.0.0.2", -1, 9000, true}, {0, "", -1, 9000, false},
        {0, "10.0.0.2", -1, -1, false},    {1, "", 8000, -1, false},        {1, "host", -1, 0, true},
        {2, "host", -1, 9000, false},      {2, "", 8000, -1, true},         {3, "host", 8000, 9000, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.type << " '" << c.host << "' " << c.portIn << " " << c.portOut);
        // Index 2 gives a row whose checkbox reads "Connection 3", as checked below.
        Poco::AutoPtr<BVOSCConnectionView> row(new BVOSCConnectionView(2));
        row->connection.type = static_cast<BVOSCConnectionType::Type>(c.type);
        row->connection.host = c.host;
        row->connection.portIn = c.portIn;
        row->connection.portOut = c.portOut;
        // Each case is checked switched on and off on the same row, so only the tint may differ
        // between the two passes.
        for (const bool enabled : {true, false})
        {
            row->connection.enabled = enabled;
            // The connection is edited directly, so Refresh is needed before the widgets match it.
            row->Refresh();
            EXPECT_EQ(BVOSCConnectionView::IsComplete(row->connection), c.complete);
            // Only a switched-on complete row is green; a complete row keeps its summary either way.
            EXPECT_TRUE(Tinted(*row, c.complete && enabled ? kGreen : kRed));
            EXPECT_EQ(Shown(row->summaryLine), c.complete);
            EXPECT_EQ(Shown(row->modeLabel), c.complete);
            // The checkbox mirrors the enabled flag.
            EXPECT_EQ(row->checkbox->checked, enabled);
        }
    }
    // A fresh row reads as UDP in its mode label.
    Poco::AutoPtr<BVOSCConnectionView> row(new BVOSCConnectionView(2));
    EXPECT_EQ(row->checkbox->text, "Connection 3");
    // A UDP row with a receive port only shows the receive side.
    row->connection.portIn = 8000;
    row->Refresh();
    EXPECT_EQ(row->modeLabel->GetText(), "UDP");
    EXPECT_TRUE(Shown(row->receiveLabel));
    EXPECT_EQ(row->receiveLabel->GetText(), "8000");
    // With no send port, the send side stays hidden.
    EXPECT_FALSE(Shown(row->sendLabel));
    row->connection.host = "10.0.0.2";
    row->connection.portOut = 9000;
    row->Refresh();
    // The send side joins host and port with " : ".
    EXPECT_EQ(row->sendLabel->GetText(), "10.0.0.2 : 9000");
    EXPECT_TRUE(Shown(row->sendGlyph));
}

TEST(BVOSCConnectionView, PortTextsParseWithSeparatorsAndRefuseWhatNoPortCanBe)
{
    struct Case
    {
        const char* typed;
        int port;
        const char* shown;
    };
    // Commas are dropped and leading zeros and spaces are ignored, so "1,000" gives 1000 and "
    // 9000" gives 9000. A lone "-" gives 0. Negatives, values above 65535, empty text and any
    // other character give -1 and leave the field empty.
    const Case cases[] = {{"007", 7, "7"},       {"1,000", 1000, "1000"}, {"-", 0, "0"},  {"abc", -1, ""},
                          {"", -1, ""},          {"70000", -1, ""},       {"-5", -1, ""}, {"65535", 65535, "65535"},
                          {" 9000", 9000, "9000"}, {"12a", -1, ""}};
    Poco::AutoPtr<BVOSCConnectionView> row(new BVOSCConnectionView(0));
    // The row is expanded and refreshed before the port fields are edited.
    row->expanded = true;
    row->Refresh();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // The same text goes to both port fields, so the send and receive sides are held to the
        // same parsing.
        Commit(*row, row->sendPortField, c.typed);
        EXPECT_EQ(row->connection.portOut, c.port);
        EXPECT_EQ(row->sendPortField->GetText(), c.shown);
        Commit(*row, row->receivePortField, c.typed);
        EXPECT_EQ(row->connection.portIn, c.port);
        EXPECT_EQ(row->receivePortField->GetText(), c.shown);
    }
}

TEST(BVOSCConnectionView, ExpandedLinesFollowTheModeAndHiddenValuesStay)
{
    Poco::AutoPtr<BVOSCConnectionView> row(new BVOSCConnectionView(0));
    // The host is stored verbatim, surrounding spaces included.
    Commit(*row, row->hostField, " host ");
    EXPECT_EQ(row->connection.host, " host ");
    row->connection.portOut = 9000;
    row->expanded = true;
    row->Refresh();
    struct Case
    {
        int type;
        bool host, send, receive, framing;
    };
    // Mode 0 shows host, send and receive; mode 1 shows host, send and framing; mode 2 shows only
    // receive and framing.
    for (const Case c : {Case{0, true, true, true, false}, Case{1, true, true, false, true},
                         Case{2, false, false, true, true}})
    {
        SCOPED_TRACE(c.type);
        row->modePopup->SetSelectedIndex(c.type);
        // Selecting the index and then firing the event is what a user's choice does; the
        // connection type follows the index.
        row->modePopup->selectionChangedEvent.Notify(row->modePopup, z::VoidEventArg());
        EXPECT_EQ(row->connection.type, c.type);
        EXPECT_EQ(Shown(row->hostLine), c.host);
        EXPECT_EQ(Shown(row->sendPortLine), c.send);
        EXPECT_EQ(Shown(row->receivePortLine), c.receive);
        EXPECT_EQ(Shown(row->framingLine), c.framing);
        // Zeroconf needs a receive port.
        EXPECT_FALSE(Shown(row->zeroconfLine));
    }
    // Switching through modes that hide the host and send lines leaves their values in the
    // connection.
    EXPECT_EQ(row->connection.host, " host ");
    EXPECT_EQ(row->connection.portOut, 9000);
    Commit(*row, row->receivePortField, "8000");
    // A valid receive port brings the zeroconf line into view.
    EXPECT_TRUE(Shown(row->zeroconfLine));
    EXPECT_FALSE(Shown(row->customNameField));
    // Preset 2 shows the custom name field; preset 3 hides it again, but the typed name stays in
    // the connection.
    row->zeroconfPopup->SetSelectedIndex(2);
    row->zeroconfPopup->selectionChangedEvent.Notify(row->zeroconfPopup, z::VoidEventArg());
    EXPECT_TRUE(Shown(row->customNameField));
    Commit(*row, row->customNameField, "Stage");
    row->zeroconfPopup->SetSelectedIndex(3);
    row->zeroconfPopup->selectionChangedEvent.Notify(row->zeroconfPopup, z::VoidEventArg());
    EXPECT_FALSE(Shown(row->customNameField));
    EXPECT_EQ(row->connection.zeroconfPreset, 3);
    EXPECT_EQ(row->connection.zeroconfCustom, "Stage");
    // "x" parses to -1, which hides the zeroconf line without resetting the chosen preset.
    Commit(*row, row->receivePortField, "x");
    EXPECT_FALSE(Shown(row->zeroconfLine));
    EXPECT_EQ(row->connection.zeroconfPreset, 3);
}

TEST(BVOSCConnectionView, ExpandTogglesOnTheReleaseOnly)
{
    Poco::AutoPtr<BVOSCConnectionView> row(new BVOSCConnectionView(0));
    EXPECT_FALSE(row->expanded);
    // The expand icon has type 32 while collapsed and 33 while expanded.
    EXPECT_EQ(row->expandIcon->type, 32);
    EXPECT_FALSE(Shown(row->hostLine));
    // The argument true is the press and false the release; only the release toggles.
    row->expandButton->pressedEvent.Notify(row->expandButton, true);
    EXPECT_FALSE(row->expanded);
    row->expandButton->pressedEvent.Notify(row->expandButton, false);
    EXPECT_TRUE(row->expanded);
    EXPECT_EQ(row->expandIcon->type, 33);
    EXPECT_TRUE(Shown(row->hostLine));
    EXPECT_TRUE(Shown(row->modePopup));
    // A second release collapses the row again.
    row->expandButton->pressedEvent.Notify(row->expandButton, false);
    EXPECT_FALSE(row->expanded);
    EXPECT_EQ(row->expandIcon->type, 32);
}
