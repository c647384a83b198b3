/*
 * Builds documents for the document tests and inspects them. RecordingDialogs stands in for the
 * loader's dialogs while it lives. NewControl gives every control the same rectangle and colour,
 * so controls differ only by type and ID. PackedImage turns a document's packed image into a
 * string tests can compare. MakeRichDocument and MakeDeepDocument assemble control trees and call
 * RebuildRoutes last, so targets are resolved before a test reads them. DepthOf follows first
 * children only, which matches the single chain MakeDeepDocument builds.
 */
#pragma once
#include "BVControl.h"
#include "BVDocument.h"
#include "BVDocumentLoader.h"
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"

#include "z_MIDIMessage.h"

#include <Poco/AutoPtr.h>

#include <msgpack.hpp>

#include <string>
#include <vector>

// Builders and checks shared by the document file, loader and packed form tests.
namespace quorbel::test
{

// Records the loader's messages instead of showing them; installed for the object's life.
class RecordingDialogs : public BVDocumentLoader::Dialogs
{
public:
    // Setting the loader's dialogs here and null in the destructor means a second instance nested
    // inside the first leaves the loader with none once it ends, since no earlier dialogs are
    // restored.
    RecordingDialogs() { BVDocumentLoader::Instance()->SetDialogs(this); }
    ~RecordingDialogs() override { BVDocumentLoader::Instance()->SetDialogs(nullptr); }
    // Copying is deleted because each copy's destructor would unregister the dialogs again.
    RecordingDialogs(const RecordingDialogs&) = delete;
    RecordingDialogs& operator=(const RecordingDialogs&) = delete;

    // Each call appends, so a test can check both how many messages the loader reported and their
    // text.
    void ShowNewerVersionWarning(const std::string& text) override { warnings.push_back(text); }
    void ShowSaveError(const std::string& text) override { errors.push_back(text); }

    std::vector<std::string> warnings;
    std::vector<std::string> errors;
};

// An empty ID is passed to the control as it is.
inline Poco::AutoPtr<BVControl> NewControl(BVControlType::Type type, const std::string& ID = std::string())
{
    return Poco::AutoPtr<BVControl>(new BVControl(type, z::Rectangle<float>(10.0f, 20.0f, 100.0f, 50.0f),
                                                  z::ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f), ID));
}

// The buffer starts at 8192 bytes and grows as needed. The explicit length keeps any zero bytes in
// the packed image, so two images can be compared with ==.
inline std::string PackedImage(const BVDocument& document)
{
    msgpack::sbuffer buffer(8192);
    document.PackImage(buffer, true, false);
    return std::string(buffer.data(), buffer.size());
}

