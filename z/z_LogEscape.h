#pragma once
#include <string>

namespace z
{

// Outside text (paths, peer and device names, received messages) as it may go into a log line:
// LF, CR, TAB, ESC and every other C0 byte and DEL become the escapes \n, \r, \t and \x1b, so the
// text can neither start a line of its own nor steer a terminal. Other bytes stay as they are.
// The logging set-up applies it to every record it formats.
std::string EscapeForLog(const std::string& text);

}
