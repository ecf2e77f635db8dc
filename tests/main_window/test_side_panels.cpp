// The three side panels: one-pixel steps, the positions of the headers below a moving panel, clicks
// on the header pictures and a movement started while another one runs.

#include "MainWindowFixture.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <utility>
#include <vector>

namespace
{
struct Tops {
    int detailHeader, detailBody, attHeader, attBody;
};
} // namespace

class SidePanelsTest : public MainWindowFixture
{
protected:
    SidePanels &panels() { return *w->sidePanels(); }
    Tops tops() const
    {
        EXPECT_EQ(ui->Pic_Menu_Detail->y(), ui->Bouton_Menu_Detail->y());
        EXPECT_EQ(ui->Pic_Menu_Att->y(), ui->Bouton_Menu_Attributs->y());
        return {ui->Bouton_Menu_Detail->y(), ui->Fond_Detail2->y(), ui->Bouton_Menu_Attributs->y(),
                ui->Fond_Attributs2->y()};
    }
    // Lets the event loop run until no panel moves any more (at most 10 seconds). The steps come
    // from a zero timer here: events are handled without the pauses of QTest::qWaitFor.
    bool settled()
    {
        QDeadlineTimer deadline(10000);
        while (panels().isMoving(SidePanels::Info) || panels().isMoving(SidePanels::Detail) ||
               panels().isMoving(SidePanels::Attributs)) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        return true;
    }
    void collapse(SidePanels::Panel p)
    {
        panels().collapse(p);
        ASSERT_TRUE(settled());
    }
    void expand(SidePanels::Panel p)
    {
        panels().expand(p);
        ASSERT_TRUE(settled());
    }
};

TEST_F(SidePanelsTest, CollapsingAndExpandingInformations)
{
    collapse(SidePanels::Info);
    EXPECT_EQ(ui->Fond_Info2->height(), 0);
    EXPECT_TRUE(ui->Bouton_Menu_Info->isHidden());
    EXPECT_FALSE(ui->PicMenuInfo->isHidden());
    Tops t = tops();
    EXPECT_EQ(t.detailHeader, 58);
    EXPECT_EQ(t.detailBody, 82);
    EXPECT_EQ(t.attHeader, 270); // 93 + 177
    EXPECT_EQ(t.attBody, 294);

    expand(SidePanels::Info);
    EXPECT_EQ(ui->Fond_Info2->height(), 73);
    EXPECT_FALSE(ui->Bouton_Menu_Info->isHidden());
    t = tops();
    EXPECT_EQ(t.detailHeader, 131);
    EXPECT_EQ(t.attHeader, 343);
}

TEST_F(SidePanelsTest, CollapsingDetailsUsesItsOwnGap)
{
    collapse(SidePanels::Detail);
    EXPECT_EQ(ui->Fond_Detail2->height(), 0);
    EXPECT_EQ(tops().attHeader, 170); // 97 + 73
    EXPECT_EQ(tops().detailHeader, 128) << "the Détails header itself does not move";

    // Then Informations moves: the 93 gap applies with the collapsed Détails panel.
    collapse(SidePanels::Info);
    EXPECT_EQ(tops().attHeader, 93);
    expand(SidePanels::Detail);
    EXPECT_EQ(tops().attHeader, 274); // 177 + 97 + 0
}

TEST_F(SidePanelsTest, CollapsingAttributsOnlyChangesItsHeight)
{
    const Tops before = tops();
    collapse(SidePanels::Attributs);
    EXPECT_EQ(ui->Fond_Attributs2->height(), 0);
    EXPECT_TRUE(ui->Bouton_Menu_Attributs->isHidden());
    const Tops after = tops();
    EXPECT_EQ(after.attHeader, before.attHeader);
    EXPECT_EQ(after.detailHeader, before.detailHeader);
    expand(SidePanels::Attributs);
    EXPECT_EQ(ui->Fond_Attributs2->height(), 113);
}

