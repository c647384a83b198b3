#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace z
{

// A hierarchical wall-clock profiler: sections opened while another is open become its
// children; each counts its openings and sums their time. The process-wide instance lives
// until exit. Begin, End and GetReport take no lock: call them from one thread (the main one).
class Profiler
{
public:
    // One node of the tree; owns its children, which keep the order of their first opening.
    class Section
    {
    public:
        Section(Section* parent, const std::string& name);
        Section(const Section&) = delete;
        Section& operator=(const Section&) = delete;

        // The first child of that name, or a new one appended.
        Section* FindOrAddChild(const std::string& name);
        // Times are microseconds on the profiler's clock.
        void Start(double now);
        void Stop(double now);

        Section* GetParent() const { return parent; }
        const std::string& GetName() const { return name; }
        double GetTotal() const { return total; }
        unsigned GetCount() const { return count; }
        const std::vector<std::unique_ptr<Section>>& GetChildren() const { return children; }

    private:
        Section* parent;
        std::string name;
        double start = 0.0;
        double total = 0.0;
        unsigned count = 0;
        std::vector<std::unique_ptr<Section>> children;
    };

    // Microseconds; the process-wide instance uses z::GetMicroseconds.
    using Clock = std::function<double()>;

    static Profiler* GetInstance();

    explicit Profiler(Clock clock);
    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;

    // ---- Measuring ----
    void Begin(const std::string& name);
    // Does nothing when no section is open.
    void End();

    // ---- Reading ----
    // A table of every section, depth first, times in milliseconds.
    std::string GetReport() const;
    const Section& GetRoot() const { return *root; }

private:
    void AppendSection(std::string& report, const Section& section, int depth) const;

    Clock clock;
    std::unique_ptr<Section> root;
    Section* current;
};

}
