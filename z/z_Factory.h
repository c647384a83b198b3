#pragma once
#include <Poco/Mutex.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace z
{

// Abstract factory of objects derived from T (views, layouts, render devices). A concrete
// factory is a static object whose constructor enters it under a short name in the
// process-wide registry of its kind and records that name for the class it creates. This
// happens during static initialisation on the initial thread; factories are never destroyed.
template <class T>
class FactoryBase
{
public:
    // A new object built with no arguments, owned by the caller.
    virtual T* Create() = 0;

    // The factory registered under name, or null.
    static FactoryBase* FindFactory(const std::string& name);
    // The name recorded for a created class, or the empty text.
    static std::string FindName(const std::type_index& createdClass);
    // Every registered name, sorted.
    static std::vector<std::string> GetRegisteredNames();

protected:
    // Registers this factory under name as the one that builds createdClass. A later
    // registration of the same name or class replaces the earlier one; nothing is removed.
    FactoryBase(const std::string& name, const std::type_info& createdClass);
    // Not virtual: factories are static objects, never deleted through this base.
    ~FactoryBase() = default;
    FactoryBase(const FactoryBase&) = delete;
    FactoryBase& operator=(const FactoryBase&) = delete;

private:
    using Registry = std::unordered_map<std::string, FactoryBase*>;
    using ClassNames = std::unordered_map<std::type_index, std::string>;

    static Registry& GetRegistry();
    static ClassNames& GetClassNames();
};

template <class T>
FactoryBase<T>::FactoryBase(const std::string& name, const std::type_info& createdClass)
{
    GetClassNames()[std::type_index(createdClass)] = name;
    GetRegistry()[name] = this;
}

template <class T>
FactoryBase<T>* FactoryBase<T>::FindFactory(const std::string& name)
{
    const Registry& registry = GetRegistry();
    const auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second;
}

template <class T>
std::string FactoryBase<T>::FindName(const std::type_index& createdClass)
{
    const ClassNames& names = GetClassNames();
    const auto it = names.find(createdClass);
    return it == names.end() ? std::string() : it->second;
}

template <class T>
std::vector<std::string> FactoryBase<T>::GetRegisteredNames()
{
    std::vector<std::string> names;
    for (const auto& entry : GetRegistry())
        names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    return names;
}

// Made on first use so that registrations do not depend on the order in which files
// initialise; the lock guards only that creation.
template <class T>
typename FactoryBase<T>::Registry& FactoryBase<T>::GetRegistry()
{
    static Poco::FastMutex mutex;
    static std::unique_ptr<Registry> registry;
    Poco::FastMutex::ScopedLock lock(mutex);
    if (!registry)
        registry = std::make_unique<Registry>();
    return *registry;
}

template <class T>
typename FactoryBase<T>::ClassNames& FactoryBase<T>::GetClassNames()
{
    static ClassNames names;
    return names;
}

}
