#pragma once
#include <string>

namespace quorbel::test
{

// A private folder under the system's temporary folder, removed with everything in it when
// the object goes.
class TemporaryDirectory
{
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& Path() const { return path; }
    // The path of a file named name inside the folder.
    std::string File(const std::string& name) const;

private:
    std::string path;
};

// Reads a whole file as bytes; throws Poco::FileNotFoundException when it cannot be opened.
std::string ReadWholeFile(const std::string& path);
// Writes bytes to a file, replacing it.
void WriteWholeFile(const std::string& path, const std::string& bytes);

}
