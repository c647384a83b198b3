/*
 * Builds a titled group box entirely from child views. The section stacks a header row above a
 * content box in a vertical column, and its height fits them. The header's horizontal row holds
 * the title label. The content view has its own vertical layout, so views that owners add there
 * are stacked inside the rounded grey box. Each child is released right after AddView, which
 * leaves the view tree as its only owner while the public pointers stay as aliases.
 */
#include "z_GUISection.h"

#include "z_Factory.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"

namespace z
{

namespace
{

class sectionViewFactory : public FactoryBase<GUIView>
{
public:
    sectionViewFactory() : FactoryBase<GUIView>("section", typeid(GUISection)) {}

    GUIView* Create() override { return new GUISection(); }
};

const ColorRGBA kContentColor(0.33f, 0.33f, 0.33f, 1.0f);

}

// A static factory object whose Create builds a GUISection under the name "section".
static sectionViewFactory sectionFactory;

GUISection::GUISection()
{
    // The height mode is FIT, so the section grows and shrinks with the header and content.
    SetSizeMode(GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::FIT, 1.0f, 1.0f});
    auto* column = new GUILayoutVertical();
    column->SetSpacing(0.0f, 3.0f);
    SetLayout(column);

    header = new GUIView();
    header->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FIT, 1.0f, 1.0f});
    auto* row = new GUILayoutHorizontal();
    row->SetDefaultAlignment(GUIAlignment{1, 2});
    row->SetPadding(GUIMargins{0.0f, 0.0f, 10.0f, 0.0f});
    row->SetSpacing(5.0f, 0.0f);
    header->SetLayout(row);
    AddView(header);
    // From here the parent's child list holds the header; the header field is only an alias.
    header->release();

    title = new GUILabel();
    title->textShadow = true;
    title->backgroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    title->SetHeight(20.0f);
    title->SetText("Section");
    // The title fills the row's width but keeps the fixed height of 20 set above.
    title->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FIXED, 1.0f, 1.0f});
    title->textAlignment = GUIAlignment{1, 2};
    header->AddView(title);
    title->release();

    content = new GUIView();
    // Outline and fill share one colour, so the rounded box shows no separate border.
    content->backgroundColor = kContentColor;
    content->outlineColor = kContentColor;
    content->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FIT, 1.0f, 1.0f});
    content->SetFlag(GUIViewFlag::ROUNDED, true);
    AddView(content);
    content->release();
    auto* stack = new GUILayoutVertical();
    stack->SetDefaultSizeMode(GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::DEFAULT, 1.0f, 1.0f});
    stack->SetPadding(GUIMargins{10.0f, 10.0f, 10.0f, 10.0f});
    stack->SetSpacing(0.0f, 10.0f);
    content->SetLayout(stack);
}

GUISection::~GUISection() = default;

}
