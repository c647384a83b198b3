#pragma once
#include "z_GUIAlignment.h"
#include "z_GUIMargins.h"
#include "z_GUISizeMode.h"
#include "z_RefCounted.h"

#include <glm/vec2.hpp>

#include <cstdint>

namespace z
{

class GUIView;

// Places the visible children of the one view that owns it (z::GUIView::SetLayout adopts the
// caller's reference). Applied lazily: setters only clear `valid`; the view's layout pass and its
// drawing apply an invalid layout. The base arranges nothing; the classes below do. Main thread.
//
// All six classes live in z_GUILayout.cpp.
class GUILayout : public RefCounted
{
public:
    GUILayout();
    ~GUILayout() override;
    GUILayout(const GUILayout&) = delete;
    GUILayout& operator=(const GUILayout&) = delete;

    // ---- Arrangement ----

    // Places the view's children; nothing in the base.
    virtual void Arrange(GUIView* view);
    // Padding and spacing are rounded to whole units in the new scale.
    virtual void SetScale(float newScale);
    // Arrange, mark valid, then the view's OnLayout.
    void Apply(GUIView* view);
    void Invalidate() { valid = false; }

    // ---- Settings (each clears `valid` only when the value changes) ----

    void SetPadding(const GUIMargins& value);
    void SetSpacing(float x, float y);
    void SetDefaultSizeMode(const GUISizeMode& value);
    void SetDefaultAlignment(const GUIAlignment& value);

    bool valid = false;
    GUIMargins padding;
    // x between columns, y between rows.
    glm::vec2 spacing{0.0f, 0.0f};
    // Modes used for children whose own mode is DEFAULT; the weights are not read.
    GUISizeMode defaultSizeMode;
    // Used for children whose own alignment is 0; rows and columns also place themselves by it.
    GUIAlignment defaultAlignment{1, 1};
    // The scale padding and spacing are expressed in.
    float scale = 1.0f;
};

// One row, left to right; FILL children share the free width by weight.
class GUILayoutHorizontal : public GUILayout
{
public:
    void Arrange(GUIView* view) override;
};

// One column, top to bottom; FILL children share the free height by weight.
class GUILayoutVertical : public GUILayout
{
public:
    void Arrange(GUIView* view) override;
};

// Every child in the same padded box.
class GUILayoutStack : public GUILayout
{
public:
    void Arrange(GUIView* view) override;
};

// A flow that wraps into rows; children keep their sizes.
class GUILayoutRows : public GUILayout
{
public:
    void Arrange(GUIView* view) override;
};

// Cells of `columns` per row and `rowHeight`; children fill their cells by default.
class GUILayoutGrid : public GUILayout
{
public:
    GUILayoutGrid();

    void Arrange(GUIView* view) override;
    // Also scales the row height, unrounded.
    void SetScale(float newScale) override;

    void SetColumns(unsigned value);
    void SetRowHeight(float value);

    // 0 arranges as 1.
    std::uint64_t columns = 3;
    float rowHeight = 44.0f;
};

}
