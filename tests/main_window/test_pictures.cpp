// The main window's pictures, PNG rendered from their SVG sources at build time: each shows the
// pixels Qt draws from the SVG source itself (a picture at its own size as a label shows it, an
// icon at the size of its button and at twice that size), and the window shows each of them.
#include "MainWindowFixture.h"
#include "PngPictures.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

namespace
{

const QString kSources = QStringLiteral(TRAKOLA_SOURCE_DIR "/src/main_window/pictures/");
const QString kResources = QStringLiteral(":/main_window/");

QImage premultiplied(const QPixmap &p)
{
    return p.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

class Pictures : public MainWindowFixture
{
};

TEST_F(Pictures, LabelsShowTheSvgPixels)
{
    const std::pair<QLabel *, QString> labels[] = {
        {ui->Img_Fond_Menu, "fond_menu"},
        {ui->PicMenuInfo, "entete_ferme"},
        {ui->Bouton_Menu_Info, "entete_ouvert"},
        {ui->Fond_Info, "fond_panneau"},
        {ui->Pic_Menu_Detail, "entete_ferme"},
        {ui->Bouton_Menu_Detail, "entete_ouvert"},
        {ui->Fond_Detail, "fond_panneau"},
        {ui->Pic_Menu_Att, "entete_ferme"},
        {ui->Bouton_Menu_Attributs, "entete_ouvert"},
        {ui->Fond_Attributs, "fond_panneau"},
    };
    for (const auto &[label, name] : labels) {
        SCOPED_TRACE(name.toStdString());
        const QPixmap fromSvg(kSources + name + ".svg");
        ASSERT_FALSE(fromSvg.isNull());
        const QPixmap png = PngPictures::pixmap(kResources + name + ".png");
        ASSERT_FALSE(png.isNull());
        EXPECT_EQ(png.size(), fromSvg.size());
        EXPECT_TRUE(premultiplied(png) == premultiplied(fromSvg));
        EXPECT_TRUE(premultiplied(label->pixmap()) == premultiplied(fromSvg));
    }
}

TEST_F(Pictures, ButtonIconsShowTheSvgPixels)
{
    const std::pair<QToolButton *, QString> buttons[] = {
        {ui->btnAssist, "assistant"}, {ui->btnShearch, "rechercher"}, {ui->btnSaveAs, "enregistrer"},
        {ui->btnLecture, "lecture"},  {ui->btnEfface, "effacer"},     {ui->btnBase, "base"},
        {ui->btnQuitter, "quitter"},
    };
    for (const auto &[button, name] : buttons) {
        SCOPED_TRACE(name.toStdString());
        const QIcon fromSvg(kSources + name + ".svg");
        const QSize size = button->iconSize();
        // On a screen of one pixel per point, then of two.
        for (const qreal pixelsPerPoint : {1.0, 2.0}) {
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                const QPixmap expected = fromSvg.pixmap(size, pixelsPerPoint, mode);
                ASSERT_FALSE(expected.isNull());
                const QPixmap shown = button->icon().pixmap(size, pixelsPerPoint, mode);
                EXPECT_EQ(shown.size(), expected.size());
                EXPECT_EQ(shown.devicePixelRatio(), expected.devicePixelRatio());
                EXPECT_TRUE(premultiplied(shown) == premultiplied(expected)) << pixelsPerPoint << " " << mode;
            }
        }
    }
}

} // namespace
