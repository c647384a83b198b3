/*
 * Wraps the shell's config store so preference pages never see its Poco exceptions. Reads log a
 * warning and return the fallback. A failed write removes the key and sets it again. Only the four
 * types instantiated at the end have definitions.
 */
#include "BVOptionsSettings.h"

#include "BVEditorShell.h"

#include "z_Config.h"
#include "z_Log.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>

namespace
{

Poco::Logger& Logger()
{
    return z::GetLogger("bv.BVOptions");
}

}

template <typename T>
T ReadOptionSetting(const std::string& key, const T& fallback)
{
    try
    {
        // The store's own fallback covers an absent key; the catch covers a stored value that does
        // not convert to T.
        return BVEditorShell::Get().GetConfig().Get<T>(key, fallback);
    }
    catch (const Poco::Exception& e)
    {
        z::LogWarning(Logger(), "Setting '" + key + "' does not read: " + e.displayText());
        return fallback;
    }
}

template <typename T>
void WriteOptionSetting(const std::string& key, const T& value)
{
    z::Config& config = BVEditorShell::Get().GetConfig();
    try
    {
        config.Set<T>(key, value);
    }
    catch (const Poco::Exception& e)
    {
        // The setter compares with the stored value first; one that cannot be compared is
        // replaced, and the absent key makes the setter notify.
        z::LogWarning(Logger(), "Setting '" + key + "' replaced: " + e.displayText());
        // Removing first leaves no old value to compare with. If the second Set throws as well,
        // the exception reaches the caller.
        config.Remove(key);
        config.Set<T>(key, value);
    }
}

// These explicit instantiations are the only definitions, so using any other T fails at link time.
template bool ReadOptionSetting<bool>(const std::string&, const bool&);
template int ReadOptionSetting<int>(const std::string&, const int&);
template double ReadOptionSetting<double>(const std::string&, const double&);
template std::string ReadOptionSetting<std::string>(const std::string&, const std::string&);

template void WriteOptionSetting<bool>(const std::string&, const bool&);
template void WriteOptionSetting<int>(const std::string&, const int&);
template void WriteOptionSetting<double>(const std::string&, const double&);
template void WriteOptionSetting<std::string>(const std::string&, const std::string&);
