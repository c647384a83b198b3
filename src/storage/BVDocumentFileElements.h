#pragma once
#include "z_Rectangle.h"

#include <cstdint>
#include <iosfwd>
#include <string>

// Element writers of the document file for the kinds of value that z_XML.h does not cover.
// Each writes "<name>", the content, "</name>" and the newline text; numbers are formatted the
// same in any locale. Free functions; any thread.
namespace z
{

// "0" or "1".
void XMLWriteBool(const std::string& name, bool value, std::ostream& stream, const std::string& newline);
void XMLWriteInt(const std::string& name, std::int32_t value, std::ostream& stream, const std::string& newline);
// The 32 bits as unsigned: -1 is written 4294967295.
void XMLWriteUnsigned(const std::string& name, std::uint32_t value, std::ostream& stream, const std::string& newline);
// As a standard stream writes a double by default: six significant digits, shortest form.
void XMLWriteFloat(const std::string& name, float value, std::ostream& stream, const std::string& newline);
// "x", "y", "w", "h" floats between the start and end tags, each line ended by the newline text.
void XMLWriteRectangle(const std::string& name, const Rectangle<float>& value, std::ostream& stream,
                       const std::string& newline);

// The float text of XMLWriteFloat.
std::string FormatDocumentFloat(float value);

}
