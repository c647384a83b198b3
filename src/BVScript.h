#pragma once
#include <Poco/Format.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class BVControl;
class BVScript;

// What a script's access to a missing value, property, child or message list does: raise a
// Lua error, print a warning with the current line, or nothing.
struct BVScriptInvalidAccess
{
    enum Type
    {
        ERROR = 0,
        WARN = 1,
        IGNORE = 2
    };
};

// The stack of running scripts; the innermost is the one document code reports to.
class BVScriptScope
{
public:
    explicit BVScriptScope(BVScript& script)
    {
        Stack().push_back(&script);
    }

    ~BVScriptScope()
    {
        Stack().pop_back();
    }

    BVScriptScope(const BVScriptScope&) = delete;
    BVScriptScope& operator=(const BVScriptScope&) = delete;

    // Null when no script runs.
    static BVScript* GetCurrent()
    {
        return Stack().empty() ? nullptr : Stack().back();
    }

private:
    static std::vector<BVScript*>& Stack()
    {
        static std::vector<BVScript*> stack;
        return stack;
    }
};

// The script of one control: its text, its compiled state and its callbacks (0 init, 1 update,
// 3 onValueChanged...). Owned by its control; main thread only. A callback never runs while
// it is already running on the same script.
// Until the script engine lands this keeps the text and the call rules the control tree relies
// on, and runs callbacks installed with SetCallback in place of compiled functions.
class BVScript
{
public:
    static constexpr int CallbackCount = 9;
    using Function = std::function<bool(const std::string& key, int number)>;

    explicit BVScript(BVControl* owner) : owner(owner)
    {
    }

    BVScript(const BVScript&) = delete;
    BVScript& operator=(const BVScript&) = delete;

    // --- text
    // Marks the script changed when the text differs; compiles nothing.
    void SetText(const std::string& newText)
    {
        if (newText == text)
            return;
        text = newText;
        changed = true;
    }

    const std::string& GetText() const
    {
        return text;
    }

    bool IsChanged() const
    {
        return changed;
    }

    // Compiles the text in a fresh state and runs the chunk when run is set.
    void Recompile(bool run)
    {
        compiled = true;
        changed = false;
        ++compileCount;
        if (run)
        {
            ++chunkRunCount;
            if (chunk)
            {
                BVScriptScope running(*this);
                chunk();
            }
        }
    }

    // --- invalid accesses, reported to the running script
    static BVScriptInvalidAccess::Type GetInvalidAccessMode()
    {
        return InvalidAccessMode();
    }

    static void SetInvalidAccessMode(BVScriptInvalidAccess::Type mode)
    {
        InvalidAccessMode() = mode;
    }

    // ERROR throws the message, which the binding turns into a Lua error of the running call.
    void ReportInvalidAccess(const std::string& message)
    {
        switch (InvalidAccessMode())
        {
        case BVScriptInvalidAccess::ERROR:
            throw std::runtime_error(message);
        case BVScriptInvalidAccess::WARN:
            Print(Poco::format("WARNING: %d: %s", currentLine, message));
            break;
        default:
            break;
        }
    }

    void Print(const std::string& text)
    {
        output.push_back(text);
    }

    const std::vector<std::string>& GetOutput() const
    {
        return output;
    }

    // --- calls; true only when the callback ran and answered true
    bool HasCallback(int index) const
    {
        return compiled && index >= 0 && index < CallbackCount && callbacks[index] && (busyMask & (1u << index)) == 0;
    }

    bool CallWithKey(int index, const std::string& key, int number)
    {
        if (!HasCallback(index))
            return false;
        CallScope scope(*this, index);
        return callbacks[index](key, number);
    }

    bool Call(int index)
    {
        return CallWithKey(index, std::string(), 0);
    }

    // True while any callback of this script runs.
    bool IsRunning() const
    {
        return depth > 0;
    }

    // A script that replaces its own text while it runs must not lose the state it runs in:
    // the recompile (chunk run, then init) happens when its outermost call returns.
    void RecompileWhenIdle()
    {
        recompilePending = true;
    }

    // --- stand-in for compiled functions and what tests observe
    void SetCallback(int index, Function function)
    {
        callbacks[index] = std::move(function);
    }

    // Runs as the chunk whenever a compile runs it.
    void SetChunk(std::function<void()> function)
    {
        chunk = std::move(function);
    }

    int GetCompileCount() const
    {
        return compileCount;
    }

    int GetChunkRunCount() const
    {
        return chunkRunCount;
    }

    BVControl* GetOwner() const
    {
        return owner;
    }

private:
    class CallScope
    {
    public:
        CallScope(BVScript& script, int index) : script(script), bit(1u << index), running(script)
        {
            script.busyMask |= bit;
            ++script.depth;
        }

        ~CallScope()
        {
            script.busyMask &= ~bit;
            if (--script.depth == 0 && script.recompilePending)
            {
                script.recompilePending = false;
                script.Recompile(true);
                script.Call(0);
            }
        }

    private:
        BVScript& script;
        unsigned bit;
        BVScriptScope running;
    };

    static BVScriptInvalidAccess::Type& InvalidAccessMode()
    {
        static BVScriptInvalidAccess::Type mode = BVScriptInvalidAccess::ERROR;
        return mode;
    }

    BVControl* owner;
    std::string text;
    bool changed = false;
    bool compiled = false;
    unsigned busyMask = 0;
    int depth = 0;
    bool recompilePending = false;
    Function callbacks[CallbackCount];
    int compileCount = 0;
    int chunkRunCount = 0;
    std::function<void()> chunk;
    int currentLine = -1;
    std::vector<std::string> output;
};
