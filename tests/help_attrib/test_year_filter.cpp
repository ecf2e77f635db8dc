/*
 * Drives a real QLineEdit carrying a DigitsValidator through the ways a user can enter text: keys,
 * the paste shortcut, the context menu and insert(). Whatever the route, only the digits 0 to 9
 * may enter and the length limit holds, while text set by the program with setText stays as given.
 * The YearBox fixture shows and focuses the box first, since the simulated shortcuts need an
 * active widget. The clipboard is shared by the whole application, so a test that pastes fills it
 * beforehand. The DigitsRule tests check the bare filter function and a box with another limit.
 */
#include "DigitsValidator.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace
{

// The year box as the main window holds it: digits only, at most 4.
class YearBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        box.setMaxLength(4);
        DigitsValidator::install(&box, 4);
        box.show();
        // Shortcuts such as paste and undo reach the box only once its window is up, so a window
        // that never appears ends the test here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.setFocus();
    }
    // Pastes through the keyboard shortcut, so the text takes the same way as a user's paste. The
    // previous clipboard content is lost.
    void paste(const QString &clipboard)
    {
        QGuiApplication::clipboard()->setText(clipboard);
        QTest::keySequence(&box, QKeySequence::Paste);
    }

    QLineEdit box;
};

TEST_F(YearBox, TypingKeepsDigitsOnlyUpToFour)
{
    // The keys arrive one at a time: a and b are refused on their own and the digits around them
    // still enter, giving 201.
    QTest::keyClicks(&box, QStringLiteral("2a0b1"));
    EXPECT_EQ(box.text(), QStringLiteral("201"));
    QTest::keyClicks(&box, QStringLiteral(" -"));
    // The event is built by hand so that it carries the accented letter as its text.
    QKeyEvent accent(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"));
    QCoreApplication::sendEvent(&box, &accent);
    QTest::keyClicks(&box, QStringLiteral("99"));
    // The first 9 fills the fourth place and the second is dropped.
    EXPECT_EQ(box.text(), QStringLiteral("2019"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("201"));
    // Keys that type no character still work.
    QTest::keyClick(&box, Qt::Key_Home);
    // Delete after Home takes the leading 2. The box holds text, not a number, so the remaining
    // zero is kept.
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_EQ(box.text(), QStringLiteral("01"));
}

TEST_F(YearBox, PastingKeepsDigitsOnly)
{
    struct Case {
        const char *before;
        int cursor;
        const char *clipboard;
        const char *after;
    };
    // The text is filtered before it is cut to the free places. With "1" in the box, "1 999 xyz"
    // becomes 1999, of which three digits still fit: 1199.
    const Case cases[] = {
        {"", 0, "2a0b1", "201"},       {"", 0, " 1999 ", "1999"},
        {"1", 1, "1 999 xyz", "1199"},                         // the length limit still applies
        {"19", 0, "x2", "219"},        {"19", 2, "abc", "19"}, // nothing to paste
        {"", 0, "12345", "1234"},
    };
    for (const Case &c : cases) {
        box.setText(QString::fromUtf8(c.before));
        // Set after the text, because setText moves the cursor to the end.
        box.setCursorPosition(c.cursor);
        paste(QString::fromUtf8(c.clipboard));
        EXPECT_EQ(box.text(), QString::fromUtf8(c.after)) << c.clipboard;
    }
    // A selection is replaced by the pasted digits.
    box.setText(QStringLiteral("1999"));
    // Selects the last two digits of 1999; "(8)" is reduced to 8 and takes their place, giving
    // 198.
    box.setSelection(2, 2);
    paste(QStringLiteral("(8)"));
    EXPECT_EQ(box.text(), QStringLiteral("198"));
}

TEST_F(YearBox, ContextMenuPasteIsFilteredToo)
{
    box.clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("an 2003"));
    // The box opens its standard menu without blocking, so the test can go on and find the menu
    // among the box's children.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(&box, &event);
    QMenu *menu = box.findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    QAction *pasteAction = nullptr;
    for (QAction *a : menu->actions()) {
        // Accepts either the object name or the English label, so the lookup does not depend on
        // just one of them.
        if (a->objectName() == QLatin1String("edit-paste") || a->text().startsWith(QLatin1String("&Paste")))
            pasteAction = a;
    }
    ASSERT_NE(pasteAction, nullptr);
    pasteAction->trigger();
    menu->close();
    EXPECT_EQ(box.text(), QStringLiteral("2003"));
}

TEST_F(YearBox, OtherUserInsertionsKeepTheirDigitsOnly)
{
    // A drop or an input method inserts through the box itself.
    box.setText(QStringLiteral("1"));
    box.setCursorPosition(1);
    box.insert(QStringLiteral("9x"));
    EXPECT_EQ(box.text(), QStringLiteral("19"));
    // The cursor moves past the one digit kept, not past the two characters offered.
    EXPECT_EQ(box.cursorPosition(), 2);
}

// The filter judges what is being inserted, not the whole content. A box already holding "c.99"
// therefore stays editable: Backspace works, x is refused and 5 is added.
TEST_F(YearBox, TextFromATagIsLeftAsItIs)
{
    box.setText(QStringLiteral("c.99"));
    EXPECT_EQ(box.text(), QStringLiteral("c.99"));
    box.setCursorPosition(4);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("c.9"));
    QTest::keyClicks(&box, QStringLiteral("x5"));
    EXPECT_EQ(box.text(), QStringLiteral("c.95"));
}

