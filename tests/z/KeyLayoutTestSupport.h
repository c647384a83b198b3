#pragma once
#include "z_Key.h"
#include "z_KeyName.h"

#include <map>
#include <string>

namespace quorbel::test
{

// A keyboard layout of the test's own, put in place of the window system's key names while it
// lives: the given keys type the given names, F1 to F25 are named as usual, other keys have no
// name. One at a time; main thread.
class ScopedKeyLayout
{
public:
    explicit ScopedKeyLayout(std::map<int, std::string> names) : saved(z::keyNameSource)
    {
        Layout() = std::move(names);
        z::keyNameSource = [](int key) {
            if (key >= z::Key::F1 && key <= z::Key::F25)
                return "F" + std::to_string(key - z::Key::F1 + 1);
            const auto it = Layout().find(key);
            return it == Layout().end() ? std::string() : it->second;
        };
    }

    ~ScopedKeyLayout()
    {
        z::keyNameSource = saved;
        Layout().clear();
    }

    ScopedKeyLayout(const ScopedKeyLayout&) = delete;
    ScopedKeyLayout& operator=(const ScopedKeyLayout&) = delete;

private:
    static std::map<int, std::string>& Layout()
    {
        static std::map<int, std::string> layout;
        return layout;
    }

    std::string (*saved)(int);
};

}
