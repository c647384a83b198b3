#pragma once
#include <bitset>
#include <string>

class BVControl;

// Which messages a value change sends, by the change's source: five rows (touch, MIDI, OSC,
// local, gamepad), each four bits, 8 local messages, 4 OSC, 2 MIDI, 1 stored but unused. Stored
// in a document root's "routing" text, four characters per row, most significant bit first.
// A plain value.
class BVRoutingMatrix
{
public:
    static constexpr int kRows = 5;
    static constexpr unsigned kLocal = 8;
    static constexpr unsigned kOSC = 4;
    static constexpr unsigned kMIDI = 2;

    // Every row 15.
    BVRoutingMatrix();

    unsigned GetRow(int row) const;
    void SetRow(int row, unsigned bits);
    bool Sends(int row, unsigned target) const;

    // Twenty characters "0" and "1".
    std::string ToString() const;
    // Starts from every row 15 and reads each complete group of four characters into its row;
    // a trailing shorter group and groups beyond the fifth are ignored. A character other than
    // "0" or "1" in a read group throws std::invalid_argument and nothing is read.
    static BVRoutingMatrix FromString(const std::string& text);
    // The matrix of a document root: its "routing" text, or sixteen "1" when it has none. A text
    // that does not read gives every row 15, with a log line.
    static BVRoutingMatrix Read(const BVControl& root);

    bool operator==(const BVRoutingMatrix& other) const;
    bool operator!=(const BVRoutingMatrix& other) const;

private:
    std::bitset<4> rows[kRows];
};
