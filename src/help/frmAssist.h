#pragma once
// The assistant: a small tool window that explains the program in five steps. Other windows move it
// to the step that matches what the user has just done, whether it is shown or not.

#include <QWidget>

#include <memory>

namespace Ui {
class frmAssist;
}

class frmAssist : public QWidget {
    Q_OBJECT

public:
    // The assistant, created hidden (at step 1) when none exists. Setting a step never shows it.
    static frmAssist *instance();
    // The assistant if it exists, otherwise nullptr.
    static frmAssist *existing();
    // Shows the assistant (not modal) and makes it topmost.
    static frmAssist *showAssistant();
    // Destroys the assistant if it exists; the next one starts again at step 1.
    static void closeAssistant();

    ~frmAssist() override;

    int step() const { return m_step; }
    // Any number is kept and shown in lblEtape; only 1 to 5 change the text.
    void setStep(int step);

    // The text of a step, empty for a number other than 1 to 5.
    static QString stepText(int step);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmAssist();
    void next();
    void back();
    QString nextToolTip() const;
    QString backToolTip() const;

    std::unique_ptr<Ui::frmAssist> ui;
    int m_step = 0;
};