TEST_F(YearBox, EditingKeysKeepWorking)
{
    QTest::keyClicks(&box, QStringLiteral("2019"));
    QTest::keySequence(&box, QKeySequence::SelectAll);
    EXPECT_EQ(box.selectedText(), QStringLiteral("2019"));
    QTest::keySequence(&box, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("2019"));
    QTest::keySequence(&box, QKeySequence::Cut);
    EXPECT_EQ(box.text(), QString());
    // The cut must be a single undo step that brings back all four digits.
    QTest::keySequence(&box, QKeySequence::Undo);
    EXPECT_EQ(box.text(), QStringLiteral("2019"));
    // A refused character leaves the selection it would have replaced.
    QTest::keySequence(&box, QKeySequence::SelectAll);
    QTest::keyClicks(&box, QStringLiteral("x"));
    EXPECT_EQ(box.text(), QStringLiteral("2019"));
    EXPECT_EQ(box.selectedText(), QStringLiteral("2019"));
    QTest::keyClicks(&box, QStringLiteral("7"));
    EXPECT_EQ(box.text(), QStringLiteral("7"));
    // One undo goes straight from 7 to 2019, so replacing the selection counts as one step and the
    // refused x left none of its own.
    QTest::keySequence(&box, QKeySequence::Undo);
    EXPECT_EQ(box.text(), QStringLiteral("2019"));
}

// QChar::isDigit is true for both of these characters, so a filter built on it would let them in.
TEST_F(YearBox, DigitsOfOtherScriptsAreNotTaken)
{
    // Keys of other keyboards type these characters (Arabic-Indic three, full-width one).
    for (const QString &typed :
         {QStringLiteral("1"), QStringLiteral("\u0663"), QStringLiteral("\uFF11"), QStringLiteral("9")}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(&box, &key);
    }
    EXPECT_EQ(box.text(), QStringLiteral("19"));
}

TEST(DigitsRule, DigitsOnly)
{
    struct Case {
        const char16_t *text;
        const char16_t *digits;
    };
    // In the last case 2 and 0 come from the first group and 2001 from the brackets, giving six
    // digits: digitsOnly applies no length limit.
    const Case cases[] = {
        {u"0123456789", u"0123456789"},
        {u"a -/.\u00e9\b", u""},
        {u"l'an 2\u06630\uFF11 (2001)", u"202001"}, // digits of other scripts are not taken
    };
    for (const Case &c : cases)
        EXPECT_EQ(DigitsValidator::digitsOnly(QString::fromUtf16(c.text)), QString::fromUtf16(c.digits))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(DigitsRule, ReusableForOtherLimits)
{
    // A column width box: 3 digits.
    QLineEdit width;
    // No setMaxLength here: the limit given to install must cut 1234 to 123 by itself.
    DigitsValidator::install(&width, 3);
    width.insert(QStringLiteral("12a34"));
    EXPECT_EQ(width.text(), QStringLiteral("123"));
    EXPECT_TRUE(width.hasAcceptableInput());
    width.setText(QStringLiteral("n/a"));
    EXPECT_EQ(width.text(), QStringLiteral("n/a")) << "the program's text is left as it is";
    // setText gets past the filter but not past the validator, so a caller can still detect
    // content that is not a number.
    EXPECT_FALSE(width.hasAcceptableInput());
}

} // namespace
