/*
 * Holds the one MIDI instance behind a mutex, built lazily by PdrMIDI::Create, and does the
 * back-end-independent work. The constructor gives all three events the queue RequireAppEventQueue
 * returns and loads closed-port names from the "deviceSetup" option. Vector and all-output sends
 * fan out to the back end's single-message Send. Queries copy the endpoint lists under the mutex,
 * and GetDeviceSetup writes XML of the shape ReadNames reads.
 */
#include "z_MIDI.h"

#include "z_App.h"
#include "z_EventQueue.h"

#include "z_Log.h"
#include "z_PdrMIDI.h"

#include <Poco/AutoPtr.h>
#include <Poco/DOM/DOMParser.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/Node.h>
#include <Poco/DOM/NodeList.h>
#include <Poco/Exception.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>

#include <algorithm>
#include <memory>

namespace z
{

std::unordered_map<std::string, Poco::Dynamic::Var> MIDI::Options;

namespace
{

// The mutex makes concurrent first calls of GetInstance create one back end. The static holder,
// and the instance with it, goes at program exit.
struct InstanceHolder
{
    Poco::Mutex mutex;
    std::unique_ptr<MIDI> instance;
};

InstanceHolder& GetHolder()
{
    static InstanceHolder holder;
    return holder;
}

// This is a linear search. When names repeat, the earliest endpoint wins, and an empty list gives
// null.
MIDIEndpoint* FindByName(const std::vector<MIDIEndpoint*>& list, const std::string& name)
{
    auto it = std::find_if(list.begin(), list.end(), [&name](const MIDIEndpoint* e) { return e->GetName() == name; });
    return it == list.end() ? nullptr : *it;
}

// Direct child elements of that name, their text appended when not empty; adjacent repeats
// collapse into one.
void ReadNames(const Poco::XML::Element* root, const std::string& tag, std::list<std::string>& names)
{
    // Only direct children are read: deeper matching elements and text or comment nodes are
    // skipped.
    for (Poco::XML::Node* child = root->firstChild(); child; child = child->nextSibling())
    {
        if (child->nodeType() != Poco::XML::Node::ELEMENT_NODE || child->nodeName() != tag)
            continue;
        const std::string text = child->innerText();
        if (!text.empty())
            names.push_back(text);
    }
    // unique also covers names added before this call but removes only neighbours: A, A, B, A
    // becomes A, B, A.
    names.unique();
}

// A name inside CDATA; a "]]>" in it is split across two sections so the section cannot end early.
std::string CDATA(const std::string& text)
{
    // For a]]>b this copies a]] and closes the section after it, then restarts at the > to give
    // <![CDATA[a]]]]><![CDATA[>b]]>. Because start sits on that >, the same occurrence is never
    // found again.
    std::string out = "<![CDATA[";
    std::size_t start = 0;
    for (std::size_t end = text.find("]]>"); end != std::string::npos; end = text.find("]]>", start))
    {
        out += text.substr(start, end + 2 - start);
        out += "]]><![CDATA[";
        start = end + 2;
    }
    out += text.substr(start);
    out += "]]>";
    return out;
}

// A line reads \t\t<input active="0"><![CDATA[name]]></input>, and ReadNames ignores the
// attribute.
void WriteLine(std::string& xml, const char* tag, const std::string& name)
{
    xml += "\t\t<";
    xml += tag;
    xml += " active=\"0\">";
    xml += CDATA(name);
    xml += "</";
    xml += tag;
    xml += ">\n";
}

}

MIDI* MIDI::GetInstance()
{
    InstanceHolder& holder = GetHolder();
    Poco::Mutex::ScopedLock lock(holder.mutex);
    if (!holder.instance)
        holder.instance = PdrMIDI::Create();
    return holder.instance.get();
}

MIDI::MIDI()
{
    endpointAddedEvent.SetQueue(RequireAppEventQueue());
    endpointRemovedEvent.SetQueue(RequireAppEventQueue());
    endpointChangedEvent.SetQueue(RequireAppEventQueue());

    auto it = Options.find("deviceSetup");
    if (it == Options.end())
        return;
    // An empty value throws here (Poco::InvalidAccessException): a caller's error.
    const std::string xml = it->second.convert<std::string>();
    if (!xml.empty())
        ReadDeviceSetup(xml);
}

MIDI::~MIDI() = default;

// Parsing completes before either list is touched, so a malformed document leaves both lists
// unchanged and only logs.
void MIDI::ReadDeviceSetup(const std::string& xml)
{
    try
    {
        Poco::XML::DOMParser parser;
        Poco::AutoPtr<Poco::XML::Document> document = parser.parseString(xml);
        const Poco::XML::Element* root = document->documentElement();
        if (!root)
            return;
        ReadNames(root, "input", disabledInputNames);
        ReadNames(root, "output", disabledOutputNames);
    }
    catch (const Poco::Exception& e)
    {
        Poco::Logger& logger = GetFrameworkLogger();
        LogInformation(logger, "MIDI: Failed to parse deviceSetup XML: '%s'", e.message());
    }
}

// These do nothing here: a back end that does not override them creates and destroys no virtual
// ports.
void MIDI::CreateInput(const std::string&)
{
}

void MIDI::DestroyInput(const std::string&)
{
}

void MIDI::CreateOutput(const std::string&)
{
}

void MIDI::DestroyOutput(const std::string&)
{
}

void MIDI::Send(MIDIEndpoint* output, const std::vector<MIDIMessage>& messages)
{
    for (const MIDIMessage& message : messages)
        Send(output, message);
}

// This iterates the copy from GetOutputs, so the mutex is not held while the back end sends.
void MIDI::SendToAll(const MIDIMessage& message)
{
    for (MIDIEndpoint* output : GetOutputs())
        Send(output, message);
}

// The order is message-major: each message reaches every output before the next one goes out.
void MIDI::SendToAll(const std::vector<MIDIMessage>& messages)
{
    for (const MIDIMessage& message : messages)
        SendToAll(message);
}

void MIDI::SendRPN(MIDIEndpoint* output, const MIDIRPNMessage& rpn)
{
    Send(output, rpn.ToMIDIMessages());
}

// Unlike SendToAll, this is output-major: the RPN is converted once, and each output gets all its
// messages before the next output.
void MIDI::SendRPNToAll(const MIDIRPNMessage& rpn)
{
    const std::vector<MIDIMessage> messages = rpn.ToMIDIMessages();
    for (MIDIEndpoint* output : GetOutputs())
        Send(output, messages);
}

std::vector<MIDIEndpoint*> MIDI::GetInputs() const
{
    Poco::Mutex::ScopedLock lock(mutex);
    return inputs;
}

std::vector<MIDIEndpoint*> MIDI::GetOutputs() const
{
    Poco::Mutex::ScopedLock lock(mutex);
    return outputs;
}

MIDIEndpoint* MIDI::GetInput(std::size_t index) const
{
    const std::vector<MIDIEndpoint*> list = GetInputs();
    return index < list.size() ? list[index] : nullptr;
}

MIDIEndpoint* MIDI::GetInput(const std::string& name) const
{
    return FindByName(GetInputs(), name);
}

MIDIEndpoint* MIDI::GetOutput(std::size_t index) const
{
    const std::vector<MIDIEndpoint*> list = GetOutputs();
    return index < list.size() ? list[index] : nullptr;
}

MIDIEndpoint* MIDI::GetOutput(const std::string& name) const
{
    return FindByName(GetOutputs(), name);
}

MIDIEndpoint* MIDI::FindVirtualInput(const std::string& name) const
{
    return FindByName(virtualInputs, name);
}

MIDIEndpoint* MIDI::FindVirtualOutput(const std::string& name) const
{
    return FindByName(virtualOutputs, name);
}

// Every endpoint present now is announced, so an earlier subscriber receives its added events
// again.
void MIDI::AnnounceEndpoints()
{
    for (MIDIEndpoint* input : GetInputs())
        endpointAddedEvent.Notify(this, input);
    for (MIDIEndpoint* output : GetOutputs())
        endpointAddedEvent.Notify(this, output);
}

// The mutex is held for the whole build, so the lists cannot change midway.
std::string MIDI::GetDeviceSetup() const
{
    Poco::Mutex::ScopedLock lock(mutex);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<DEVICESETUP>\n";
    for (const MIDIEndpoint* input : inputs)
    {
        if (!input->IsEnabled())
            WriteLine(xml, "input", input->GetName());
    }
    for (const std::string& name : disabledInputNames)
        WriteLine(xml, "input", name);
    for (const MIDIEndpoint* output : outputs)
    {
        if (!output->IsEnabled())
            WriteLine(xml, "output", output->GetName());
    }
    for (const std::string& name : disabledOutputNames)
        WriteLine(xml, "output", name);
    xml += "</DEVICESETUP>";
    return xml;
}

}
