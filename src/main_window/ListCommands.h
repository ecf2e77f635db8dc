#pragma once
// The list commands of the main window that change the file list: removing the selected entries
// and moving the current file to the trash. The window wires them to its buttons and menus.

#include <QList>
#include <QString>

#include <utility>

class QWidget;
class ResultListModel;

namespace ListCommands
{

// "N MP3 trouvés", the caption of the file list's frame.
QString fileCountCaption(int count);

// Runs of neighbouring rows (first, last) of rows (ascending, no repeats), in ascending order.
QList<std::pair<int, int>> runsOf(const QList<int> &rows);

// Removes rows (ascending, no repeats) from the file list and its folders. A few runs go one by
// one from the last (the view keeps its scroll place and repaints in between); many runs go in
// one pass over the list, so 50,000 scattered entries take milliseconds, not minutes.
void removeRows(ResultListModel &files, const QList<int> &rows);

// Asks the user (the file's name in the question) and moves the file at path to the trash.
// Returns true when the file no longer exists afterwards. A refusal of the trash is reported.
bool trashWithConfirmation(QWidget *parent, const QString &path);

} // namespace ListCommands
