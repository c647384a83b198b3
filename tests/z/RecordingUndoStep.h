#pragma once
#include "z_UndoableAction.h"

#include <string>
#include <vector>

namespace quorbel::test
{

using Log = std::vector<std::string>;

// An undo step that appends "undo x" / "redo x" to a shared log and answers as configured.
class Step : public z::UndoableAction
{
public:
    Step(std::string name, Log* log, Log* destroyed = nullptr) : name(std::move(name)), log(log), destroyed(destroyed)
    {
    }

    ~Step() override
    {
        if (destroyed)
            destroyed->push_back(name);
    }

    bool Undo() override
    {
        log->push_back("undo " + name);
        return undoSucceeds;
    }

    bool Redo() override
    {
        log->push_back("redo " + name);
        return redoSucceeds;
    }

    std::string name;
    bool undoSucceeds = true;
    bool redoSucceeds = true;

private:
    Log* log;
    Log* destroyed;
};

}
