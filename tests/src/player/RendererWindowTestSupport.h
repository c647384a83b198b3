#pragma once
// Shared by the tests that draw controls with BVRenderer into a window: the built-in fonts as
// the program's defaults, the player (not the editor) active, and a transparent GUI root; all
// put back after the test.
#include "BVBuiltInFonts.h"
#include "Brev.h"

#include "GUIWindowTestSupport.h"
#include "z_Graphics2D.h"

namespace quorbel::test
{

class RendererWindowTest : public GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        static const BVBuiltInFonts::Ids ids = BVBuiltInFonts::Register(z::Graphics2D::fallbackFonts);
        Brev::SetFontIds(ids.ubuntuRegular, ids.dejaVuSansMono);
        Brev::SetEditorActive(false);
        gui->backgroundColor = z::ColorRGBA(0, 0, 0, 0);
    }

    void TearDown() override
    {
        Brev::SetFontIds(fonts[0], fonts[1]);
        Brev::SetEditorActive(editor);
        GUIWindowTest::TearDown();
    }

private:
    int fonts[2] = {Brev::GetDefaultFontId(), Brev::GetMonospacedFontId()};
    bool editor = Brev::IsEditorActive();
};

}
