#pragma once

// The eight configuration switches that tune a legacy import, read from the settings store at
// the start of every conversion; a key the store lacks reads as off.
struct BVLegacyImportOptions
{
    static BVLegacyImportOptions Read();

    bool classicStyle = false;   // "import.style.classic"
    bool ping = false;           // "import.osc.ping"
    bool accelerometer = false;  // "import.osc.accelerometer"
    bool touch = false;          // "import.osc.touch"
    bool visibility = false;     // "import.osc.visibility"
    bool position = false;       // "import.osc.position"
    bool size = false;           // "import.osc.size"
    bool color = false;          // "import.osc.color"
};
