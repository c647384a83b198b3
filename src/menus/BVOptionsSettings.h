#pragma once
#include <string>

// Reads and writes of the preference pages' keys that never throw into a page. A stored value
// that does not convert to the page's type (an empty value, text under a number key) reads as
// the fallback the page shows for an absent key; a write over such a value replaces it.
// Main thread only, like the pages.

// The value of key converted to T; fallback when the key is absent or does not convert.
template <typename T>
T ReadOptionSetting(const std::string& key, const T& fallback);

// Stores value under key through the store's typed setter: an equal value stores nothing and
// notifies nobody. A stored value that does not convert to T is replaced and notified.
template <typename T>
void WriteOptionSetting(const std::string& key, const T& value);
