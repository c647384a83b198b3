/*
 * Keeps two process-wide shell pointers: one swapped in and out through Install, and a fallback
 * set by SetDefault. Get prefers the installed one, then the fallback, and throws when both are
 * null.
 */
#include "BVEditorShell.h"

#include "z_GUI.h"
#include "z_PdrDisplay.h"

#include <Poco/Exception.h>

namespace
{

BVEditorShell* installed = nullptr;
BVEditorShell* fallback = nullptr;

} // namespace

BVEditorShell& BVEditorShell::Get()
{
    if (installed)
        return *installed;
    if (fallback)
        return *fallback;
    throw Poco::IllegalStateException("The editor runs without an application and without a shell of its own");
}

BVEditorShell* BVEditorShell::Install(BVEditorShell* shell)
{
    // Returning the old pointer lets a caller restore it later by passing it back to Install.
    BVEditorShell* previous = installed;
    installed = shell;
    return previous;
}

void BVEditorShell::SetDefault(BVEditorShell* shell)
{
    fallback = shell;
}

void BVEditorShell::CommitTypedText()
{
    if (z::PdrDisplay* display = GetMainDisplay())
        display->GetGUI()->CommitFocusedText();
}
