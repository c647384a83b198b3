/*
 * Looks up the key and returns its text: a held std::string is extracted as it is, and any other
 * value is converted.
 */
#include "z_MapValue.h"

namespace z
{

std::string GetMapValueString(const std::map<std::string, Poco::Dynamic::Var>& map, const std::string& key,
                              const std::string& def)
{
    const auto it = map.find(key);
    if (it == map.end())
        return def;
    if (it->second.type() == typeid(std::string))
        return it->second.extract<std::string>();
    return it->second.convert<std::string>();
}

}