TEST_F(SidePanelsTest, MovesOnePixelPerStepAndTheWindowRunsBetweenSteps)
{
    std::vector<int> heights;
    int turnsOfTheEventLoop = 0;
    QObject::connect(&panels(), &SidePanels::stepped, [&](SidePanels::Panel p, int h) {
        EXPECT_EQ(p, SidePanels::Info);
        EXPECT_EQ(ui->Fond_Info2->height(), h);
        heights.push_back(h);
        // A zero timer runs at the next turn of the event loop: before the next step.
        QTimer::singleShot(0, &panels(), [&] { ++turnsOfTheEventLoop; });
    });
    panels().collapse(SidePanels::Info);
    EXPECT_EQ(heights, std::vector<int>{73}) << "the first step is shown at once";
    EXPECT_TRUE(panels().isMoving(SidePanels::Info));
    ASSERT_TRUE(settled());
    ASSERT_EQ(heights.size(), 74u); // 73, 72, ..., 0
    for (size_t i = 0; i < heights.size(); ++i)
        EXPECT_EQ(heights[i], 73 - int(i));
    EXPECT_GE(turnsOfTheEventLoop, 73);

    heights.clear();
    expand(SidePanels::Info);
    ASSERT_EQ(heights.size(), 74u);
    EXPECT_EQ(heights.front(), 0);
    EXPECT_EQ(heights.back(), 73);
}

TEST_F(SidePanelsTest, HeaderStateChangesAtTheEndOfTheMovement)
{
    QSignalSpy finished(&panels(), &SidePanels::animationFinished);
    panels().collapse(SidePanels::Detail);
    EXPECT_TRUE(panels().isOpen(SidePanels::Detail)) << "still open while it moves";
    ASSERT_TRUE(finished.wait());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].value<SidePanels::Panel>(), SidePanels::Detail);
    EXPECT_FALSE(panels().isOpen(SidePanels::Detail));
    EXPECT_FALSE(panels().isMoving(SidePanels::Detail));
}

TEST_F(SidePanelsTest, ClicksOnTheHeaderPictures)
{
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // A click on the caption of the header is a click on the header.
    QTest::mouseClick(ui->lblBouton_Menu_Detail, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(panels().isOpen(SidePanels::Detail));
    EXPECT_EQ(ui->Fond_Detail2->height(), 0);
    EXPECT_EQ(tops().attHeader, 170);

    QTest::mouseClick(ui->Pic_Menu_Detail, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(panels().isOpen(SidePanels::Detail));
    EXPECT_EQ(ui->Fond_Detail2->height(), 177);
    EXPECT_EQ(tops().attHeader, 347); // 177 + 97 + 73: the 4-pixel shift after a Détails move
}

TEST_F(SidePanelsTest, MovementStartedDuringAnotherRunsInsideIt)
{
    // While Informations collapses, Détails is collapsed too (as a click between two steps would);
    // Informations waits for it, then goes on from where it was.
    std::vector<std::pair<SidePanels::Panel, int>> steps;
    QObject::connect(&panels(), &SidePanels::stepped, [&](SidePanels::Panel p, int h) {
        steps.emplace_back(p, h);
        if (p != SidePanels::Info)
            return;
        if (h == 40)
            panels().collapse(SidePanels::Detail);
        // A click on the header of the moving panel is ignored.
        if (h == 20)
            QTest::mouseClick(ui->Bouton_Menu_Info, Qt::LeftButton, {}, QPoint(5, 5));
    });
    panels().collapse(SidePanels::Info);
    ASSERT_TRUE(settled());
    EXPECT_EQ(ui->Fond_Info2->height(), 0);
    EXPECT_EQ(ui->Fond_Detail2->height(), 0);
    EXPECT_FALSE(panels().isOpen(SidePanels::Info));
    EXPECT_FALSE(panels().isOpen(SidePanels::Detail));
    const Tops t = tops();
    EXPECT_EQ(t.detailHeader, 58);
    EXPECT_EQ(t.attHeader, 93);

    // Informations 73..40, then the whole Détails movement 177..0, then Informations 39..0.
    std::vector<std::pair<SidePanels::Panel, int>> expected;
    for (int h = 73; h >= 40; --h)
        expected.emplace_back(SidePanels::Info, h);
    for (int h = 177; h >= 0; --h)
        expected.emplace_back(SidePanels::Detail, h);
    for (int h = 39; h >= 0; --h)
        expected.emplace_back(SidePanels::Info, h);
    EXPECT_EQ(steps, expected);
}
