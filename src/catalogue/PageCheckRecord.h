#pragma once
// What a catalogue file was like when this program last knew its pages sound: the file's identity
// (device, inode), size, modification and status-change times, and the 100 bytes of its database
// header, whose change counter every SQLite write moves on. The record lives in a small file of its
// own. A catalogue whose state still equals the record has not been touched since, by anyone:
// checking its pages again would find what the last check found.
//
// The status-change time (ctime) cannot be set back by any tool: a file damaged by a byte copy, a
// disk editor or another program's write keeps no record's state, even when its modification time
// and size are put back. The limit: whoever can set the system clock back (the superuser) can damage
// the file and then give it a status-change time equal to the record's, and damage written below the
// file system (the raw device) changes no time at all; such a file opens without its pages checked.
//
// The record is written through a hidden file renamed into place, never through a link standing at
// its name; a record that is a link (or anything but a regular file) is not believed.

#include <QByteArray>
#include <QString>

class PageCheckRecord
{
public:
    // recordFile: where the record is kept; empty: nothing is ever remembered.
    explicit PageCheckRecord(QString recordFile = QString()) : m_file(std::move(recordFile)) {}

    bool isEnabled() const { return !m_file.isEmpty(); }
    QString file() const { return m_file; }

    // The state of the catalogue at path now; empty when it cannot be read.
    static QByteArray stateOf(const QString &path);
    // Whether the record holds this (non-empty) state.
    bool matches(const QByteArray &state) const;
    // Keeps the state as the sound one (a failure only means a check next time).
    void remember(const QByteArray &state) const;
    void forget() const;

private:
    QString m_file;
};
