// "Exporter..." of the catalogue window, in the real program's windows (offscreen): the export
// window opens modally over the shared record set, and after the spreadsheet export the grid shows
// the record set past its last record.
#include "CatalogueWindowFixture.h"
#include "Desktop.h"
#include "XlsxReader.h"
#include "frmExporter.h"
#include "frmExporterForm.h"

#include <QUrl>

namespace
{

class ExportMenuTest : public CatalogueWindowFixture
{
protected:
    void TearDown() override
    {
        Desktop::setHandler({});
        for (const QUrl &url : opened)
            QFile::remove(url.toLocalFile());
        CatalogueWindowFixture::TearDown();
    }
    QList<QUrl> opened;
};

} // namespace

TEST_F(ExportMenuTest, TheMenuOpensTheExportWindowOverTheCatalogue)
{
    appendRows(
        {{{CatalogueFields::Titre, QStringLiteral("Été")}, {CatalogueFields::Artiste, QStringLiteral("Zoé")}},
         {{CatalogueFields::Titre, QStringLiteral("Hiver")}}});
    ASSERT_NE(openBase(), nullptr);
    rs().MoveFirst();
    ASSERT_EQ(bui->DataGrid1->currentIndex().row(), 0);
    Desktop::setHandler([this](const QUrl &url) {
        opened << url;
        return true;
    });
    bool modal = false;
    onNextDialog([&modal](QDialog *d) {
        auto *exporter = qobject_cast<frmExporter *>(d);
        ASSERT_NE(exporter, nullptr);
        modal = exporter->isModal();
        exporter->form()->optExcel->click();
        exporter->form()->btnExporter->click();
    });
    bui->mnuExporter->trigger();
    EXPECT_TRUE(modal);
    ASSERT_EQ(opened.size(), 1);
    const XlsxReader sheet(opened[0].toLocalFile());
    ASSERT_TRUE(sheet.isValid()) << qPrintable(sheet.error());
    EXPECT_EQ(sheet.cell(0, 0), QStringLiteral("Été"));
    EXPECT_EQ(sheet.cell(0, 1), QStringLiteral("Zoé"));
    EXPECT_EQ(sheet.cell(1, 0), QStringLiteral("Hiver"));
    EXPECT_EQ(sheet.lastRow(), 1);
    ASSERT_FALSE(recorder.boxes.isEmpty());
    EXPECT_EQ(recorder.boxes.last().text, QStringLiteral("Exportation de la liste vers Excel términée"));
    EXPECT_TRUE(rs().isEOF());
    EXPECT_FALSE(bui->DataGrid1->selectionModel()->hasSelection());
    EXPECT_EQ(base->findChildren<frmExporter *>().size(), 0); // gone with its exec
}

// After the spreadsheet export the record set stays past its last record when the user comes back
// to the grid (the focus returning to it makes no row current): "Supprimer" then has no row to take.
TEST_F(ExportMenuTest, TheGridStaysPastTheLastRecordWhenItTakesTheFocusBack)
{
    appendRows({{{CatalogueFields::Titre, QStringLiteral("Un")}},
                {{CatalogueFields::Titre, QStringLiteral("Deux")}}});
    ASSERT_NE(openBase(), nullptr);
    rs().MoveFirst();
    Desktop::setHandler([this](const QUrl &url) {
        opened << url;
        return true;
    });
    onNextDialog([](QDialog *d) {
        auto *exporter = qobject_cast<frmExporter *>(d);
        ASSERT_NE(exporter, nullptr);
        exporter->form()->optExcel->click();
        exporter->form()->btnExporter->click();
    });
    bui->mnuExporter->trigger();
    ASSERT_TRUE(rs().isEOF());
    for (const Qt::FocusReason reason :
         {Qt::ActiveWindowFocusReason, Qt::TabFocusReason, Qt::OtherFocusReason}) {
        SCOPED_TRACE(reason);
        base->activateWindow();
        bui->btnFermer->setFocus(Qt::OtherFocusReason);
        bui->DataGrid1->setFocus(reason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(bui->DataGrid1->hasFocus());
        EXPECT_TRUE(rs().isEOF());
        EXPECT_FALSE(bui->DataGrid1->selectionModel()->hasSelection());
    }
    EXPECT_EQ(rs().RecordCount(), 2);
}
