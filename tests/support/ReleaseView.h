#pragma once
#include "z_GUIView.h"

namespace quorbel::test
{

// The deleter of a std::unique_ptr that holds a reference-counted view: gives up the reference.
struct ReleaseView
{
    void operator()(z::GUIView* view) const { view->release(); }
};

}
