/*
 * Exercises the step-by-step assistant through the AppContext that owns it. The context creates
 * the window on first request, returns the same one until it is closed, then starts again with a
 * new one at step 1. Tests change the step by call or by click and compare the number and text
 * shown. Closing only schedules the deletion, so deferred deletes are delivered by hand before a
 * test checks that the window is gone. The last test is separate and checks MettrePremierPlan on
 * plain widgets.
 */
#include "AppContext.h"
#include "PrPlan.h"
#include "frmAssist.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace
{

// Makes the long runs of blanks in the texts countable, as the comparisons are exact and one blank
// more or less fails them.
QString spaces(int n)
{
    return QString(n, QLatin1Char(' '));
}

const QString Step1 =
    QStringLiteral("Pour commencer, cliquez sur le bouton Rechercher puis choisissez le lecteur "
                   "(Disque dur, CD...) et le dossier de recherche.") +
    spaces(30) +
    QStringLiteral("Décochez [Inclure les sous dossiers] pour rechercher uniquement dans le "
                   "dossier spécifié.") +
    spaces(27) + QStringLiteral("Cliquez sur [Rechercher] pour lancer la recherche.");
const QString Step2 =
    QStringLiteral("Cliquez sur un fichier pour obtenir des informations et éventuellement les "
                   "modifier en cliquant sur [Mettre à jour].   Cliquez sur -> pour passer à "
                   "l'étape 3");
const QString Step3 =
    QStringLiteral("Une fois la liste des MP3 préparée, cliquez sur [Base de données] pour "
                   "afficher la liste des titres déjà enregistrés puis cliquez sur [Ajouter "
                   "tout] pour remplir automatiquement la base avec les fichiers trouvés");
const QString Step4 =
    QStringLiteral("Vous pouvez maintenant effacer les lignes inutiles ou en modifier d'autres "
                   "en cliquant sur les boutons appropriés.   Cliquez sur -> pour passer à "
                   "l'étape 5");
const QString Step5 = QStringLiteral("Enregistrement :") + spaces(21) +
                      QStringLiteral("La base de données est automatiquement enregistrée à chaque ajout ou "
                                     "modification, vous pouvez aussi l'exporter au format Access ou Excel "
                                     "en sélectionnant [Exporter] dans le menu [Fichier].");
// Step n is at index n - 1. The strings are copied in, and globals of one source file are
// initialised from top to bottom, so this array must stay below them.
const QString StepTexts[] = {Step1, Step2, Step3, Step4, Step5};

// The assistant as the program's windows reach it: through the application context.
class Assistant : public ::testing::Test
{
protected:
    // Declared before the context, which needs its path. Members are destroyed in reverse order,
    // so the folder outlives the context.
    QTemporaryDir dir;
    AppContext context{dir.path()};

    void TearDown() override { destroy(); }

    // No event loop runs between the statements of a test, so the pending deletion is delivered
    // here explicitly. Also used in the middle of a test to start again without a window.
    void destroy()
    {
        context.closeAssistant();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(context.existingAssistant(), nullptr);
    }

    // Goes through context.assistant(), which creates the window if there is none. After a close,
    // text(), stepLabel() or click() would therefore bring up a new assistant at step 1, so
    // existingAssistant() has to be checked before them.
    template <typename T> T *child(const char *name)
    {
        T *w = context.assistant().findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString text() { return child<QPlainTextEdit>("txtAssistant")->toPlainText(); }
    QString stepLabel() { return child<QLabel>("lblEtape")->text(); }
    void click(const char *button) { QTest::mouseClick(child<QToolButton>(button), Qt::LeftButton); }
    // The arrows' tips depend on the step, so the tip is read only after the button has received
    // an enter event, as when a user points at it.
    QString hoverTip(const char *button)
    {
        QToolButton *b = child<QToolButton>(button);
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), b->mapToGlobal(QPointF(4, 4)));
        QCoreApplication::sendEvent(b, &enter);
        return b->toolTip();
    }
};

