/*
 * Files each receiving (control, description) pair under the keys of the message its control would
 * send, and answers a received message with every matching pair. GetKeys turns a message into up
 * to four integer keys and a level count, which Insert, Match and Visit all share. Insert marks a
 * description as filed by giving it insert keys, and Remove clears them, so a description is filed
 * at most once at a time.
 */
#include "BVMIDITree.h"

#include "BVControl.h"

#include "z_Log.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>
#include <Poco/NumberFormatter.h>

#include <algorithm>

namespace
{

constexpr int AnyKey = -1;
// NOTE_ON and NOTE_OFF share one branch, so a note off finds the note's descriptions.
constexpr int NoteKey = 112;

}

BVMIDITree::BVMIDITree() = default;

void BVMIDITree::Clear()
{
    trie.Clear();
}

// NOTE_ON with channel 1, note 60, velocity 100 gives keys {112, 1, 60, 100} and returns 4.
// PROGRAMCHANGE gives 3, so data2 never selects.
int BVMIDITree::GetKeys(const z::MIDIMessage& message, int keys[4])
{
    const int type = message.type;
    keys[0] = (type == z::MIDIMessageType::NOTE_ON || type == z::MIDIMessageType::NOTE_OFF) ? NoteKey : type;
    keys[1] = message.channel;
    keys[2] = message.data1;
    keys[3] = message.data2;
    switch (type)
    {
    case z::MIDIMessageType::NOTE_OFF:
    case z::MIDIMessageType::NOTE_ON:
    case z::MIDIMessageType::POLYPRESSURE:
    case z::MIDIMessageType::CONTROLCHANGE:
        return 4;
    case z::MIDIMessageType::PROGRAMCHANGE:
    case z::MIDIMessageType::CHANNELPRESSURE:
    case z::MIDIMessageType::PITCHBEND:
    case z::MIDIMessageType::SONGSELECT:
        return 3;
    default:
        return 0;
    }
}

// Throws Poco::NullPointerException on a null description or control.
void BVMIDITree::Insert(const Poco::AutoPtr<BVMIDIMessageDesc>& filed, BVControl* control)
{
    // The local AutoPtr keeps the description referenced for the whole call.
    Poco::AutoPtr<BVMIDIMessageDesc> description(filed);
    if (!description || !control)
        throw Poco::NullPointerException("BVMIDITree::Insert");
    if (!description->insertKeys.empty())
    {
        z::LogDebug(z::GetFrameworkLogger(), "BVMIDITree::Insert: Trying to insert message that has insert path!");
        return;
    }
    int keys[4];
    // The keys come from the message the control would send now, so a control changed afterwards
    // must be removed and inserted again.
    const int levels = GetKeys(control->BuildMIDIMessage(*description), keys);
    if (levels == 0)
        return;
    // The value field varies with every message; everything before it selects.
    keys[levels - 1] = AnyKey;
    description->insertKeys.assign(keys, keys + levels);
    trie.File(description->insertKeys, Entry(control, description));
}

void BVMIDITree::Remove(const Poco::AutoPtr<BVMIDIMessageDesc>& filed, BVControl* /*control*/)
{
    Poco::AutoPtr<BVMIDIMessageDesc> description(filed);
    if (!description)
        throw Poco::NullPointerException("BVMIDITree::Remove");
    if (description->insertKeys.empty())
        return;
    // The keys are copied before clearing, so the description reads as unfiled and a later Insert
    // accepts it again.
    const std::vector<int> keys = description->insertKeys;
    description->insertKeys.clear();
    trie.Unfile(keys, description.get());
}

std::vector<BVMIDITree::Entry> BVMIDITree::Match(const z::MIDIMessage& message) const
{
    std::vector<Entry> result;
    int keys[4];
    const int levels = GetKeys(message, keys);
    Visit(trie.GetRoot(), keys, levels, 0, result);
    return result;
}

// The exact branch is searched recursively, then the loop follows the "any" branch. A missing
// "any" child ends this path without collecting anything at this node.
void BVMIDITree::Visit(const Trie::Node& node, const int keys[4], int levels, int depth, std::vector<Entry>& result)
{
    const Trie::Node* current = &node;
    while (depth < levels)
    {
        auto exact = current->children.find(keys[depth]);
        if (exact != current->children.end())
            Visit(*exact->second, keys, levels, depth + 1, result);
        // An incoming -1 already took the "any" branch above.
        auto any = keys[depth] == AnyKey ? current->children.end() : current->children.find(AnyKey);
        if (any == current->children.end())
            return;
        current = any->second.get();
        ++depth;
    }
    // Entries are gathered only at the node reached after all levels are consumed.
    result.insert(result.end(), current->entries.begin(), current->entries.end());
}

void BVMIDITree::Dump() const
{
    Poco::Logger& logger = z::GetFrameworkLogger();
    z::LogInformation(logger, std::string(40, '='));
    DumpNode(trie.GetRoot(), 1);
    z::LogInformation(logger, std::string(40, '='));
}

void BVMIDITree::DumpNode(const Trie::Node& node, int depth)
{
    Poco::Logger& logger = z::GetFrameworkLogger();
    for (const auto& [key, child] : node.children)
    {
        // Indentation is depth minus one '+', so the root's children print with none.
        z::LogInformation(logger,
                          std::string(static_cast<std::size_t>(depth - 1), '+') + Poco::NumberFormatter::format(key));
        DumpNode(*child, depth + 1);
    }
}

std::vector<BVMIDITree::Entry> BVMIDITree::GetEntries() const
{
    return trie.GetEntries();
}
