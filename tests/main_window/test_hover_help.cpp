// Hover help: moving the mouse over a control writes its sentence into lblInfo.

#include "MainWindowFixture.h"

#include "HoverHelp.h"

#include <QScrollBar>
#include <QTest>

namespace
{
const QString DefaultHover =
    QStringLiteral("Trakola - Pointer sur une commande pour obtenir une description");
}

// Shows the window for each test and moves the mouse for real, so the sentences arrive by the same
// events as in use.
class HoverHelpTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        w->show();
        // Mouse moves need a window that is on screen, so a test stops here if it never gets
        // exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    // Moves the mouse over a point of a widget (the centre by default).
    void moveOver(QWidget *widget, QPoint at = QPoint(-1, -1))
    {
        // (-1, -1) lies outside any widget, so it can stand for "no point given" without hiding a
        // usable position.
        if (at == QPoint(-1, -1))
            at = widget->rect().center();
        QTest::mouseMove(widget, at);
        // Lets the move and what it causes be handled before the caller reads the label.
        QCoreApplication::processEvents();
    }
    QString info() const { return ui->lblInfo->text(); }
};

TEST_F(HoverHelpTest, EachControlWritesItsSentence)
{
    struct Case {
        QWidget *control;
        const char *text;
    };
    // The table is built inside the test because its pointers come from ui, which exists only once
    // SetUp has run.
    const Case cases[] = {
        {ui->btnAssist,
         " Assistant : Suivez les instructions pour créer une nouvelle base de données de MP3"},
        {ui->btnShearch, "Lance une recherche dans un dossier, un disque dur, un CD..."},
        {ui->btnSaveAs,
         "Enregistre la liste des fichiers en format texte (.TXT) - Uniquement les noms de fichiers"},
        {ui->btnLecture,
         "Permet de lire le fichier sélectionné (ou double-cliquez sur un fichier de la liste)"},
        {ui->btnEfface, "Efface le ou les fichiers séléctionnés de la liste"},
        {ui->btnBase, "Affiche la base de données des MP3"},
        {ui->btnQuitter, "Quitte le programme"},
        {ui->File1, "Affiche la liste des MP3 trouvés après une recherche"},
        {ui->List1, "Affiche la liste des dossiers trouvés après une recherche"},
        {ui->lblNom, "Affiche le chemin complet du fichier sélectionné"},
        {ui->cmdAppliq, "Modifie ou crée des infos sur le fichier []"},
    };
    // Each pass goes from the control back to the window background, so a sentence left by the
    // previous control can't pass for the next one's. With no current file, the brackets in the
    // text of cmdAppliq stay empty.
    for (const Case &c : cases) {
        moveOver(c.control);
        EXPECT_EQ(info(), QString::fromUtf8(c.text)) << c.control->objectName().toStdString();
        // Every sentence fits the Informations panel: no line is cut off.
        EXPECT_LE(ui->lblInfo->heightForWidth(ui->lblInfo->width()), ui->lblInfo->height())
            << c.control->objectName().toStdString();
        moveOver(ui->centralwidget, QPoint(164, 300)); // the window background between the columns
        EXPECT_EQ(info(), DefaultHover);
    }
}

TEST_F(HoverHelpTest, BackgroundsAndUnlistedControls)
{
    // A button comes first so that the label holds another text; otherwise the default sentence
    // could simply be the one already there.
    moveOver(ui->btnBase);
    moveOver(ui->Frame1, QPoint(5, 200)); // the button frame between the buttons
    EXPECT_EQ(info(), DefaultHover);

    moveOver(ui->btnBase);
    moveOver(ui->Img_Fond_Menu, QPoint(80, 490)); // the left column below the panels
    EXPECT_EQ(info(), DefaultHover);

    // The attribute panel's background, but not its check boxes.
    moveOver(ui->Fond_Attributs2, QPoint(140, 100));
    EXPECT_EQ(info(),
              QStringLiteral("Cocher ou décocher pour modifier les attributs du fichier sélectionné"));
    moveOver(ui->chckHide);
    EXPECT_EQ(info(),
              QStringLiteral("Cocher ou décocher pour modifier les attributs du fichier sélectionné"));

    // Controls without a sentence leave the text as it is.
    moveOver(ui->btnQuitter);
    // The casts give the differently typed controls one common type, which the braced list needs.
    // The label is not reset between them, so its text must survive all four moves in a row.
    for (QWidget *unlisted :
         {static_cast<QWidget *>(ui->txtTitre), static_cast<QWidget *>(ui->genre),
          static_cast<QWidget *>(ui->lblMpg), static_cast<QWidget *>(ui->Bouton_Menu_Detail)}) {
        moveOver(unlisted);
        EXPECT_EQ(info(), QStringLiteral("Quitte le programme")) << unlisted->objectName().toStdString();
    }
}

TEST_F(HoverHelpTest, UpdateButtonNamesTheCurrentEntry)
{
    makeFile("Chanson.mp3", Mp3Builder(10));
    w->addFiles({"Chanson.mp3"}, music());
    // The name in the brackets comes from the current entry, so one has to be selected before the
    // mouse reaches the button.
    w->selectFile(0);
    moveOver(ui->cmdAppliq);
    EXPECT_EQ(info(), QStringLiteral("Modifie ou crée des infos sur le fichier [Chanson.mp3]"));
}

TEST_F(HoverHelpTest, ScrollBarsAndViewportsCountAsTheirList)
{
    QStringList names;
    // These names have no file on disk; fifty rows are there only to make the list overflow and
    // show its scroll bar.
    for (int i = 0; i < 50; ++i)
        names << QStringLiteral("f%1.mp3").arg(i);
    w->addFiles(names, music());
    // The list is laid out again during event handling, and its scroll bar appears only then.
    QCoreApplication::processEvents();
    ASSERT_TRUE(ui->File1->verticalScrollBar()->isVisible());
    // Puts another sentence in the label first, so the list's text must come from the scroll bar.
    moveOver(ui->btnQuitter);
    moveOver(ui->File1->verticalScrollBar());
    EXPECT_EQ(info(), QStringLiteral("Affiche la liste des MP3 trouvés après une recherche"));
}
