/*
 * Builds the import options from the application's config store, one boolean key per switch. Each
 * key falls back to false, so a setting the store lacks leaves its switch off. The result is a new
 * value returned by copy.
 */
#include "BVLegacyImportOptions.h"

#include "BVAppServices.h"
#include "z_Config.h"

BVLegacyImportOptions BVLegacyImportOptions::Read()
{
    const z::Config& config = BVAppServices::Get().GetConfig();
    BVLegacyImportOptions options;
    options.classicStyle = config.Get<bool>("import.style.classic", false);
    options.ping = config.Get<bool>("import.osc.ping", false);
    options.accelerometer = config.Get<bool>("import.osc.accelerometer", false);
    options.touch = config.Get<bool>("import.osc.touch", false);
    options.visibility = config.Get<bool>("import.osc.visibility", false);
    options.position = config.Get<bool>("import.osc.position", false);
    options.size = config.Get<bool>("import.osc.size", false);
    options.color = config.Get<bool>("import.osc.color", false);
    return options;
}