TEST_F(Assistant, OpensHiddenAtStepOne)
{
    // existingAssistant() only looks and does not create, so this check has to come before the
    // first call of assistant().
    EXPECT_EQ(context.existingAssistant(), nullptr) << "none before it is first needed";
    frmAssist *a = &context.assistant();
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(a->step(), 1);
    EXPECT_EQ(stepLabel(), QStringLiteral("1"));
    EXPECT_EQ(text(), Step1);
    EXPECT_EQ(a->windowTitle(), QStringLiteral("Trakola - Assistant"));
    EXPECT_EQ(a->size(), QSize(194, 174));
    EXPECT_TRUE(child<QPlainTextEdit>("txtAssistant")->isReadOnly());
    EXPECT_EQ(child<QLabel>("lblMotEtape")->text(), QStringLiteral(" ETAPE "));
    // A second request must return the same window, not another one.
    EXPECT_EQ(&context.assistant(), a);
    EXPECT_EQ(context.existingAssistant(), a);
}

// Setting the step creates the window but leaves it hidden. Showing it afterwards must not put it
// back to step 1.
TEST_F(Assistant, StepSetBeforeShowingIsKept)
{
    context.setAssistantStep(2); // a search has just ended
    ASSERT_NE(context.existingAssistant(), nullptr);
    EXPECT_FALSE(context.existingAssistant()->isVisible());
    frmAssist *shown = &context.showAssistant();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->step(), 2);
    EXPECT_EQ(text(), Step2);
    EXPECT_TRUE(shown->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Compared as a whole because Qt::Tool is made of the Popup and Dialog bits, so testing single
    // flags could not tell the types apart.
    EXPECT_EQ(shown->windowType(), Qt::Tool);
}

TEST_F(Assistant, EveryStepShowsItsText)
{
    frmAssist *a = &context.assistant();
    // The steps are out of order, so each text must replace an unrelated one. The round ends on 2,
    // which is why Step2 is the text expected after the invalid number.
    for (int step : {5, 3, 1, 4, 2}) {
        a->setStep(step);
        EXPECT_EQ(stepLabel(), QString::number(step));
        EXPECT_EQ(text(), StepTexts[step - 1]) << step;
    }
    // A number outside 1..5 is shown but leaves the text as it was.
    a->setStep(7);
    EXPECT_EQ(stepLabel(), QStringLiteral("7"));
    EXPECT_EQ(text(), Step2);
}

TEST_F(Assistant, ArrowsAndHomeMoveBetweenSteps)
{
    frmAssist *a = &context.showAssistant();
    struct Click {
        const char *button;
        int step;
    };
    // The clicks build on one another, so their order matters: 1 stays 1, then 2, 3, 4, 5, 5
    // again, back to 4, and home to 1 twice. The button names are object names and must match the
    // window's spelling exactly.
    const Click clicks[] = {
        {"btnBack", 1}, // already at the first step
        {"bntNext", 2}, {"bntNext", 3}, {"bntNext", 4},
        {"bntNext", 5}, {"bntNext", 5}, // already at the last step
        {"btnBack", 4}, {"picHome", 1}, {"picHome", 1},
    };
    for (const Click &c : clicks) {
        click(c.button);
        EXPECT_EQ(a->step(), c.step) << c.button;
        EXPECT_EQ(text(), StepTexts[c.step - 1]) << c.button;
    }
}

TEST_F(Assistant, ArrowTooltipsFollowTheStep)
{
    frmAssist *a = &context.showAssistant();
    EXPECT_EQ(child<QToolButton>("picHome")->toolTip(), QStringLiteral("Retour à la première étape"));
    EXPECT_EQ(child<QToolButton>("picFermer")->toolTip(), QStringLiteral("Femer l'assistant"));
    struct Case {
        int step;
        const char *next;
        const char *back;
    };
    // Steps 1 and 5 have a text of their own on the side where there is nowhere to go. In between
    // the tips name the neighbours: at step 2 they are 3 and 1.
    const Case cases[] = {
        {1, "Passe à l'étape 2", "Vous êtes déjà à la première étape"},
        {2, "Passe à l'étape 3", "Revient à l'étape 1"},
        {3, "Passe à l'étape 4", "Revient à l'étape 2"},
        {5, "Vous êtes déjà à la dernière étape", "Revient à l'étape 4"},
    };
    for (const Case &c : cases) {
        a->setStep(c.step);
        EXPECT_EQ(hoverTip("bntNext"), QString::fromUtf8(c.next)) << c.step;
        EXPECT_EQ(hoverTip("btnBack"), QString::fromUtf8(c.back)) << c.step;
    }
}

