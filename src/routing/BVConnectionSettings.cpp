/*
 * Reads and writes the four connection lists as Poco property files: one generic Load and Save
 * pair does the file work, and a per-type lambda maps each record's fields to and from keys. Load
 * builds exactly count records, each starting from the record type's own defaults and taking a
 * field only when its key is present, then assigns the whole list at once. Save writes every
 * record the list holds into a fresh configuration, so keys of records no longer present are not
 * carried over. Enumerations and a bridge's connection bits are stored as text through the paired
 * ToString and FromString helpers below.
 */
#include "BVConnectionSettings.h"

#include "z_File.h"

#include <Poco/AutoPtr.h>
#include <Poco/NumberFormatter.h>
#include <Poco/String.h>
#include <Poco/Util/PropertyFileConfiguration.h>

#include <sstream>

// Bare file names; BVConnections::LoadSettings and SaveSettings join them with the application's
// configuration folder.
const char* const BVConnectionSettings::kOSCFile = "default.osc.connections";
const char* const BVConnectionSettings::kMIDIFile = "default.midi.connections";
const char* const BVConnectionSettings::kBridgeFile = "default.bridge.connections";
const char* const BVConnectionSettings::kGamePadFile = "default.gamepad.connections";

namespace
{

using Properties = Poco::AutoPtr<Poco::Util::PropertyFileConfiguration>;

// Indexed by the BVZeroconfPreset value, so the order must follow the enumeration from DISABLED to
// PHONE; both preset conversions below rely on it.
const char* const kPresetTexts[] = {"DISABLED", "DEFAULT", "CUSTOM", "PAD", "PHONE"};

std::string Key(int index, const char* field)
{
    // The index is stored zero-based: Key(2, ".host") gives "connection2.host".
    return "connection" + Poco::NumberFormatter::format(index) + field;
}

// Throws for a file that cannot be read or parsed; the caller drops the whole file then.
Properties Read(const std::string& path)
{
    // The whole file is read into memory and parsed from a stream; any exception from reading or
    // parsing reaches the catch in Load.
    std::istringstream text(z::ReadFile(path));
    return Properties(new Poco::Util::PropertyFileConfiguration(text));
}

// Builds every record first, so a failing value leaves the list untouched.
template <class Record, class ReadRecord>
void Load(const std::string& path, std::vector<Record>& list, int count, ReadRecord readRecord)
{
    try
    {
        const Properties properties = Read(path);
        // Holds exactly count records whatever the file contains, so a file listing only
        // connections 0 and 1 loaded with count 8 still yields 8 records, indices 2 to 7 built
        // purely from defaults.
        std::vector<Record> loaded;
        for (int i = 0; i < count; ++i)
        {
            // A fresh record, so the defaults are those of the record type and not the values
            // already in list, such as the first-connection-enabled default the manager sets
            // before loading.
            Record record;
            // May throw, for example when Poco cannot convert a present value such as a
            // non-numeric port text; the catch then drops the whole file.
            readRecord(*properties, i, record);
            loaded.push_back(record);
        }
        // Assigned only after every record was built.
        list = loaded;
    }
    catch (...)
    {
        // A missing or bad file keeps the settings as they were.
    }
}

template <class Record, class WriteRecord>
void Save(const std::string& path, const std::vector<Record>& list, WriteRecord writeRecord)
{
    try
    {
        // Starts empty, so only the records now in the list end up in the file.
        Properties properties(new Poco::Util::PropertyFileConfiguration);
        for (std::size_t i = 0; i < list.size(); ++i)
            writeRecord(*properties, static_cast<int>(i), list[i]);
        std::ostringstream text;
        // Serialised to text first; an exception before WriteFile is reached leaves the existing
        // file as it was.
        properties->save(text);
        z::WriteFile(text.str(), path);
    }
    catch (...)
    {
        // The settings are written at exit; a failure leaves the old file.
    }
}

}

