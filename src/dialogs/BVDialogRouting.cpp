/*
 * Builds the Routing dialog's grid and keeps it in step with the followed document's routing
 * matrix. The constructor lays out five source rows of name, port glyph and three check boxes,
 * then a row of glyphs and a row of rotated kind titles, with spacers so the columns line up.
 * While added, the dialog listens to the shell's document-changed event and to the followed
 * document's routingEvent. Refresh copies matrix bits into the boxes, and a click writes a changed
 * matrix back through a document view. OnRemoved drops both subscriptions; the destructor drops
 * the routing one.
 */
#include "BVDialogRouting.h"

#include "BVDialogLook.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorShell.h"
#include "BVTranslationTable.h"

#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUIDialog.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUISection.h"
#include "z_GUIStandardIcon.h"

namespace
{
using DialogRoutingHandler = z::EventHandler<BVDialogRouting, z::VoidEventArg>;

constexpr float kNameWidth = 65.0f;
// 65 + 3 + 18 = 86 is the name label, the row spacing and the port glyph together. A spacer of
// this width stands in for them in the glyph and title rows, so their items sit over the box
// columns; each source row ends with one too.
constexpr float kSide = kNameWidth + 3.0f + 18.0f;

// A horizontal row sized to its children with 3 spacing. The returned pointer is non-owning
// because the column holds the row after release.
z::GUIView* AddRow(z::GUIView* column)
{
    auto* row = new z::GUIView();
    row->backgroundColor = BVDialogLook::kTransparent;
    row->SetSizeMode({z::GUISizeMode::FIT, z::GUISizeMode::FIT, 1.0f, 1.0f});
    row->SetAlignment({2, 0});
    auto* layout = new z::GUILayoutHorizontal();
    layout->SetSpacing(3.0f, 0.0f);
    row->SetLayout(layout);
    column->AddView(row);
    row->release();
    return row;
}

z::GUILabel* AddLabel(z::GUIView* row, const std::string& text, float width, float height)
{
    auto* label = new z::GUILabel(text);
    label->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    label->SetSize(width, height);
    label->backgroundColor = BVDialogLook::kTransparent;
    row->AddView(label);
    label->release();
    return label;
}

// An 18 x 18 glyph label that uses the shell's icon font when it has one (id 0 or more), else the
// label's default font.
z::GUILabel* AddGlyph(z::GUIView* row, const char* glyph)
{
    z::GUILabel* label = AddLabel(row, glyph, 18.0f, 18.0f);
    label->foregroundColor = BVDialogLook::kSecondaryText;
    label->textAlignment = {2, 2};
    if (BVEditorShell::Get().GetIconFontId() >= 0)
        label->SetFontId(BVEditorShell::Get().GetIconFontId());
    return label;
}

void AddSpace(z::GUIView* row)
{
    auto* space = new z::GUIView();
    space->backgroundColor = BVDialogLook::kTransparent;
    space->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    space->SetSize(kSide, 18.0f);
    row->AddView(space);
    space->release();
}
} // namespace

BVDialogRouting::BVDialogRouting()
{
    SetTitle(BVTranslate(66));
    layout->SetSpacing(0.0f, 10.0f);
    content->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    cancelButton->SetVisible(false);
    otherButton->SetVisible(false);
    okButton->label->SetText(BVTranslate(177));

    auto* section = new z::GUISection();
    section->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    if (section->header != nullptr)
        section->header->SetVisible(false);
    if (section->content->layout != nullptr)
        section->content->layout->SetSpacing(0.0f, 3.0f);
    z::GUIView* column = section->content;

    // Grid row r shows matrix.GetRow(r), so this order names the matrix rows.
    static const char* const kSources[kRows] = {"TOUCH", "MIDI", "OSC", "LOCAL", "GAMEPAD"};
    for (int r = 0; r < kRows; ++r)
    {
        z::GUIView* row = AddRow(column);
        AddLabel(row, kSources[r], kNameWidth, 18.0f)->textAlignment = {3, 2};
        AddGlyph(row, BVDialogLook::kPortGlyph);
        // Slot 0 is skipped, so bit 1 << 0 has no box and checkboxes[r][0] stays null.
        for (int slot = 1; slot < kSlots; ++slot)
        {
            auto* box = new z::GUICheckbox();
            box->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
            box->SetSize(18.0f, 18.0f);
            if (box->icon != nullptr)
                box->icon->type = z::GUIStandardIcon::CROSS;
            box->clicked.AddHandler(DialogRoutingHandler(this, &BVDialogRouting::OnCheckboxChanged));
            row->AddView(box);
            box->release();
            checkboxes[r][slot] = box;
        }
        AddSpace(row);
    }
    z::GUIView* glyphs = AddRow(column);
    AddSpace(glyphs);
    // One glyph above each of the three box columns, slots 1 to 3.
    for (int i = 0; i < 3; ++i)
        AddGlyph(glyphs, "\xEE\xA8\xBE");
    AddSpace(glyphs);
    z::GUIView* titles = AddRow(column);
    // The negative top margin pulls the titles up under the glyphs. Each title is a rotated 18 x
    // 65 label so it fits a box column's width.
    titles->SetMargins({0.0f, -10.0f, 0.0f, 0.0f});
    AddSpace(titles);
    for (const char* kind : {"MIDI", "OSC", "LOCAL"})
        AddLabel(titles, kind, 18.0f, 65.0f)->rotation = 1;
    AddSpace(titles);

    SetContentView(section);
    section->release();
}

