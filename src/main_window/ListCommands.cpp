#include "ListCommands.h"

#include "EventLoopYield.h"
#include "Messages.h"
#include "PathCodec.h"
#include "ResultListModel.h"
#include "Trash.h"

#include <cerrno>
#include <sys/stat.h>

namespace ListCommands
{
namespace
{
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

namespace
{
// Whether a directory entry still stands at path (a link counts, even one that leads nowhere).
bool entryExists(const QString &path)
{
    struct stat st;
    return ::lstat(PathCodec::encode(path).constData(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}
} // namespace

bool trashWithConfirmation(QWidget *parent, const QString &path)
{
    // Names are carried as PathCodec decodes them: one that is not UTF-8 shows its odd bytes as
    // U+FFFD, and reaches the file system as its own bytes.
    const QString shown = PathCodec::displayed(path);
    const QString name = shown.mid(shown.lastIndexOf(QLatin1Char('/')) + 1);
    const Messages::Answer answer = Messages::show(
        parent,
        QStringLiteral("Voulez-vous vraiment mettre le fichier « ") + name +
            QStringLiteral(" » à la corbeille ?"),
        Messages::Icon::Question, Messages::Buttons::YesNo, QStringLiteral("Supprimer le fichier"));
    if (answer != Messages::Answer::Yes)
        return false;
    Trash::moveToTrash(path);
    // What counts is whether the file is gone, whatever the trash answered (a file that vanished
    // meanwhile leaves the list too).
    if (!entryExists(path))
        return true;
    Messages::show(parent,
                   QStringLiteral("Le fichier « ") + shown +
                       QStringLiteral(" » n'a pas pu être mis à la corbeille : il n'y a pas de corbeille "
                                      "sur ce volume, ou vous n'avez pas le droit de déplacer ce fichier.") +
                       QStringLiteral("\r\nLe fichier reste dans la liste."),
                   Messages::Icon::Critical, Messages::Buttons::Ok, QStringLiteral("Supprimer le fichier"));
    return false;
}

} // namespace ListCommands
