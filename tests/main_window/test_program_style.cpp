// The program's style draws what Fusion draws, pixel for pixel: group boxes (titled, untitled,
// checkable, disabled) and the extension arrows of the menu bar and tool bars.
#include "ProgramStyle.h"

#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Paints one group box in a small window without showing it, so that two styles can be compared
// through their images. The test calls it with plain Fusion and with ProgramStyle on the same
// cases, then compares the arrow icons of both at each available size. The style is set on the
// window and on the box because a widget's style does not pass to its children. The window owns
// the box through its layout and is gone on return, while the caller keeps the style.
QImage groupBoxIn(QStyle *style, const QString &title, bool checkable, bool enabled)
{
    QWidget window;
    window.setStyle(style);
    auto *layout = new QVBoxLayout(&window);
    auto *box = new QGroupBox(title);
    box->setStyle(style);
    box->setCheckable(checkable);
    box->setEnabled(enabled);
    box->setMinimumSize(180, 90);
    layout->addWidget(box);
    window.resize(220, 130);
    return window.grab().toImage();
}

TEST(ProgramStyleTest, DrawsAsFusion)
{
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    ASSERT_NE(fusion, nullptr);
    const std::unique_ptr<QStyle> plain(fusion);
    // ProgramStyle gets a Fusion instance of its own, so the first one belongs to plain alone.
    ProgramStyle ours(QStyleFactory::create(QStringLiteral("Fusion")));

    struct Case {
        const char *title;
        bool checkable;
        bool enabled;
    };
    for (const Case &c : {Case{"Détails", false, true}, Case{"", false, true}, Case{"", true, true},
                          Case{"Tag ID3v1", true, false}, Case{"Très long titre de cadre", false, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "title \"" << c.title << "\" checkable " << c.checkable << " enabled " << c.enabled);
        const QImage expected = groupBoxIn(plain.get(), QString::fromUtf8(c.title), c.checkable, c.enabled);
        const QImage drawn = groupBoxIn(&ours, QString::fromUtf8(c.title), c.checkable, c.enabled);
        // Two null images would compare equal, so an empty grab must fail here.
        ASSERT_FALSE(expected.isNull());
        EXPECT_TRUE(drawn == expected) << "the group box differs from Fusion's";
    }

    for (const QStyle::StandardPixmap arrow :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        SCOPED_TRACE(int(arrow));
        const QIcon expected = plain->standardIcon(arrow);
        const QIcon given = ours.standardIcon(arrow);
        // Without this check an icon with no sizes would let the loop below pass without comparing
        // anything.
        ASSERT_FALSE(expected.availableSizes().isEmpty());
        EXPECT_EQ(given.availableSizes(), expected.availableSizes());
        for (const QSize &size : expected.availableSizes())
            EXPECT_TRUE(given.pixmap(size).toImage() == expected.pixmap(size).toImage()) << size.width();
    }
}

} // namespace