BVDialogRouting::~BVDialogRouting()
{
    // A null document unsubscribes from any document still followed.
    Follow(Poco::AutoPtr<BVDocument>());
}

z::GUICheckbox* BVDialogRouting::GetCheckbox(int row, int slot) const
{
    if (row < 0 || row >= kRows || slot < 0 || slot >= kSlots)
        return nullptr;
    return checkboxes[std::size_t(row)][std::size_t(slot)];
}

void BVDialogRouting::Follow(const Poco::AutoPtr<BVDocument>& document)
{
    // The handler is rebuilt on each call; removal relies on it comparing equal to the one added.
    const DialogRoutingHandler handler(this, &BVDialogRouting::OnRoutingChanged);
    if (followed)
        followed->routingEvent.RemoveHandler(handler);
    followed = document;
    if (followed)
        followed->routingEvent.AddHandler(handler);
}

void BVDialogRouting::OnAdded()
{
    z::GUIDialog::OnAdded();
    BVEditorShell::Get().GetDocumentChangedEvent().AddHandler(
        DialogRoutingHandler(this, &BVDialogRouting::OnDocumentChanged));
    Follow(BVEditorShell::Get().GetDocument());
    Refresh();
}

void BVDialogRouting::OnRemoved()
{
    z::GUIDialog::OnRemoved();
    BVEditorShell::Get().GetDocumentChangedEvent().RemoveHandler(
        DialogRoutingHandler(this, &BVDialogRouting::OnDocumentChanged));
    Follow(Poco::AutoPtr<BVDocument>());
}

void BVDialogRouting::Refresh()
{
    // Before OnAdded or after OnRemoved there is no document, and the boxes keep whatever they
    // last showed.
    if (!followed)
        return;
    const BVRoutingMatrix& matrix = followed->GetRouter().GetRoutingMatrix();
    for (int r = 0; r < kRows; ++r)
    {
        // Example: word 10 (binary 1010) checks slot 1 (bit 2) and slot 3 (bit 8) and clears slot
        // 2 (bit 4).
        const unsigned word = matrix.GetRow(r);
        for (int slot = 1; slot < kSlots; ++slot)
            checkboxes[std::size_t(r)][std::size_t(slot)]->SetChecked((word & (1u << slot)) != 0);
    }
}

bool BVDialogRouting::OnCheckboxChanged(const void* sender, const z::VoidEventArg&)
{
    if (!followed)
        return true;
    // A copy in which only the sender's bit changes. Example: a MIDI row word of 6 with the OSC
    // box (bit 4) cleared becomes 2, and every other row stays as read.
    BVRoutingMatrix matrix = followed->GetRouter().GetRoutingMatrix();
    for (int r = 0; r < kRows; ++r)
        for (int slot = 1; slot < kSlots; ++slot)
        {
            const z::GUICheckbox* box = checkboxes[std::size_t(r)][std::size_t(slot)];
            if (box != sender)
                continue;
            const unsigned bit = 1u << slot;
            const unsigned word = matrix.GetRow(r);
            matrix.SetRow(r, box->checked ? (word | bit) : (word & ~bit));
        }
    // Through the editor's view of the followed document; a view left on another document
    // must not receive the step.
    BVEditorDocumentView* view = BVEditorShell::Get().GetDocumentView();
    if (view != nullptr && view->GetDocument() == followed.get())
    {
        view->SetDocumentRouting(matrix);
    }
    else
    {
        // A headless view built only to apply this one step to the followed document; it is
        // released when own leaves scope.
        Poco::AutoPtr<BVEditorDocumentView> own(new BVEditorDocumentView(followed, BVEditorDocumentView::Headless()));
        own->SetDocumentRouting(matrix);
    }
    return true;
}

bool BVDialogRouting::OnRoutingChanged(const void*, const z::VoidEventArg&)
{
    Refresh();
    return false;
}

bool BVDialogRouting::OnDocumentChanged(const void*, const z::VoidEventArg&)
{
    // A document handed over by a second start replaces the one shown: edit that one instead.
    Follow(BVEditorShell::Get().GetDocument());
    // The grid is rebuilt from the newly followed matrix at once, without waiting for a routing
    // event.
    Refresh();
    return false;
}
