#pragma once
// "Attributs de toute la liste": gives every file of the main window's list the same attributes. It
// walks the list through the main window (each file selected as a click would) and applies the
// ticked boxes to the file then current.

#include <QDialog>

#include <memory>

class FileListAccess;

namespace Ui
{
class frmAttrib;
}

class frmAttrib : public QDialog
{
    Q_OBJECT

public:
    explicit frmAttrib(FileListAccess &list, QWidget *parent = nullptr);
    ~frmAttrib() override;

    // The sum of the four boxes (read-only 1, hidden 2, system 4, archive 32).
    int attributeValue() const;
    // Sets the attributes of the main window's current file to the boxes' sum; a file that cannot
    // be changed is left as it is, silently.
    void chckset();

private:
    void applyToWholeList();

    std::unique_ptr<Ui::frmAttrib> ui;
    FileListAccess &m_list;
};