void BVConnectionSettings::LoadOSC(const std::string& path, std::vector<BVOSCConnection>& list, int count)
{
    // Each getter falls back to the freshly constructed record's value; the enumerations go
    // through their texts with fixed fallbacks instead.
    Load(path, list, count, [](const Poco::Util::AbstractConfiguration& p, int i, BVOSCConnection& c) {
        c.enabled = p.getBool(Key(i, ".enabled"), c.enabled);
        c.type = OSCConnectionTypeFromString(p.getString(Key(i, ".type"), "UDP"));
        c.host = p.getString(Key(i, ".host"), c.host);
        c.portIn = p.getInt(Key(i, ".portIn"), c.portIn);
        c.portOut = p.getInt(Key(i, ".portOut"), c.portOut);
        // "DEFAULT" is not "OSC_1_1", so a missing framing key loads as OSC_1_0.
        c.framing = OSCFramingFromString(p.getString(Key(i, ".framing"), "DEFAULT"));
        c.zeroconfPreset = ZeroconfPresetFromString(p.getString(Key(i, ".zeroconf.preset"), "DEFAULT"));
        c.zeroconfCustom = p.getString(Key(i, ".zeroconf.custom"), c.zeroconfCustom);
    });
}

void BVConnectionSettings::LoadMIDI(const std::string& path, std::vector<BVMIDIConnection>& list, int count)
{
    Load(path, list, count, [](const Poco::Util::AbstractConfiguration& p, int i, BVMIDIConnection& c) {
        c.enabled = p.getBool(Key(i, ".enabled"), c.enabled);
        c.sendInterface = p.getString(Key(i, ".sendInterface"), c.sendInterface);
        c.receiveInterface = p.getString(Key(i, ".receiveInterface"), c.receiveInterface);
    });
}

void BVConnectionSettings::LoadBridges(const std::string& path, std::vector<BVBridgeConnection>& list, int count)
{
    Load(path, list, count, [](const Poco::Util::AbstractConfiguration& p, int i, BVBridgeConnection& c) {
        c.enabled = p.getBool(Key(i, ".enabled"), c.enabled);
        c.host = p.getString(Key(i, ".host"), c.host);
        // A missing key reads as the empty text, which BridgeConnectionsFromString turns into the
        // default bits.
        c.connections = BridgeConnectionsFromString(p.getString(Key(i, ".connections"), ""));
    });
}

void BVConnectionSettings::LoadGamePads(const std::string& path, std::vector<BVGamePadConnection>& list, int count)
{
    Load(path, list, count, [](const Poco::Util::AbstractConfiguration& p, int i, BVGamePadConnection& c) {
        c.enabled = p.getBool(Key(i, ".enabled"), c.enabled);
        c.name = p.getString(Key(i, ".name"), c.name);
        c.ID = p.getString(Key(i, ".ID"), c.ID);
    });
}

void BVConnectionSettings::SaveOSC(const std::string& path, const std::vector<BVOSCConnection>& list)
{
    // Every field is written, defaults included, so a saved file is complete even for untouched
    // connections.
    Save(path, list, [](Poco::Util::AbstractConfiguration& p, int i, const BVOSCConnection& c) {
        p.setBool(Key(i, ".enabled"), c.enabled);
        p.setString(Key(i, ".type"), OSCConnectionTypeToString(c.type));
        p.setString(Key(i, ".host"), c.host);
        p.setInt(Key(i, ".portIn"), c.portIn);
        p.setInt(Key(i, ".portOut"), c.portOut);
        p.setString(Key(i, ".framing"), OSCFramingToString(c.framing));
        p.setString(Key(i, ".zeroconf.preset"), ZeroconfPresetToString(c.zeroconfPreset));
        p.setString(Key(i, ".zeroconf.custom"), c.zeroconfCustom);
    });
}

void BVConnectionSettings::SaveMIDI(const std::string& path, const std::vector<BVMIDIConnection>& list)
{
    Save(path, list, [](Poco::Util::AbstractConfiguration& p, int i, const BVMIDIConnection& c) {
        p.setBool(Key(i, ".enabled"), c.enabled);
        p.setString(Key(i, ".sendInterface"), c.sendInterface);
        p.setString(Key(i, ".receiveInterface"), c.receiveInterface);
    });
}

