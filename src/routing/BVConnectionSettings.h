#pragma once
#include "BVBridgeConnection.h"
#include "BVGamePadConnection.h"
#include "BVMIDIConnection.h"
#include "BVOSCConnection.h"

#include <string>
#include <vector>

// The four connection settings files ("default.osc.connections" ...) in property-file form:
// keys "connection<index>.<field>". Loading replaces a list only when the whole file reads;
// saving replaces the file atomically. Neither reports failures. Main thread only.
class BVConnectionSettings
{
public:
    static const char* const kOSCFile;
    static const char* const kMIDIFile;
    static const char* const kBridgeFile;
    static const char* const kGamePadFile;

    // --- files; count is the number of records read
    static void LoadOSC(const std::string& path, std::vector<BVOSCConnection>& list, int count);
    static void LoadMIDI(const std::string& path, std::vector<BVMIDIConnection>& list, int count);
    static void LoadBridges(const std::string& path, std::vector<BVBridgeConnection>& list, int count);
    static void LoadGamePads(const std::string& path, std::vector<BVGamePadConnection>& list, int count);
    static void SaveOSC(const std::string& path, const std::vector<BVOSCConnection>& list);
    static void SaveMIDI(const std::string& path, const std::vector<BVMIDIConnection>& list);
    static void SaveBridges(const std::string& path, const std::vector<BVBridgeConnection>& list);
    static void SaveGamePads(const std::string& path, const std::vector<BVGamePadConnection>& list);

    // --- enumeration texts; reading ignores letter case, unknown texts give the default
    static std::string OSCConnectionTypeToString(int type);
    static BVOSCConnectionType::Type OSCConnectionTypeFromString(const std::string& text);
    static std::string OSCFramingToString(int framing);
    static int OSCFramingFromString(const std::string& text);
    static std::string ZeroconfPresetToString(int preset);
    static int ZeroconfPresetFromString(const std::string& text);

    // A bridge's connection flags, connection 5 first; reading keeps the defaults of flags the
    // text does not cover.
    static std::string BridgeConnectionsToString(const BVConnectionBits<5>& bits);
    static BVConnectionBits<5> BridgeConnectionsFromString(const std::string& text);
};
