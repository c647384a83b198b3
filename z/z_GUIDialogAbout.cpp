/*
 * Builds the about box's view tree in its constructor and shows or closes it through the current
 * display's GUI root. Each section is a plain named view made by AddNamed and left to its parent,
 * so the box keeps no pointers and owners find parts by name. Show asks the root for a modal that
 * closes on an outside click or Escape. Any pointer input reaching the box while it is the root's
 * modal closes it.
 */
#include "z_GUIDialogAbout.h"

#include "z_Display.h"
#include "z_GUI.h"
#include "z_GUILayout.h"
#include "z_Graphics2D.h"

namespace z
{

namespace
{

GUI* CurrentDisplayGUI()
{
    Display* display = Display::GetCurrent();
    return display != nullptr ? display->GetGUI() : nullptr;
}

// Adopts the layout; null keeps the view's own.
GUIView* AddNamed(GUIView* parent, const std::string& name, GUILayout* layout)
{
    // After AddView the parent's tree owns the view, and release gives up the creator's hold, so
    // the returned pointer is non-owning.
    auto* view = new GUIView();
    view->name = name;
    if (layout != nullptr)
        view->SetLayout(layout);
    parent->AddView(view);
    view->release();
    return view;
}

GUILayout* Layout(GUILayout* layout, std::int32_t widthMode, std::int32_t heightMode)
{
    // Sets the size mode the layout gives its children by default: the given width and height
    // modes, both factors 1.
    layout->SetDefaultSizeMode(GUISizeMode{widthMode, heightMode, 1.0f, 1.0f});
    return layout;
}

}

GUIDialogAbout::GUIDialogAbout()
{
    constexpr auto FILL = GUISizeMode::FILL;
    const ColorRGBA clear(0.0f, 0.0f, 0.0f, 0.0f);
    backgroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    SetFlag(GUIViewFlag::OUTLINE, true);
    SetFlag(GUIViewFlag::POINTER, true);
    SetLayout(Layout(new GUILayoutStack(), FILL, FILL));
    SetSize(644.0f, 387.0f);

    GUIView* root = AddNamed(this, "root", Layout(new GUILayoutVertical(), FILL, GUISizeMode::FIXED));
    GUIView* header = AddNamed(root, "header", Layout(new GUILayoutStack(), FILL, FILL));
    header->backgroundColor = ColorRGBA(0.17f, 0.17f, 0.17f, 1.0f);
    header->SetHeight(135.0f);
    GUIView* headerContent = AddNamed(header, "headerContent", Layout(new GUILayoutHorizontal(), FILL, FILL));
    headerContent->SetMargins(GUIMargins{12.0f, 12.0f, 30.0f, 30.0f});
    AddNamed(headerContent, "headerContentLeft", Layout(new GUILayoutVertical(), FILL, GUISizeMode::DEFAULT));
    GUIView* right =
        AddNamed(headerContent, "headerContentRight", Layout(new GUILayoutVertical(), FILL, GUISizeMode::DEFAULT));
    right->layout->SetDefaultAlignment(GUIAlignment{3, 1});

    // An unnamed, clear view 1 high that spaces the header from the content.
    GUIView* separator = AddNamed(root, "", nullptr);
    separator->SetHeight(1.0f);
    separator->backgroundColor = clear;

    GUIView* content = AddNamed(root, "content", Layout(new GUILayoutStack(), FILL, FILL));
    content->backgroundColor = clear;
    content->SetSizeMode(GUISizeMode{FILL, FILL, 1.0f, 1.0f});
}

GUIDialogAbout::~GUIDialogAbout() = default;

void GUIDialogAbout::OnPointers(const std::vector<Pointer>&)
{
    GUI* root = CurrentDisplayGUI();
    // The check stops input that reaches the box while it is only queued, or after it closed, from
    // closing some other modal.
    if (root != nullptr && root->GetModal() == this)
        Close();
}

void GUIDialogAbout::DrawContent(Graphics2D& graphics)
{
    graphics.DrawShadow(frame, 3.0f);
}

void GUIDialogAbout::Show()
{
    if (GUI* root = CurrentDisplayGUI())
        root->ShowModal(this, true, true);
}

void GUIDialogAbout::Close()
{
    if (GUI* root = CurrentDisplayGUI())
        root->CloseModal();
}

}