// A document with every control type, every property type, every message kind, a script and
// texts outside ASCII; the first child is a FADER named "fader ünï 日本".
inline Poco::AutoPtr<BVDocument> MakeRichDocument()
{
    // A new document already has a root control; this code renames and fills it rather than
    // replacing it.
    Poco::AutoPtr<BVDocument> document(new BVDocument);
    BVControl& root = *document->root;
    root.SetName("root");
    root.SetProperty("routing", std::string("11110000111100001111"));

    // Only the fader and the button get fixed IDs, so tests can find them; every other control
    // gets whatever an empty ID gives it.
    Poco::AutoPtr<BVControl> fader = NewControl(BVControlType::FADER, "11111111-2222-3333-4444-555555555555");
    fader->SetName("fader ünï 日本");
    // One custom property of each value type. Values such as 0.333333f and rectangle parts far
    // apart in magnitude make a round trip that loses float precision show.
    fader->SetProperty("custom.bool", true);
    fader->SetProperty("custom.int", -42);
    fader->SetProperty("custom.float", 0.333333f);
    fader->SetProperty("custom.color", z::ColorRGBA(1.0f, 0.5f, 0.25f, 0.125f));
    fader->SetProperty("custom.rect", z::Rectangle<float>(1.5f, 2.0f, 1000000.0f, 0.1f));
    fader->SetProperty("script", std::string("-- größe\nfunction init() end\n"));
    // at("x") needs the fader's value map to already hold a value named x.
    BVValue& x = fader->GetValueMap().at("x");
    x.locked = true;
    x.lockedDefaultCurrent = true;
    x.defaultPull = 40;
    x.defaultValue.Set(0.75f);

    // Two triggers with different conditions, a connection pattern and a value mapping at index 2
    // give the MIDI writer a message that uses every field.
    Poco::AutoPtr<BVMIDIMessageDesc> note(new BVMIDIMessageDesc(z::MIDIMessageType::NOTE_ON));
    note->feedback = true;
    note->connections = BVConnectionBits<5>::FromString("10001");
    note->triggers["x"] = BVTriggerCondition::RISE;
    note->triggers["touch"] = BVTriggerCondition::FALL;
    note->message = z::MIDIMessage(3, z::MIDIMessageType::NOTE_ON, 60, 100);
    note->values[2] = BVMIDIValue{BVMessagePartial::VALUE, "x", 0, 0xFFFFFFFFu};
    fader->GetMIDIMessages().push_back(note);
    // Built from hex text, so a variable-length sysex message appears beside the fixed-length
    // note.
    Poco::AutoPtr<BVMIDIMessageDesc> sysex(new BVMIDIMessageDesc(z::MIDIMessageType::SYSTEMEXCLUSIVE));
    sysex->message = z::MIDIMessage::FromHexString("F0 7E 01 F7");
    fader->GetMIDIMessages().push_back(sysex);

    // The path mixes a constant with non-ASCII text and a property, and the arguments mix a value
    // with an index, so each of these partial kinds is written.
    Poco::AutoPtr<BVOSCMessageDesc> osc(new BVOSCMessageDesc);
    osc->send = false;
    osc->connections = BVConnectionBits<5>::FromString("00001");
    osc->triggers["x"] = BVTriggerCondition::ANY;
    osc->path = {BVMessagePartial{BVMessagePartial::CONSTANT, "/fäder/", BVProperty::STRING, 0.0f, 1.0f},
                 BVMessagePartial{BVMessagePartial::PROPERTY, "name", BVProperty::STRING, 0.0f, 1.0f}};
    osc->arguments = {BVMessagePartial{BVMessagePartial::VALUE, "x", BVProperty::FLOAT, -1.0f, 1.0f},
                      BVMessagePartial{BVMessagePartial::INDEX, "", BVProperty::INTEGER, 0.0f, 127.0f}};
    fader->GetOSCMessages().push_back(osc);

    Poco::AutoPtr<BVControl> button = NewControl(BVControlType::BUTTON, "aaaaaaaa-0000-0000-0000-000000000001");
    // The local message targets the button before either control is in the tree; the RebuildRoutes
    // call at the end resolves it as a loaded document would be.
    Poco::AutoPtr<BVLocalMessageDesc> local(new BVLocalMessageDesc);
    local->triggers["x"] = BVTriggerCondition::FALL;
    local->source = BVMessagePartial{BVMessagePartial::VALUE, "x", BVProperty::FLOAT, 0.0f, 2.0f};
    local->dstType = BVMessagePartial::PROPERTY;
    local->dstVar = "color.r";
    local->SetTarget(button.get());
    fader->GetLocalMessages().push_back(local);

    Poco::AutoPtr<BVGamePadMessageDesc> pad(new BVGamePadMessageDesc);
    pad->connections = BVConnectionBits<4>::FromString("0110");
    pad->input = z::GamePadInput::STICK_RIGHT_Y;
    pad->conversion = BVProperty::INTEGER;
    pad->scaleMin = -5.0f;
    pad->scaleMax = 5.0f;
    pad->targetType = BVMessagePartial::PROPERTY;
    pad->targetVar = "frame.x";
    fader->GetGamePadMessages().push_back(pad);

    // The fader must be added first so that it is the first child.
    root.AddChild(fader);
    root.AddChild(button);
    // One plain control of each remaining leaf type, each with an empty ID.
    for (BVControlType::Type type : {BVControlType::BOX, BVControlType::LABEL, BVControlType::TEXT,
                                     BVControlType::XY, BVControlType::RADIAL, BVControlType::ENCODER,
                                     BVControlType::RADAR, BVControlType::RADIO})
        root.AddChild(NewControl(type));

    // The containers hold children: a group with a fader and a pager with two groups.
    Poco::AutoPtr<BVControl> group = NewControl(BVControlType::GROUP);
    group->AddChild(NewControl(BVControlType::FADER));
    root.AddChild(group);
    Poco::AutoPtr<BVControl> pager = NewControl(BVControlType::PAGER);
    pager->AddChild(NewControl(BVControlType::GROUP));
    pager->AddChild(NewControl(BVControlType::GROUP));
    root.AddChild(pager);
    Poco::AutoPtr<BVControl> grid = NewControl(BVControlType::GRID);
    grid->SetProperty("gridX", 2);
    grid->SetProperty("gridY", 2);
    // UpdateGrid runs after gridX and gridY are set, so the grid is built from them before it
    // joins the tree.
    grid->UpdateGrid();
    root.AddChild(grid);
    // Laid out and resolved as a loaded document is.
    document->RebuildRoutes();
    return document;
}

// A document whose controls nest levels deep, the root being level 1: groups named after their
// level down to a fader, which the group of level 2 targets with a local message.
inline Poco::AutoPtr<BVDocument> MakeDeepDocument(int levels)
{
    Poco::AutoPtr<BVDocument> document(new BVDocument);
    document->root->SetName("deep");
    Poco::AutoPtr<BVControl> deepest = NewControl(BVControlType::FADER);
    // The bottom fader carries a control-change message, so the deepest level also has something
    // to pack.
    deepest->GetMIDIMessages().push_back(new BVMIDIMessageDesc(z::MIDIMessageType::CONTROLCHANGE));
    // From the bottom up: each group gets its child before it has a parent, as the readers do.
    Poco::AutoPtr<BVControl> below = deepest;
    // Example: levels 4 runs the loop for level 3 and then level 2, giving root (1), group "2"
    // (2), group "3" (3) and fader (4), and DepthOf returns 4. With levels 2 or less the loop
    // makes no group, the fader sits directly under the root, and the depth is 2.
    for (int level = levels - 1; level >= 2; --level)
    {
        Poco::AutoPtr<BVControl> group = NewControl(BVControlType::GROUP);
        group->SetName(std::to_string(level));
        group->AddChild(below);
        below = group;
    }
    // The message goes on the level 2 group, or on the fader itself when no group was made. Its
    // target is the bottom fader, so message and target lie the full depth apart.
    Poco::AutoPtr<BVLocalMessageDesc> local(new BVLocalMessageDesc);
    local->SetTarget(deepest.get());
    below->GetLocalMessages().push_back(local);
    document->root->AddChild(below);
    document->RebuildRoutes();
    return document;
}

// How many levels the document's controls nest, the root being level 1.
inline int DepthOf(const BVDocument& document)
{
    int levels = 1;
    // Only the first child of each control is followed, so a wider tree reports the depth of its
    // first branch alone.
    for (const BVControl* control = document.root.get(); !control->GetChildren().empty(); ++levels)
        control = control->GetChildren().front().get();
    return levels;
}

}

#include "PythonRun.h"
#include "TemporaryDirectory.h"
