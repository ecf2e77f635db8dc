#pragma once
// Installs itself as the message-box and file-dialog handler for its lifetime: records every box and
// answers with queued answers (default: OK / Yes for boxes, cancel for dialogs).

#include "FileDialogs.h"
#include "Messages.h"

#include <QList>
#include <QQueue>

class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    QList<Messages::Box> boxes;
    QList<FileDialogs::Request> dialogs;

    void answerNext(Messages::Answer a) { m_answers.enqueue(a); }
    void dialogAnswerNext(const QString &path) { m_dialogAnswers.enqueue(path); }

private:
    QQueue<Messages::Answer> m_answers;
    QQueue<QString> m_dialogAnswers;
};
