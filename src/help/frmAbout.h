#pragma once
// The About box: version, date, author, the links to the author's web page and mail address, and the
// folder that holds the catalogue in use.

#include <QDialog>
#include <QUrl>

#include <memory>

class QLabel;

namespace Ui
{
class frmAbout;
}

class frmAbout : public QDialog
{
    Q_OBJECT

public:
    // dataFolder: the program folder in use (Trakola.mdb, RecPath.opt, Trakola.opt); none shown when
    // empty.
    explicit frmAbout(QWidget *parent = nullptr, const QString &dataFolder = QString());
    ~frmAbout() override;

    // What the two links open: the web page, and a new mail whose subject is "Trakola " followed by
    // the version caption.
    QUrl webUrl() const;
    QUrl mailUrl() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void highlight(QLabel *hovered);
    void showDataFolder(const QString &folder);

    std::unique_ptr<Ui::frmAbout> ui;
    QPixmap m_background;
};
