/*
 * Wraps one zeroconf browser for a page: the page's handler goes on the found, updated and removed
 * events here, and the destructor removes it again through the kept clone.
 */
#include "BVServiceList.h"

BVServiceList::BVServiceList(const std::string& type, const z::AbstractEventHandler<z::ZeroConfServiceInfo>& handler)
    : browser(type), handler(handler.Clone())
{
    browser.foundEvent.AddHandler(handler);
    browser.updatedEvent.AddHandler(handler);
    browser.removedEvent.AddHandler(handler);
}

BVServiceList::~BVServiceList()
{
    browser.foundEvent.RemoveHandler(*handler);
    browser.updatedEvent.RemoveHandler(*handler);
    browser.removedEvent.RemoveHandler(*handler);
}

void BVServiceList::Start()
{
    browser.Start();
}

void BVServiceList::Stop()
{
    browser.Stop();
}

std::vector<z::ZeroConfServiceInfo> BVServiceList::GetServices() const
{
    std::vector<z::ZeroConfServiceInfo> services = browser.GetServices();
    // Example: 70 services found yield the first 64.
    if (services.size() > kMaxServices)
        services.resize(kMaxServices);
    return services;
}
