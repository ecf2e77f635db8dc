#pragma once
// The seam for the file and folder dialogs: the program asks through these functions, tests install
// handlers that answer (an empty string is a cancel).

#include <QString>

#include <functional>

class QWidget;

namespace FileDialogs
{

struct Request {
    enum Kind { SaveFile, ExistingDirectory } kind;
    QString title;
    QString startPath; // folder or proposed file name
    QString filter;    // Qt form: "Texte (*.txt)"
};

using Handler = std::function<QString(const Request &)>;

QString getSaveFileName(QWidget *parent, const QString &title, const QString &startPath,
                        const QString &filter);
QString getExistingDirectory(QWidget *parent, const QString &title, const QString &startPath);

// "Texte (*.txt)|*.txt|" (the classic "label|pattern|" form) to "Texte (*.txt)".
QString toQtFilter(const QString &classicFilter);

void setHandler(Handler handler);

} // namespace FileDialogs
