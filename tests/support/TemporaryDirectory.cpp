/*
 * Makes a uniquely named folder under the system's temporary folder and deletes it with its
 * contents on destruction, plus helpers that read or replace whole files as raw bytes; failing to
 * create or open throws a Poco exception.
 */
#include "TemporaryDirectory.h"

#include <Poco/Exception.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace quorbel::test
{

TemporaryDirectory::TemporaryDirectory()
{
    // mkdtemp fills in the trailing XXXXXX in place, so the pattern must be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "quorbel-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw Poco::SystemException("mkdtemp failed", pattern);
    path = pattern;
}

TemporaryDirectory::~TemporaryDirectory()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path, ignored);
}

std::string TemporaryDirectory::File(const std::string& name) const
{
    return (std::filesystem::path(path) / name).string();
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Poco::FileNotFoundException(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw Poco::CreateFileException(path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}
