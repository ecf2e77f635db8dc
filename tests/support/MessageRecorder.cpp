/*
 * Each request is recorded before its answer is chosen, so a test can inspect it whatever the
 * reply.
 */
#include "MessageRecorder.h"

MessageRecorder::MessageRecorder()
{
    Messages::setHandler([this](const Messages::Box &box) {
        boxes.append(box);
        if (!m_answers.isEmpty())
            return m_answers.dequeue();
        return box.buttons == Messages::Buttons::YesNo ? Messages::Answer::Yes : Messages::Answer::Ok;
    });
    FileDialogs::setHandler([this](const FileDialogs::Request &r) {
        dialogs.append(r);
        return m_dialogAnswers.isEmpty() ? QString() : m_dialogAnswers.dequeue();
    });
}

MessageRecorder::~MessageRecorder()
{
    // Both handlers capture this, so they must not stay installed after the recorder.
    Messages::setHandler({});
    FileDialogs::setHandler({});
}
