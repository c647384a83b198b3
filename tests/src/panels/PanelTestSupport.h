/*
 * Saves each configured panel key's current value, or notes that it is absent, then writes the
 * defaults. It makes a new BVDocument current and opens it in an editor tab. The destructor undoes
 * this in reverse order: it releases the document view, closes the tabs, clears the current
 * document and restores every saved key. Add and Select build the document's tree and selection,
 * and Steps counts recorded undo steps. One scope at a time is assumed, since it replaces the
 * current document and shared configuration.
 */
#pragma once
// The inspector tests' scope: a fresh current document with a document view on the editor view
// and the panel's configuration keys at their application defaults; everything it changed is
// put back afterwards.
#include "BVConfigKeys.h"
#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorView.h"
#include "Brev.h"
#include "EditorTabs.h"

#include "z_Config.h"

#include <Poco/AutoPtr.h>
#include <Poco/Dynamic/Var.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorbel::test
{

class PanelTestScope
{
public:
    PanelTestScope()
    {
        z::Config& config = Brev::GetConfig();
        // An absent key is saved as nullopt, so that the destructor leaves it absent again instead
        // of writing an empty value.
        for (const char* key : kKeys)
            saved.emplace_back(key, config.HasKey(key) ? std::optional<std::string>(config.Get(key, "")) : std::nullopt);
        SetDefaults();
        document = new BVDocument();
        Brev::SetDocument(document);
        // The scope keeps the returned view so that tests can reach it; it is released before the
        // tabs close.
        view = OpenEditorTab(document);
    }

    ~PanelTestScope()
    {
        view = nullptr;
        CloseEditorTabs();
        Brev::SetDocument(Poco::AutoPtr<BVDocument>());
        z::Config& config = Brev::GetConfig();
        for (const auto& [key, value] : saved)
        {
            // Every key is removed first, which discards whatever the test wrote; it is then
            // written back only if it existed before the scope.
            config.Remove(key);
            if (value)
                config.Set(key, *value);
        }
    }

    PanelTestScope(const PanelTestScope&) = delete;
    PanelTestScope& operator=(const PanelTestScope&) = delete;

    // The loop writes true to every key, including the font size. The script panel is then
    // collapsed, and the font size key is removed and written again as the integer 12.
    static void SetDefaults()
    {
        z::Config& config = Brev::GetConfig();
        for (const char* key : kKeys)
            config.Set<bool>(key, true);
        config.Set<bool>(BVConfigKeys::EditorPanelExpandScript, false);
        config.Remove(BVConfigKeys::EditorScriptFontSize);
        config.Set<int>(BVConfigKeys::EditorScriptFontSize, 12);
    }

    // A control of that type added to the root (or the given parent).
    Poco::AutoPtr<BVControl> Add(BVControlType::Type type, const std::string& name,
                                 const Poco::AutoPtr<BVControl>& parent = Poco::AutoPtr<BVControl>())
    {
        // Every control gets the same frame and colour; only its type, name and parent differ.
        Poco::AutoPtr<BVControl> control(new BVControl(type, z::Rectangle<float>(10.0f, 20.0f, 100.0f, 50.0f),
                                                       z::ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f)));
        control->SetName(name);
        // A null parent means the document's root control.
        Poco::AutoPtr<BVControl> target = parent ? parent : document->root;
        target->AddChild(control);
        return control;
    }

    void Select(const std::vector<Poco::AutoPtr<BVControl>>& controls)
    {
        document->selection.Clear();
        // AddAll is skipped for an empty list, so an empty call only clears the selection.
        if (!controls.empty())
            document->selection.AddAll(controls);
    }

    // The count of steps on the undo stack, which lets a test tell how many actions an operation
    // recorded.
    std::size_t Steps() const { return document->undoManager.GetStack().GetCount(); }

    // The one list both saves and restores the keys and gives the defaults, so a key added here is
    // covered by all three.
    static constexpr const char* kKeys[] = {
        BVConfigKeys::EditorPanelTree,
        BVConfigKeys::EditorPanelExpandNavigator,
        BVConfigKeys::EditorPanelExpandDocument,
        BVConfigKeys::EditorPanelExpandDocumentTree,
        BVConfigKeys::EditorPanelExpandProperties,
        BVConfigKeys::EditorPanelExpandPropertiesControl,
        BVConfigKeys::EditorPanelExpandPages,
        BVConfigKeys::EditorPanelExpandValues,
        BVConfigKeys::EditorPanelExpandMessages,
        BVConfigKeys::EditorPanelExpandScript,
        BVConfigKeys::EditorScriptFontSize,
        BVConfigKeys::EditorScriptWordWrap,
        BVConfigKeys::EditorScriptCodeComplete,
        BVConfigKeys::EditorScriptCodeHighlight,
    };

    Poco::AutoPtr<BVDocument> document;
    Poco::AutoPtr<BVEditorDocumentView> view;

private:
    // Each key with its value from before the scope, in the order of kKeys.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

}