// The button, the window's own close and the context's closeAssistant() must all end the same way:
// the context forgets the window, the window is deleted, and the next one starts afresh.
TEST_F(Assistant, ClosingDestroysItAndTheNextOneStartsAtStepOne)
{
    struct Way {
        const char *name;
        std::function<void()> close;
    };
    const Way ways[] = {
        {"picFermer", [this] { click("picFermer"); }},
        {"title bar", [this] { context.existingAssistant()->close(); }},
        {"another window", [this] { context.closeAssistant(); }},
    };
    for (const Way &w : ways) {
        // Any step but 1 would do; it makes a reused window show up in the step check below.
        context.showAssistant().setStep(4);
        // QPointer turns null when its object is deleted, so it can observe the deletion without
        // owning the window.
        QPointer<frmAssist> old = context.existingAssistant();
        w.close();
        // Checked before the deferred delete is delivered: the context must drop the window at
        // once, even if the object still exists for a moment.
        EXPECT_EQ(context.existingAssistant(), nullptr) << w.name;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(old.isNull()) << w.name;
        EXPECT_EQ(context.assistant().step(), 1) << w.name;
        EXPECT_EQ(text(), Step1) << w.name;
        // The checks above have just created a new assistant; it is removed so that the next way
        // starts without one.
        destroy();
    }
    context.closeAssistant(); // none exists: nothing happens
    EXPECT_EQ(context.existingAssistant(), nullptr);
}

TEST_F(Assistant, NeverKeepsTheProgramAlive)
{
    // Qt quits when the last window with this attribute closes, so an open assistant does not hold
    // up the exit.
    EXPECT_FALSE(context.assistant().testAttribute(Qt::WA_QuitOnClose));
}

TEST(AssistantOwner, TheContextDestroysItsAssistant)
{
    QTemporaryDir dir;
    // Declared outside the inner block so that they can still be read after both contexts are
    // gone. No deferred deletes are delivered in this test, so the windows must already be deleted
    // when the block ends.
    QPointer<frmAssist> shown, hidden;
    {
        AppContext first(dir.path());
        shown = &first.showAssistant();
        AppContext second(dir.path());
        hidden = &second.assistant();
        EXPECT_NE(shown, hidden) << "each context has its own assistant";
        EXPECT_FALSE(hidden->isVisible());
    }
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(hidden.isNull());
}

// The result is non-zero when the window ends up topmost and 0 otherwise. Changing window flags
// makes Qt hide a widget, and showing it again can move it, hence the checks on visibility and
// geometry after each change.
TEST(MettrePremierPlan, TogglesTopmostAndKeepsPlaceAndSize)
{
    QWidget w;
    w.setGeometry(120, 90, 200, 150);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Read after the window is exposed, because a window manager may have placed it elsewhere than
    // requested.
    const QRect before = w.geometry();

    EXPECT_NE(MettrePremierPlan(&w, true), 0);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.geometry(), before);
    EXPECT_NE(MettrePremierPlan(&w, true), 0); // again: still topmost

    EXPECT_EQ(MettrePremierPlan(&w, false), 0);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.geometry(), before);

    QWidget hidden;
    EXPECT_NE(MettrePremierPlan(&hidden, true), 0);
    EXPECT_FALSE(hidden.isVisible()); // a hidden window stays hidden
    // Without a widget the result is 0, even though topmost was asked for.
    EXPECT_EQ(MettrePremierPlan(nullptr, true), 0);
}

} // namespace
