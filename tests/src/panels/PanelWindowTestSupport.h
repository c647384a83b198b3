#pragma once
// The message list, the message editors and the document tree in a real window: a document made
// current through the application's static path, the editor's document view recording undo
// steps, the section under test in the GUI root and the panel's refresh on every undo event.
#include "EditorTabs.h"
#include "GUIWindowTestSupport.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorView.h"
#include "Brev.h"

#include "z_EventHandler.h"
#include "z_GUI.h"

#include <Poco/AutoPtr.h>

#include <functional>
#include <memory>
#include <vector>
#include <string>

namespace quorbel::test
{

class PanelWindowTest : public GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        Brev::SetEditorActive(true);
        document = new BVDocument();
        Brev::SetDocument(document);
        documentView = OpenEditorTab(document);
        document->undoManager.AddHandler(
            z::EventHandler<PanelWindowTest, BVUndoAction::Type>(this, &PanelWindowTest::OnUndo));
    }

    void TearDown() override
    {
        document->undoManager.RemoveHandler(
            z::EventHandler<PanelWindowTest, BVUndoAction::Type>(this, &PanelWindowTest::OnUndo));
        for (z::GUIView* view : added)
            gui->RemoveView(view);
        added.clear();
        gui->CloseAllPopups();
        documentView = nullptr;
        CloseEditorTabs();
        Brev::SetDocument(nullptr);
        document = nullptr;
        GUIWindowTest::TearDown();
    }

    // What the editor panel does on every undo event.
    bool OnUndo(const void*, const BVUndoAction::Type&)
    {
        if (refresh)
            refresh();
        return false;
    }

    Poco::AutoPtr<BVControl> AddControl(BVControlType::Type type, const std::string& name,
                                        BVControl* parent = nullptr)
    {
        Poco::AutoPtr<BVControl> control =
            new BVControl(type, z::Rectangle<float>(10, 10, 50, 50), z::ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
        control->SetProperty("name", name);
        (parent != nullptr ? parent : document->root.get())->AddChild(control);
        return control;
    }

    void Select(const std::vector<Poco::AutoPtr<BVControl>>& controls)
    {
        document->selection.Clear();
        document->selection.AddAll(controls);
    }

    // Puts the view at the root's origin with that size and keeps it until the test ends.
    template <class T>
    T* Show(T* view, float width, float height)
    {
        view->SetFrame(z::Rectangle<float>(0.0f, 0.0f, width, height));
        gui->AddView(view);
        added.push_back(view);
        Frame();
        return view;
    }

    // The centre of the view in window pixels.
    static glm::vec2 Centre(const z::GUIView* view)
    {
        return view->ConvertToRoot({view->frame.x + view->frame.w / 2.0f, view->frame.y + view->frame.h / 2.0f});
    }

    void ClickView(const z::GUIView* view)
    {
        Frame();
        const glm::vec2 p = Centre(view);
        Click(p.x, p.y);
    }

    // Steps recorded (undone ones included).
    std::size_t Steps() const { return document->undoManager.GetStack().GetCount(); }

    Poco::AutoPtr<BVDocument> document;
    Poco::AutoPtr<BVEditorDocumentView> documentView;
    std::function<void()> refresh;
    std::vector<z::GUIView*> added;
};

}
