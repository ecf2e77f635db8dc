#include "frmAttrib.h"
#include "ui_frmAttrib.h"

#include "AttributeRule.h"
#include "FileListAccess.h"
#include "FileListWalk.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

frmAttrib::frmAttrib(FileListAccess &list, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmAttrib>()), m_list(list)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    ui->btnOK->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ui->btnAnnuler->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    // An empty list has nothing to change.
    if (m_list.fileCount() <= 0 || m_list.fileNameAt(0).isEmpty())
        ui->btnOK->setEnabled(false);

    connect(ui->btnOK, &QPushButton::clicked, this, &frmAttrib::applyToWholeList);
    connect(ui->btnAnnuler, &QPushButton::clicked, this, &QDialog::reject);

    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmAttrib::~frmAttrib() = default;

int frmAttrib::attributeValue() const
{
    return AttributeRule::sum(ui->chckReadonly->isChecked(), ui->chckHide->isChecked(),
                              ui->chckSys->isChecked(), ui->chckArch->isChecked());
}

void frmAttrib::chckset()
{
    AttributeRule::chckset(m_list.currentPath(), attributeValue());
}

void frmAttrib::applyToWholeList()
{
    // From the second file to the last, then the first, so that the first file is the current one
    // at the end. A file that cannot be changed is skipped.
    FileListWalk(m_list, FileListWalk::Order::FirstAtEnd).run([this](int) {
        chckset();
        return true;
    });
    accept();
}
