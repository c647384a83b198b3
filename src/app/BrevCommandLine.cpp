#include "BVConfigKeys.h"
#include "Brev.h"
#include "z_Config.h"
#include "z_ExceptionGuard.h"

#include <Poco/Logger.h>
#include <Poco/NumberParser.h>
#include <Poco/Path.h>
#include <Poco/String.h>
#include <Poco/Util/OptionException.h>
#include <Poco/Util/OptionProcessor.h>
#include <Poco/Util/OptionSet.h>

#include <functional>

namespace
{

void SetTyped(z::Config& config, const std::string& key, const std::string& value)
{
    using BVConfigKeys::ValueType;
    switch (BVConfigKeys::TypeOf(key))
    {
    case ValueType::BOOL:
    {
        const std::string lower = Poco::toLower(value);
        bool parsed = false;
        if (!Poco::NumberParser::tryParseBool(lower, parsed))
            throw Poco::Util::InvalidArgumentException("not a bool value for " + key, value);
        config.Set(key, parsed);
        break;
    }
    case ValueType::INT:
        config.Set(key, Poco::NumberParser::parse(value));
        break;
    case ValueType::UNSIGNED:
        config.Set(key, Poco::NumberParser::parseUnsigned(value));
        break;
    case ValueType::DOUBLE:
        config.Set(key, Poco::NumberParser::parseFloat(value));
        break;
    case ValueType::TEXT:
    case ValueType::NONE:
        // Through the setter, not a properties text: backslashes stay as typed.
        config.Set(key, value);
        break;
    }
}

// Reads the arguments as the option processor does, handing each option with its value and each
// other argument, as given, on. Throws at the first argument that is not a known option.
void ReadArguments(const std::vector<std::string>& arguments,
                   const std::function<void(const std::string&, const std::string&)>& onOption,
                   const std::function<void(const std::string&)>& onDocument)
{
    Poco::Util::OptionSet options;
    for (const char* key : BVConfigKeys::All())
        options.addOption(Poco::Util::Option(key, "").required(false).repeatable(false).argument("value", true));
    Poco::Util::OptionProcessor processor(options);
    processor.setUnixStyle(true);
    for (const std::string& argument : arguments)
    {
        std::string name;
        std::string value;
        if (processor.process(argument, name, value))
        {
            // The processor gives the option's full name even for a typed prefix.
            if (!name.empty())
                onOption(name, value);
        }
        else
            onDocument(argument);
    }
    // An option given last without its value is still waiting for it.
    processor.checkRequired();
}

}

std::vector<std::string> Brev::ApplyCommandLine(z::Config& config, const std::vector<std::string>& arguments,
                                                Poco::Logger& logger)
{
    std::vector<std::string> documents;
    z::RunGuarded(logger, "Failed command line argument processing", [&] {
        ReadArguments(
            arguments, [&config](const std::string& name, const std::string& value) { SetTyped(config, name, value); },
            [&documents](const std::string& argument) {
                documents.push_back(Poco::Path(argument).makeAbsolute().toString());
            });
    });
    return documents;
}

std::optional<std::string> Brev::FirstDocumentArgument(const std::vector<std::string>& arguments)
{
    std::optional<std::string> first;
    try
    {
        ReadArguments(
            arguments, [](const std::string&, const std::string&) {},
            [&first](const std::string& argument) {
                if (!first)
                    first = argument;
            });
    }
    catch (const std::exception&)
    {
        // What the running instance would drop after a bad option is not handed over either.
    }
    return first;
}
