/*
 * Builds real About boxes, feeds them Qt events and reads the outcome back from child widgets
 * found by object name. Caption, hover and link tests share a fixture with one box each, while the
 * key and folder tests build a new box for every case. A clicked link would start another program,
 * so the link test first puts a handler in place that stores the address. That handler is a
 * QObject class declared in a source file, which is why the moc output is included at the very
 * end.
 */
#include "frmAbout.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

namespace
{

// Receives the links the About box hands to the desktop, instead of a browser or mail program.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // QDesktopServices keeps one handler per scheme for the whole process and finds "open" by name
    // through the meta-object, so that method has to remain a slot.
    UrlCatcher()
    {
        for (const char *scheme : {"mailto", "https", "http"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // Hands the same three schemes back, so links are redirected only while a catcher exists. Both
    // loops must list the same schemes.
    ~UrlCatcher() override
    {
        for (const char *scheme : {"mailto", "https", "http"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;

public slots:
    // Links are stored in the order they were opened, which lets a test tell them apart by index.
    void open(const QUrl &url) { urls.append(url); }
};

class AboutBox : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so a colour or caption changed by one test
    // does not reach the next. The box stays hidden until a test shows it.
    frmAbout about;

    // Searches the whole widget tree. A missing name is reported as a failure and null is
    // returned, so callers that dereference the result rely on the name being right.
    QLabel *label(const char *name)
    {
        QLabel *l = about.findChild<QLabel *>(QString::fromLatin1(name));
        EXPECT_NE(l, nullptr) << name;
        return l;
    }
    // WindowText is the palette role a QLabel draws its text with.
    static QColor colour(const QLabel *l) { return l->palette().color(QPalette::WindowText); }
    // The event goes straight to the widget, so neither a visible window nor the real pointer is
    // needed. sendEvent returns after delivery, and the colours can be checked on the next line.
    static void moveOver(QWidget *w)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    }
};

// Link colour at rest; the other constant is the colour of the link under the mouse.
const QColor LightBlue(128, 128, 255);
const QColor Purple(192, 0, 192);

TEST_F(AboutBox, ShowsItsTextsInTheirColours)
{
    EXPECT_EQ(about.windowTitle(), QStringLiteral("A Propos ..."));
    EXPECT_TRUE(about.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(about.size(), QSize(446, 335));
    struct Case {
        const char *name;
        const char *text;
        QColor colour;
        QRect geometry;
    };
    // QRect takes x, y, width and height. All five labels share the same centre: 11 + 425/2, 119 +
    // 209/2 and 167 + 113/2 each give 223.5.
    const Case cases[] = {
        {"lblVersion", "Version 2.2", Qt::white, QRect(11, 120, 425, 25)},
        {"lblDat", "06/04/2002", QColor(224, 224, 224), QRect(11, 160, 425, 17)},
        {"Label1", "Auteur : Jean Dupont", QColor(224, 224, 224), QRect(11, 176, 425, 17)},
        {"Label2", "www.example.org/trakola", LightBlue, QRect(119, 208, 209, 17)},
        {"lblMail", "jd@example.org", LightBlue, QRect(167, 224, 113, 17)},
    };
    for (const Case &c : cases) {
        QLabel *l = label(c.name);
        EXPECT_EQ(l->text(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(colour(l), c.colour) << c.name;
        EXPECT_EQ(l->geometry(), c.geometry) << c.name;
        // Only the horizontal part is tested; the vertical alignment is left open.
        EXPECT_TRUE(l->alignment().testFlag(Qt::AlignHCenter)) << c.name;
        // Every caption fits its label.
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << c.name;
    }
    EXPECT_TRUE(label("Label2")->font().underline());
    EXPECT_TRUE(label("Label2")->font().bold());
    EXPECT_TRUE(label("lblMail")->font().underline());
    // Tooltips are compared letter for letter, so a wording changed in the dialog has to be
    // changed here as well.
    EXPECT_EQ(label("Label2")->toolTip(),
              QStringLiteral("Cliquez ici pour acceder à mon site et verifier les mise à jour"));
    EXPECT_EQ(label("lblMail")->toolTip(),
              QStringLiteral("Cliquez ici pour me poser une question, me donner un avis, une idée..."));
    QPushButton *ok = about.findChild<QPushButton *>(QStringLiteral("btnOK"));
    // Stops the test here, because the pointer is dereferenced next.
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->toolTip(), QStringLiteral("Ferme cette fenêtre"));
    EXPECT_TRUE(ok->isDefault());
}

// No leave event is sent at any point: a link has to return to light blue because of a move over
// the other link or over the box itself.
TEST_F(AboutBox, LinksLightUpUnderTheMouse)
{
    QLabel *web = label("Label2");
    QLabel *mail = label("lblMail");
    EXPECT_EQ(web->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(mail->cursor().shape(), Qt::CrossCursor);

    moveOver(web);
    EXPECT_EQ(colour(web), Purple);
    EXPECT_EQ(colour(mail), LightBlue);
    moveOver(mail);
    EXPECT_EQ(colour(web), LightBlue);
    EXPECT_EQ(colour(mail), Purple);
    moveOver(&about); // the background
    EXPECT_EQ(colour(web), LightBlue);
    EXPECT_EQ(colour(mail), LightBlue);
}

TEST_F(AboutBox, LinksOpenTheWebPageAndANewMail)
{
    // Must exist before the clicks, or the links would go to the desktop's real browser and mail
    // program.
    UrlCatcher catcher;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    QTest::mouseClick(label("Label2"), Qt::LeftButton);
    QTest::mouseClick(label("lblMail"), Qt::LeftButton);
    // Stops on a wrong count, since both entries are indexed below.
    ASSERT_EQ(catcher.urls.size(), 2);

    EXPECT_EQ(catcher.urls[0], QUrl(QStringLiteral("https://www.example.org/trakola")));
    const QUrl mail = catcher.urls[1];
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail.path(), QStringLiteral("jd@example.org"));
    // Decoding proves the subject's meaning; the encoded comparison that follows also fixes its
    // form, with spaces written as %20 and not as plus signs.
    EXPECT_EQ(QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Trakola Version 2.2"));
    EXPECT_EQ(mail.toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:jd@example.org?subject=Trakola%20Version%202.2"));
    EXPECT_TRUE(about.isVisible()); // the links leave the box open
}

// "&" separates query items, so if it were left unencoded the subject would end after "Version
// 3.0". The caption is changed after construction, which shows that mailUrl() reads the label when
// it is called.
TEST_F(AboutBox, MailSubjectFollowsTheVersionCaption)
{
    label("lblVersion")->setText(QStringLiteral("Version 3.0 & co?"));
    EXPECT_EQ(QUrlQuery(about.mailUrl()).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Trakola Version 3.0 & co?"));
}

TEST(AboutBoxKeys, EnterEscapeAndOkClose)
{
    struct Case {
        const char *name;
        std::function<void(frmAbout &)> act;
        int result;
    };
    // Return and a click on OK must both give Accepted, and Escape must give Rejected. Each action
    // closes its box, hence a new one per case.
    const Case cases[] = {
        {"Enter", [](frmAbout &a) { QTest::keyClick(&a, Qt::Key_Return); }, QDialog::Accepted},
        {"Escape", [](frmAbout &a) { QTest::keyClick(&a, Qt::Key_Escape); }, QDialog::Rejected},
        {"OK", [](frmAbout &a) { QTest::mouseClick(a.findChild<QPushButton *>("btnOK"), Qt::LeftButton); },
         QDialog::Accepted},
    };
    for (const Case &c : cases) {
        frmAbout about;
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        about.activateWindow();
        c.act(about);
        EXPECT_FALSE(about.isVisible()) << c.name;
        EXPECT_EQ(about.result(), c.result) << c.name;
    }
}

TEST(AboutBoxFolder, SaysWhichFolderHoldsTheCatalogue)
{
    // 17 characters plus 12 times 21 make 269, far more than one line of the box can show.
    const QString longFolder =
        QStringLiteral("/home/utilisateur") + QString(QStringLiteral("/un dossier très long")).repeated(12);
    struct Case {
        const char *name;
        QString folder;
        // Empty when there is no whole path to expect: either no folder was given, or the path
        // must come out shortened.
        QString shownPath;
    };
    const Case cases[] = {
        {"none", QString(), QString()},
        {"short", QStringLiteral("/home/léa/.local/share/trakola"),
         QStringLiteral("/home/léa/.local/share/trakola")},
        {"long", longFolder, QString()},
    };
    for (const Case &c : cases) {
        frmAbout about(nullptr, c.folder);
        const QLabel *line = about.findChild<QLabel *>(QStringLiteral("lblDossier"));
        ASSERT_NE(line, nullptr);
        // Without a folder the label still exists but holds no text, so the remaining checks do
        // not apply.
        if (c.folder.isEmpty()) {
            EXPECT_TRUE(line->text().isEmpty()) << c.name;
            continue;
        }
        // The tooltip carries the complete path even when the visible line is shortened.
        EXPECT_EQ(line->toolTip(), c.folder) << c.name;
        const QStringList lines = line->text().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2) << c.name;
        EXPECT_EQ(lines[0], QStringLiteral("Dossier des données :")) << c.name;
        // The path fits the box: whole when it can, else with its start and its end kept.
        EXPECT_LE(line->fontMetrics().horizontalAdvance(lines[1]), line->width()) << c.name;
        if (!c.shownPath.isEmpty()) {
            EXPECT_EQ(lines[1], c.shownPath) << c.name;
        } else {
            EXPECT_TRUE(lines[1].startsWith(QStringLiteral("/home/utilisateur"))) << qPrintable(lines[1]);
            EXPECT_TRUE(lines[1].endsWith(QStringLiteral("très long"))) << qPrintable(lines[1]);
            // U+2026 is the ellipsis character. Together with the two checks before it, this shows
            // that the cut is inside the path and not at an end.
            EXPECT_TRUE(lines[1].contains(QChar(0x2026))) << qPrintable(lines[1]);
        }
        // It stays clear of the links above it and the button below it.
        EXPECT_GE(line->geometry().top(),
                  about.findChild<QLabel *>(QStringLiteral("lblMail"))->geometry().bottom())
            << c.name;
        EXPECT_LT(line->geometry().bottom(),
                  about.findChild<QPushButton *>(QStringLiteral("btnOK"))->geometry().top())
            << c.name;
    }
}

} // namespace

#include "test_frmAbout.moc"
