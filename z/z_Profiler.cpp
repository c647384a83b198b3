/*
 * Times nested sections: Begin steps into a child of the current section and starts it, and End
 * stops the current section and returns to its parent. The root is never timed and only anchors
 * the tree. GetReport prints that tree depth first.
 */
#include "z_Profiler.h"

#include "z_File.h"
#include "z_Text.h"

#include <Poco/Mutex.h>
#include <Poco/NumberFormatter.h>

namespace z
{

Profiler::Section::Section(Section* parent, const std::string& name)
    : parent(parent), name(name)
{
}

Profiler::Section* Profiler::Section::FindOrAddChild(const std::string& childName)
{
    // A linear search by name, so a section reopened under the same parent adds to one node
    // instead of making a second.
    for (const auto& child : children)
    {
        if (child->name == childName)
            return child.get();
    }
    children.push_back(std::make_unique<Section>(this, childName));
    return children.back().get();
}

void Profiler::Section::Start(double now)
{
    start = now;
    ++count;
}

void Profiler::Section::Stop(double now)
{
    total += now - start;
}

Profiler* Profiler::GetInstance()
{
    static Poco::FastMutex mutex;
    static std::unique_ptr<Profiler> instance;
    Poco::FastMutex::ScopedLock lock(mutex);
    if (!instance)
        instance = std::make_unique<Profiler>(GetMicroseconds);
    return instance.get();
}

Profiler::Profiler(Clock clock)
    : clock(std::move(clock)), root(std::make_unique<Section>(nullptr, "Root")), current(root.get())
{
}

void Profiler::Begin(const std::string& name)
{
    Section* child = current->FindOrAddChild(name);
    current = child;
    // The clock is read after the lookup, so the time spent finding or creating the child is not
    // counted in it.
    child->Start(clock());
}

void Profiler::End()
{
    // Extra End calls stop at the root, so current never becomes null.
    if (current == root.get())
        return;
    current->Stop(clock());
    current = current->GetParent();
}

std::string Profiler::GetReport() const
{
    std::string report = "\nSection                                         Count         Average           Total\n";
    report.append(85, '-');
    report.push_back('\n');
    for (const auto& child : root->GetChildren())
        AppendSection(report, *child, 0);
    return report;
}

void Profiler::AppendSection(std::string& report, const Section& section, int depth) const
{
    report.append(static_cast<std::size_t>(depth), '-');
    // The dashes and the padded name fill 48 columns together, keeping the numbers aligned: at
    // depth 2 there are two dashes and a name 46 wide.
    const int width = depth < 48 ? 48 - depth : 0;
    report += PadString(section.GetName(), ' ', static_cast<std::size_t>(width), true);
    report += Poco::NumberFormatter::format(section.GetCount(), 5);
    report += ' ';
    // Microseconds become milliseconds; every section that Begin creates is started at once, so
    // its count is at least 1.
    report += Poco::NumberFormatter::format(section.GetTotal() / section.GetCount() / 1000.0, 15, 3);
    report += ' ';
    report += Poco::NumberFormatter::format(section.GetTotal() / 1000.0, 15, 3);
    report += '\n';
    for (const auto& child : section.GetChildren())
        AppendSection(report, *child, depth + 1);
}

}
