/*
 * Defines the palette's constants at static initialisation. Background, Add and Remove are built
 * from float channels, and the other six are parsed from six-digit hex strings through
 * ColorRGBA::FromHexString.
 */
#include "BVPanelColors.h"

const z::ColorRGBA BVPanelColors::Background(0.21f, 0.21f, 0.21f, 1.0f);
const z::ColorRGBA BVPanelColors::MIDI = z::ColorRGBA::FromHexString("394c4c");
const z::ColorRGBA BVPanelColors::OSC = z::ColorRGBA::FromHexString("4c394c");
const z::ColorRGBA BVPanelColors::Local = z::ColorRGBA::FromHexString("4c4c39");
const z::ColorRGBA BVPanelColors::GamePad = z::ColorRGBA::FromHexString("3f3737");
const z::ColorRGBA BVPanelColors::Value = z::ColorRGBA::FromHexString("37485A");
const z::ColorRGBA BVPanelColors::Page = z::ColorRGBA::FromHexString("5A4737");
const z::ColorRGBA BVPanelColors::Add(0.1f, 0.17f, 0.1f, 1.0f);
const z::ColorRGBA BVPanelColors::Remove(0.2f, 0.1f, 0.1f, 1.0f);
