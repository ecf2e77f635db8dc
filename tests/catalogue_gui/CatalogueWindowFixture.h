#pragma once
// A main window over a temporary program folder that holds a copy of the empty catalogue, with
// helpers to open the catalogue window, list files in the main window, answer the modal dialogs
// and read the rows.

#include "CatalogueFields.h"
#include "MainWindowFixture.h"
#include "RecordFilling.h"
#include "RecordSet.h"
#include "TempCatalogue.h"
#include "frmBase.h"
#include "frmBaseForm.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>

inline const QByteArray Mpeg1Layer3 = QByteArray::fromHex("FFFB9064"); // 128 kbit/s, 44100 Hz, joint stereo

class CatalogueWindowFixture : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_FALSE(copyEmptyCatalogue(dir).isEmpty());
        w->show();
    }

    RecordSet &rs() { return context->dataE1().rsListeMP3(); }

    // Clicks "Base de données" and returns the catalogue window it opened (nullptr if none).
    frmBase *openBase()
    {
        QTest::mouseClick(ui->btnBase, Qt::LeftButton);
        base = w->findChild<frmBase *>();
        if (base) {
            bui = base->form();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(base));
        }
        return base;
    }

    // Files with a tag each (title "Titre N", year 2000 + N), listed in the main window.
    QStringList listFiles(int n, const QString &stem = QStringLiteral("piste"))
    {
        QStringList names;
        for (int i = 0; i < n; ++i) {
            Id3v1Fields tag;
            tag.title = QByteArray("Titre ") + QByteArray::number(i);
            tag.artist = "Artiste";
            tag.year = QByteArray::number(2000 + i);
            tag.genre = quint8(i % 20);
            const QString name = QStringLiteral("%1%2.mp3").arg(stem).arg(i, 2, 10, QLatin1Char('0'));
            makeFile(name, Mp3Builder(20000 + 1000 * i).header(0, Mpeg1Layer3).id3v1(tag));
            names.append(name);
        }
        w->addFiles(names, music());
        return names;
    }

    // Runs act on the next modal dialog as soon as it shows.
    void onNextDialog(std::function<void(QDialog *)> act)
    {
        auto *poll = new QTimer(w.get());
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                act(dialog);
            }
        });
        poll->start();
    }
    static void click(QDialog *dialog, const char *button)
    {
        QWidget *b = dialog->findChild<QWidget *>(button);
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // "&Ajouter tout", answering the options dialog with OK after prepare (if any).
    void addAll(std::function<void(QDialog *)> prepare = {})
    {
        onNextDialog([prepare](QDialog *d) {
            if (prepare)
                prepare(d);
            click(d, "btnOk");
        });
        QTest::mouseClick(bui->btnAjoutTout, Qt::LeftButton);
    }

    // Rows appended straight to the record set (values by position, the others empty).
    void appendRows(const std::vector<std::vector<std::pair<int, QString>>> &rows)
    {
        ASSERT_TRUE(context->dataE1().openRecordSet()) << context->dataE1().errorText().toStdString();
        for (const auto &fields : rows) {
            PackedRecord::Values v;
            for (const auto &[position, text] : fields)
                v[size_t(position)] = text;
            fillRecord(rs(), v);
        }
        ASSERT_TRUE(rs().Update());
    }

    // One column of the grid, top to bottom.
    QStringList gridColumn(int position) const
    {
        QStringList texts;
        const auto *m = bui->DataGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            texts.append(m->index(r, position).data().toString());
        return texts;
    }

    bool buttonsEnabled(bool enabled) const
    {
        for (QWidget *b : {bui->btnModif, bui->btnSuppr, bui->btnRecherche, bui->btnImprim})
            if (b->isEnabled() != enabled)
                return false;
        return true;
    }

    frmBase *base = nullptr;
    Ui::frmBase *bui = nullptr;
};
