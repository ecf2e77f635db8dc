// Qt's own words in French: the context menu of a text box and the buttons of the folder dialog.
#include "QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

TEST(QtTranslations, QtsOwnTextsReadFrench)
{
    // Installed before the widgets are made, so that they look up their texts in French from the
    // start.
    if (!QtTranslations::installFrench(*QCoreApplication::instance()))
        GTEST_SKIP() << "Qt's French translations are not installed (qt6-translations-l10n)";

    QLineEdit edit;
    // The caller owns this menu. Declared after the line edit, it is destroyed before it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList captions;
    // The text of an action may carry its shortcut after a tab, which differs between platforms;
    // the part before the tab is compared.
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            captions << a->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
    EXPECT_TRUE(captions.contains(QStringLiteral("&Annuler"))) << qPrintable(captions.join('|'));
    EXPECT_TRUE(captions.contains(QStringLiteral("Tout sélectionner"))) << qPrintable(captions.join('|'));

    QFileDialog dialog;
    // A native dialog is drawn by the desktop and would leave no Qt button box to find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    const QDialogButtonBox *buttons = dialog.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
}
