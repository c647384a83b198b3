#include "z_LogFormatter.h"

#include "z_LogEscape.h"

#include <Poco/Message.h>

namespace z
{

LogFormatter::LogFormatter(const std::string& pattern) : Poco::PatternFormatter(pattern)
{
}

void LogFormatter::format(const Poco::Message& msg, std::string& text)
{
    // Escaping only ever lengthens a text: an unchanged length means there was nothing to escape,
    // and the message is formatted as it is, without a copy.
    std::string escapedText = EscapeForLog(msg.getText());
    std::string escapedSource = EscapeForLog(msg.getSource());
    if (escapedText.size() == msg.getText().size() && escapedSource.size() == msg.getSource().size())
    {
        Poco::PatternFormatter::format(msg, text);
        return;
    }
    Poco::Message escaped(msg, escapedText);
    escaped.setSource(escapedSource);
    Poco::PatternFormatter::format(escaped, text);
}

}
