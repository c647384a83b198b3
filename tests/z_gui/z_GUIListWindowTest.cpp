// A list in a real window: title clicks through the window sort and reverse the rows, and the
// selected row shows its yellow outline.
#include "GUIWindowTestSupport.h"
#include "z_GUILabel.h"
#include "z_GUIList.h"
#include "z_GUIListModelSorterText.h"

#include <string>
#include <vector>

namespace
{

using Texts = std::vector<std::string>;

class GUIListWindow : public quorbel::test::GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        list = new z::GUIList();
        list->SetFrame({0, 0, float(kWidth), float(kHeight)});
        gui->AddView(list);
        list->release();
        list->AddColumn("Name", true);
        list->SetSorter(new z::GUIListModelSorterText<z::GUILabel>());
        for (const char* name : {"file10", "file9", "File1"})
            list->AddRow({name}, {});
        list->SetSortingEnabled(true);
        Frame(2);
    }

    Texts Names() const
    {
        Texts names;
        for (std::size_t i = 0; i < list->GetRowCount(); ++i)
            names.push_back(static_cast<z::GUILabel*>(list->GetRow(i)->children[0])->GetText());
        return names;
    }

    z::GUIList* list = nullptr;
};

TEST_F(GUIListWindow, TitleClicksSortAndReverseAndTheSelectionIsOutlined)
{
    EXPECT_EQ((Texts{"File1", "file9", "file10"}), Names());
    Click(40, 12);
    EXPECT_EQ((Texts{"file10", "file9", "File1"}), Names());
    Click(40, 12);
    EXPECT_EQ((Texts{"File1", "file9", "file10"}), Names());

    // Row 1 lies at 26 + 23 below the list's top; its outline is the yellow at alpha 0.66.
    Click(40, 26 + 23 + 10);
    EXPECT_EQ(1, list->GetSelectedRow());
    const z::GUIView* row = list->GetRow(1);
    const glm::vec2 top = row->ConvertToRoot({row->frame.x + 50, row->frame.y});
    const z::ColorRGBA outline = Capture().At(int(top.x), int(top.y));
    EXPECT_GT(outline.r, 0.6f);
    EXPECT_GT(outline.g, 0.6f);
    EXPECT_LT(outline.b, 0.4f);
}

}
