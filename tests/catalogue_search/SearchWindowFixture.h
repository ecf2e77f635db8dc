#pragma once
// A catalogue of a few rows in a temporary program folder under a real main window, with helpers to
// open the search engine window on its own or from the catalogue window, type in it, click its rows
// and read its list.

#include "CatalogueWindowFixture.h"
#include "KeywordEngine.h"
#include "KeywordResultModel.h"
#include "frmMotRech.h"
#include "frmMotRechForm.h"

#include <QHeaderView>
#include <QSignalSpy>

#include <memory>

class SearchWindowFixture : public CatalogueWindowFixture
{
protected:
    // Rows of the catalogue: the title, and the other fields made from it.
    void storeTitles(const QStringList &titles)
    {
        std::vector<std::vector<std::pair<int, QString>>> rows;
        for (const QString &t : titles) {
            std::vector<std::pair<int, QString>> fields;
            if (!t.isNull())
                fields.push_back({CatalogueFields::Titre, t});
            fields.push_back({CatalogueFields::Artiste, QStringLiteral("Artiste de ") + t});
            fields.push_back(
                {CatalogueFields::Debit, QStringLiteral("%1kbit").arg(64 + 16 * int(rows.size()))});
            fields.push_back({CatalogueFields::Nom_Archive, QStringLiteral("CD 1")});
            rows.push_back(fields);
        }
        appendRows(rows);
    }

    // The window on its own (not modal), loaded and shown.
    frmMotRech *openSearch()
    {
        search = std::make_unique<frmMotRech>(rs(), context->dataE1().connectionString(),
                                              context->programFile(QStringLiteral("Trakola.opt")));
        sui = search->form();
        search->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(search.get()));
        return search.get();
    }

    KeywordResultModel *results() const { return search->engine().model(); }

    // Types text key by key, any character (QTest::keyClicks sends Latin-1 only).
    static void typeKeys(QWidget *box, const QString &text)
    {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // Replaces the search text by typing it, key by key, and waits for the last search's end.
    void type(const QString &text, frmMotRech *window = nullptr)
    {
        Ui::frmMotRech *f = (window ? window : search.get())->form();
        f->txtSearch->clear();
        typeKeys(f->txtSearch, text);
        waitForSearch(window);
    }
    void waitForSearch(frmMotRech *window = nullptr)
    {
        KeywordEngine &e = (window ? window : search.get())->engine();
        ASSERT_TRUE(QTest::qWaitFor([&e] { return !e.isBusy(); }, 30000));
    }

    // One column of the list, top to bottom.
    static QStringList column(frmMotRech *window, int c)
    {
        QStringList texts;
        const QAbstractItemModel *m = window->form()->lsvResult->model();
        for (int r = 0; r < m->rowCount(); ++r)
            texts.append(m->index(r, c).data().toString());
        return texts;
    }
    QStringList column(int c) const { return column(search.get(), c); }

    static void clickRow(frmMotRech *window, int row, bool twice = false)
    {
        QTreeView *list = window->form()->lsvResult;
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        // A double click as the system delivers it: press, release, then the double click.
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    static bool jumpCommandsEnabled(frmMotRech *window, bool enabled)
    {
        return window->form()->btnAtteindre->isEnabled() == enabled &&
               window->form()->btnModifBase->isEnabled() == enabled;
    }

    // Runs act on the next modal dialog of type T as soon as it shows.
    template <typename T> void onNext(std::function<void(T *)> act)
    {
        auto *poll = new QTimer(w.get());
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
            if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                act(dialog);
            }
        });
        poll->start();
    }

    std::unique_ptr<frmMotRech> search;
    Ui::frmMotRech *sui = nullptr;
};
