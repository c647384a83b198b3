#pragma once
#include <Poco/PatternFormatter.h>

namespace z
{

// The pattern formatter of the logging set-up, made safe for text from outside: a message's text
// and its source reach the pattern through EscapeForLog, so no record spans lines or carries
// control bytes, whatever the code that logged it passed in.
class LogFormatter : public Poco::PatternFormatter
{
public:
    explicit LogFormatter(const std::string& pattern);

    void format(const Poco::Message& msg, std::string& text) override;

protected:
    ~LogFormatter() override = default;
};

}
