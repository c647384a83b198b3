#pragma once
#include "z_Config.h"

#include <Poco/Exception.h>

#include <string>

// A setting read for display: the fallback when the key is absent or holds a value that does
// not convert (an empty text, another type), so that a damaged "app.cfg" never throws out of a
// view's constructor or handler. Nothing is written back.
template <typename T>
T ReadConfigOr(const z::Config& config, const std::string& key, const T& fallback)
{
    try
    {
        return config.Get<T>(key, fallback);
    }
    catch (const Poco::Exception&)
    {
        return fallback;
    }
}
