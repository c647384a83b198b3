#pragma once
#include <Poco/Dynamic/Var.h>

#include <map>
#include <string>

namespace z
{

// Reads a text out of a map of named values: def when the key is absent, the held text when
// the value is a std::string, otherwise the value's Poco::Dynamic::Var text. A present but
// empty value throws Poco::InvalidAccessException.
std::string GetMapValueString(const std::map<std::string, Poco::Dynamic::Var>& map, const std::string& key,
                              const std::string& def);

}