void BVConnectionSettings::SaveBridges(const std::string& path, const std::vector<BVBridgeConnection>& list)
{
    Save(path, list, [](Poco::Util::AbstractConfiguration& p, int i, const BVBridgeConnection& c) {
        p.setBool(Key(i, ".enabled"), c.enabled);
        p.setString(Key(i, ".host"), c.host);
        p.setString(Key(i, ".connections"), BridgeConnectionsToString(c.connections));
    });
}

void BVConnectionSettings::SaveGamePads(const std::string& path, const std::vector<BVGamePadConnection>& list)
{
    Save(path, list, [](Poco::Util::AbstractConfiguration& p, int i, const BVGamePadConnection& c) {
        p.setBool(Key(i, ".enabled"), c.enabled);
        p.setString(Key(i, ".name"), c.name);
        p.setString(Key(i, ".ID"), c.ID);
    });
}

// Any value other than the two TCP kinds, an out-of-range integer included, is written as "UDP".
std::string BVConnectionSettings::OSCConnectionTypeToString(int type)
{
    switch (type)
    {
    case BVOSCConnectionType::TCP_CLIENT:
        return "TCP_CLIENT";
    case BVOSCConnectionType::TCP_SERVER:
        return "TCP_SERVER";
    default:
        return "UDP";
    }
}

BVOSCConnectionType::Type BVConnectionSettings::OSCConnectionTypeFromString(const std::string& text)
{
    // Compared after upper-casing, so "tcp_server" gives TCP_SERVER; anything unmatched, the empty
    // text included, gives UDP.
    const std::string upper = Poco::toUpper(text);
    if (upper == "TCP_CLIENT")
        return BVOSCConnectionType::TCP_CLIENT;
    if (upper == "TCP_SERVER")
        return BVOSCConnectionType::TCP_SERVER;
    return BVOSCConnectionType::UDP;
}

std::string BVConnectionSettings::OSCFramingToString(int framing)
{
    // Every framing other than OSC_1_1 is written as "OSC_1_0".
    return framing == BVOSCFraming::OSC_1_1 ? "OSC_1_1" : "OSC_1_0";
}

int BVConnectionSettings::OSCFramingFromString(const std::string& text)
{
    return Poco::toUpper(text) == "OSC_1_1" ? BVOSCFraming::OSC_1_1 : BVOSCFraming::OSC_1_0;
}

std::string BVConnectionSettings::ZeroconfPresetToString(int preset)
{
    // An out-of-range preset, say 7, is written as "DEFAULT" and keeps the table index within the
    // five texts.
    if (preset < BVZeroconfPreset::DISABLED || preset > BVZeroconfPreset::PHONE)
        preset = BVZeroconfPreset::DEFAULT;
    return kPresetTexts[preset];
}

int BVConnectionSettings::ZeroconfPresetFromString(const std::string& text)
{
    const std::string upper = Poco::toUpper(text);
    // Linear search over the table after upper-casing: "phone" gives PHONE, an unknown or empty
    // text gives DEFAULT.
    for (int preset = BVZeroconfPreset::DISABLED; preset <= BVZeroconfPreset::PHONE; ++preset)
    {
        if (upper == kPresetTexts[preset])
            return preset;
    }
    return BVZeroconfPreset::DEFAULT;
}

std::string BVConnectionSettings::BridgeConnectionsToString(const BVConnectionBits<5>& bits)
{
    return bits.ToString();
}

BVConnectionBits<5> BVConnectionSettings::BridgeConnectionsFromString(const std::string& text)
{
    // Starting from the defaults is what lets flags the text does not reach keep their default
    // value.
    BVConnectionBits<5> bits = BVConnectionBits<5>::GetDefault();
    // Reads from the end of the text, bit k from the k-th character from the right: "10" sets bit
    // 0 false and bit 1 true and leaves bits 2 to 4 at their defaults; a longer text uses only its
    // last five characters, and any character other than '1' clears its bit.
    for (std::size_t k = 0; k < text.size() && k < 5; ++k)
        bits.Set(k, text[text.size() - 1 - k] == '1');
    return bits;
}
