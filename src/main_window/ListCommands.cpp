#include "ListCommands.h"

#include "EventLoopYield.h"
#include "Messages.h"
#include "ResultListModel.h"
#include "Trash.h"

#include <QFileInfo>

namespace ListCommands {
namespace {
// Beyond this many runs, removing run by run would move the rest of the list once per run.
constexpr int StepwiseRuns = 64;
} // namespace

QString fileCountCaption(int count)
{
    return QString::number(count) + QStringLiteral(" MP3 trouvés");
}

QList<std::pair<int, int>> runsOf(const QList<int> &rows)
{
    QList<std::pair<int, int>> runs;
    for (int row : rows) {
        if (!runs.isEmpty() && runs.last().second + 1 == row)
            runs.last().second = row;
        else
            runs.append({row, row});
    }
    return runs;
}

void removeRows(ResultListModel &files, const QList<int> &rows)
{
    const QList<std::pair<int, int>> runs = runsOf(rows);
    if (runs.size() > StepwiseRuns) {
        files.removeSorted(rows);
        return;
    }
    EventLoopYield pause;
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        files.removeRange(run->first, run->second);
        pause.yield();
    }
}

bool trashWithConfirmation(QWidget *parent, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const Messages::Answer answer =
        Messages::show(parent,
                       QStringLiteral("Voulez-vous vraiment mettre le fichier « ") + name
                           + QStringLiteral(" » à la corbeille ?"),
                       Messages::Icon::Question, Messages::Buttons::YesNo,
                       QStringLiteral("Supprimer le fichier"));
    if (answer != Messages::Answer::Yes)
        return false;
    Trash::moveToTrash(path);
    // What counts is whether the file is gone, whatever the trash answered (a file that vanished
    // meanwhile leaves the list too).
    if (!QFileInfo::exists(path))
        return true;
    Messages::show(parent,
                   QStringLiteral("Le fichier « ") + path
                       + QStringLiteral(" » n'a pas pu être mis à la corbeille : il n'y a pas de corbeille "
                                        "sur ce volume, ou vous n'avez pas le droit de déplacer ce fichier.")
                       + QStringLiteral("\r\nLe fichier reste dans la liste."),
                   Messages::Icon::Critical, Messages::Buttons::Ok, QStringLiteral("Supprimer le fichier"));
    return false;
}

} // namespace ListCommands
