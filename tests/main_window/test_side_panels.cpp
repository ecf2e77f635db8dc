// The three side panels: one-pixel steps, the positions of the headers below a moving panel, clicks
// on the header pictures and an animation started while another one runs.

#include "MainWindowFixture.h"

#include <QTest>

#include <vector>

namespace {
struct Tops {
    int detailHeader, detailBody, attHeader, attBody;
};
} // namespace

class SidePanelsTest : public MainWindowFixture {
protected:
    SidePanels &panels() { return *w->sidePanels(); }
    Tops tops() const
    {
        EXPECT_EQ(ui->Pic_Menu_Detail->y(), ui->Bouton_Menu_Detail->y());
        EXPECT_EQ(ui->Pic_Menu_Att->y(), ui->Bouton_Menu_Attributs->y());
        return {ui->Bouton_Menu_Detail->y(), ui->Fond_Detail2->y(), ui->Bouton_Menu_Attributs->y(),
                ui->Fond_Attributs2->y()};
    }
};

TEST_F(SidePanelsTest, CollapsingAndExpandingInformations)
{
    panels().collapse(SidePanels::Info);
    EXPECT_EQ(ui->Fond_Info2->height(), 0);
    EXPECT_TRUE(ui->Bouton_Menu_Info->isHidden());
    EXPECT_FALSE(ui->PicMenuInfo->isHidden());
    Tops t = tops();
    EXPECT_EQ(t.detailHeader, 58);
    EXPECT_EQ(t.detailBody, 82);
    EXPECT_EQ(t.attHeader, 270); // 93 + 177
    EXPECT_EQ(t.attBody, 294);

    panels().expand(SidePanels::Info);
    EXPECT_EQ(ui->Fond_Info2->height(), 73);
    EXPECT_FALSE(ui->Bouton_Menu_Info->isHidden());
    t = tops();
    EXPECT_EQ(t.detailHeader, 131);
    EXPECT_EQ(t.attHeader, 343);
}

TEST_F(SidePanelsTest, CollapsingDetailsUsesItsOwnGap)
{
    panels().collapse(SidePanels::Detail);
    EXPECT_EQ(ui->Fond_Detail2->height(), 0);
    EXPECT_EQ(tops().attHeader, 170); // 97 + 73
    EXPECT_EQ(tops().detailHeader, 128) << "the Détails header itself does not move";

    // Then Informations moves: the 93 gap applies with the collapsed Détails panel.
    panels().collapse(SidePanels::Info);
    EXPECT_EQ(tops().attHeader, 93);
    panels().expand(SidePanels::Detail);
    EXPECT_EQ(tops().attHeader, 274); // 177 + 97 + 0
}

TEST_F(SidePanelsTest, CollapsingAttributsOnlyChangesItsHeight)
{
    const Tops before = tops();
    panels().collapse(SidePanels::Attributs);
    EXPECT_EQ(ui->Fond_Attributs2->height(), 0);
    EXPECT_TRUE(ui->Bouton_Menu_Attributs->isHidden());
    const Tops after = tops();
    EXPECT_EQ(after.attHeader, before.attHeader);
    EXPECT_EQ(after.detailHeader, before.detailHeader);
    panels().expand(SidePanels::Attributs);
    EXPECT_EQ(ui->Fond_Attributs2->height(), 113);
}

TEST_F(SidePanelsTest, MovesOnePixelPerStepAndYieldsAfterEach)
{
    std::vector<int> heights;
    panels().setYield([&] { heights.push_back(ui->Fond_Info2->height()); });
    panels().collapse(SidePanels::Info);
    ASSERT_EQ(heights.size(), 74u); // 73, 72, ..., 0
    for (size_t i = 0; i < heights.size(); ++i)
        EXPECT_EQ(heights[i], 73 - int(i));
    heights.clear();
    panels().expand(SidePanels::Info);
    ASSERT_EQ(heights.size(), 74u);
    EXPECT_EQ(heights.front(), 0);
    EXPECT_EQ(heights.back(), 73);
}

TEST_F(SidePanelsTest, ClicksOnTheHeaderPictures)
{
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // A click on the caption of the header is a click on the header.
    QTest::mouseClick(ui->lblBouton_Menu_Detail, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(panels().isOpen(SidePanels::Detail));
    EXPECT_EQ(ui->Fond_Detail2->height(), 0);
    EXPECT_EQ(tops().attHeader, 170);

    QTest::mouseClick(ui->Pic_Menu_Detail, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(panels().isOpen(SidePanels::Detail));
    EXPECT_EQ(ui->Fond_Detail2->height(), 177);
    EXPECT_EQ(tops().attHeader, 347); // 177 + 97 + 73: the 4-pixel shift after a Détails move
}

TEST_F(SidePanelsTest, AnimationStartedDuringAnotherRunsInsideIt)
{
    // While Informations collapses, Détails is collapsed too (as a click between two steps would);
    // Informations then goes on from where it was.
    bool started = false;
    std::vector<int> infoHeights;
    panels().setYield([&] {
        if (panels().isMoving(SidePanels::Info) && !panels().isMoving(SidePanels::Detail))
            infoHeights.push_back(ui->Fond_Info2->height());
        if (!started && ui->Fond_Info2->height() == 40) {
            started = true;
            panels().collapse(SidePanels::Detail);
        }
        // A click on the header of the moving panel is ignored.
        if (ui->Fond_Info2->height() == 20 && panels().isMoving(SidePanels::Info))
            QTest::mouseClick(ui->Bouton_Menu_Info, Qt::LeftButton, {}, QPoint(5, 5));
    });
    panels().collapse(SidePanels::Info);
    EXPECT_EQ(ui->Fond_Info2->height(), 0);
    EXPECT_EQ(ui->Fond_Detail2->height(), 0);
    const Tops t = tops();
    EXPECT_EQ(t.detailHeader, 58);
    EXPECT_EQ(t.attHeader, 93);
    // The Informations steps went on without a jump after the nested animation.
    for (size_t i = 1; i < infoHeights.size(); ++i)
        EXPECT_EQ(infoHeights[i], infoHeights[i - 1] - 1);
}
