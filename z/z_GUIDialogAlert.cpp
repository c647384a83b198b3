/*
 * Fills the inherited dialog's content area with one horizontal row: the warning sign and a
 * read-only, transparent text area that takes the remaining width, 20 apart. The row is handed to
 * SetContentView before its two children are added. Each view is released once attached, leaving
 * the tree as its owner.
 */
#include "z_GUIDialogAlert.h"

#include "z_GUILayout.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITextArea.h"

namespace z
{

GUIDialogAlert::GUIDialogAlert()
{
    SetHeight(100.0f);
    content->SetHeight(75.0f);
    SetTitle("Warning");

    auto* row = new GUIView();
    row->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    auto* layout = new GUILayoutHorizontal();
    layout->SetSpacing(20.0f, 0.0f);
    row->SetLayout(layout);
    row->SetAlignment(GUIAlignment{2, 1});
    SetContentView(row);
    row->release();

    warningIcon = new GUIStandardIcon(GUIStandardIcon::WARNING);
    warningIcon->SetSize(37.0f, 37.0f);
    row->AddView(warningIcon);
    warningIcon->release();

    textArea = new GUITextArea();
    textArea->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    textArea->editable = false;
    textArea->backgroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    row->AddView(textArea);
    textArea->release();
}

GUIDialogAlert::~GUIDialogAlert() = default;

}
