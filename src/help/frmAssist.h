#pragma once
// The assistant: a small tool window that explains the program in five steps. Other windows move it
// to the step that matches what the user has just done, whether it is shown or not. The application
// context creates it (hidden, at step 1), shows it and closes it.

#include <QWidget>

#include <memory>

namespace Ui
{
class frmAssist;
}

class frmAssist : public QWidget
{
    Q_OBJECT

public:
    // A hidden tool window at step 1; closing it destroys it.
    frmAssist();
    ~frmAssist() override;

    int step() const { return m_step; }
    // Any number is kept and shown in lblEtape; only 1 to 5 change the text.
    void setStep(int step);

    // The text of a step, empty for a number other than 1 to 5.
    static QString stepText(int step);

signals:
    // The window is closing (its close button, the title bar or another window): it is destroyed
    // right after.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void next();
    void back();
    QString nextToolTip() const;
    QString backToolTip() const;

    std::unique_ptr<Ui::frmAssist> ui;
    int m_step = 0;
};
