#pragma once
// "Options d'ajout": the archive name of the next add and the form of the stored file names. It
// works on the run's add options: opening resets the cancel flag, both name choices and the update
// choice (unchecked: a plain add); "OK" sets
// the archive name; "Annuler", Escape and the title-bar close button set the cancel flag.

#include <QDialog>

#include <memory>

struct AddOptions;

namespace Ui
{
class frmNomArchive;
}

class frmNomArchive : public QDialog
{
    Q_OBJECT
public:
    frmNomArchive(AddOptions &options, QWidget *parent = nullptr);
    ~frmNomArchive() override;

    // The example of the stored name for the chosen form.
    static QString exampleText(bool cheminComplet);

    void reject() override; // "Annuler", Escape, the title-bar close button

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void accept() override; // "OK"

    std::unique_ptr<Ui::frmNomArchive> ui;
    AddOptions &m_options;
};
