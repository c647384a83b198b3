#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Paths, whole-file reads and writes, and the process clock. Free functions, safe on any
// thread; file errors are Poco file exceptions that reach the caller.
namespace z
{

// ---- Paths ----

// Appends second (its directories and file name, even when absolute) to first, taken as a directory.
std::string JoinPath(const std::string& first, const std::string& second);
std::string JoinPath(const std::string& first, const std::vector<std::string>& rest);

// ---- Clock ----

// Time since the first use of the clock, from a monotonic source so that setting the
// system time never moves it.
double GetMicroseconds();
double GetMilliseconds();

// Does nothing on this platform; receive threads call it when they start.
void SetThreadName(const std::string& name);

// ---- Files ----

// True for an existing regular file that the effective user may read (write). An empty
// path is a caller's error (Poco::AssertionViolationException).
bool IsReadableFile(const std::string& path);
bool IsWritableFile(const std::string& path);

// The whole file, byte for byte.
std::string ReadFile(const std::string& path);

// Replaces the file's content atomically: the data goes to a temporary file in the same
// folder, is flushed to disk and renamed over the target. On any failure a Poco file
// exception is thrown, the old file stays as it was and no temporary file is left.
void WriteFile(const std::string& data, const std::string& path);
void WriteFile(const char* bytes, std::size_t length, const std::string& path);

}
