/*
 * Collects the settings of the next add and writes them straight into the caller's AddOptions. The
 * constructor resets the flags there, and the choice buttons then change them at each click,
 * without waiting for OK. The archive name is the exception: accept() copies it from its box.
 * Cancelling therefore undoes no choice already clicked; it raises AjoutAnnule, which the caller
 * has to test before using the rest.
 */
#include "frmNomArchive.h"
#include "ui_frmNomArchive.h"

#include "AddOptions.h"
#include "LabelFit.h"

#include <QDate>
#include <QEvent>
#include <QLocale>
#include <QTimer>

frmNomArchive::frmNomArchive(AddOptions &options, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::frmNomArchive>()), m_options(options)
{
    ui->setupUi(this);
    setFixedSize(size());
    // The notice's lines were laid out for a narrower font than most systems have.
    LabelFit::fit(ui->Label1, ui->Label1->font(), 8);

    // Today's date in the default locale's short format is the proposed archive name.
    ui->txtNomArchive->setText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    ui->txtNomArchive->installEventFilter(this);
    m_options.AjoutAnnule = false;
    m_options.CheminComplet = true;
    m_options.AvecExtension = true;
    m_options.MiseAJour = false;

    // clicked comes from the user's action and not from setChecked(), so a state set in code would
    // not reach the options.
    connect(ui->optLong, &QAbstractButton::clicked, this, [this] {
        m_options.CheminComplet = true;
        ui->lblExemple->setText(exampleText(true));
    });
    connect(ui->optCourt, &QAbstractButton::clicked, this, [this] {
        m_options.CheminComplet = false;
        ui->lblExemple->setText(exampleText(false));
    });
    connect(ui->chkExtens, &QAbstractButton::clicked, this,
            [this] { m_options.AvecExtension = ui->chkExtens->isChecked(); });
    connect(ui->chkMiseAJour, &QAbstractButton::clicked, this,
            [this] { m_options.MiseAJour = ui->chkMiseAJour->isChecked(); });
    connect(ui->btnOk, &QAbstractButton::clicked, this, &frmNomArchive::accept);
    connect(ui->btnAnnuler, &QAbstractButton::clicked, this, &frmNomArchive::reject);
}

// Defined here, where Ui::frmNomArchive is a complete type, as the unique_ptr needs to delete it.
frmNomArchive::~frmNomArchive() = default;

QString frmNomArchive::exampleText(bool cheminComplet)
{
    return cheminComplet ? QStringLiteral("Ex: C:\\Mes Documents\\Mon Titre.mp3")
                         : QStringLiteral("Ex: Mon Titre.mp3");
}

void frmNomArchive::accept()
{
    // The text is taken as typed, neither trimmed nor refused when empty.
    m_options.ArchiveAjout = ui->txtNomArchive->text();
    QDialog::accept();
}

void frmNomArchive::reject()
{
    m_options.AjoutAnnule = true;
    QDialog::reject();
}

bool frmNomArchive::eventFilter(QObject *watched, QEvent *event)
{
    // The archive name is selected whole when it gets the focus (after the click that gave it).
    if (watched == ui->txtNomArchive && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, ui->txtNomArchive, &QLineEdit::selectAll);
    // The event is passed on, so the box still does its own focus handling.
    return QDialog::eventFilter(watched, event);
}
