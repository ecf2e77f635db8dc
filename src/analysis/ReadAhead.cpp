#include "ReadAhead.h"

#include "FileSample.h"
#include "PathCodec.h"
#include "PosixFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/sysmacros.h>

namespace
{

constexpr int SpinningDiskReaders = 4;
constexpr int UnknownDeviceReaders = 8; // a network share, FUSE, memory: no block queue to ask
constexpr int FilesAheadPerReader = 32;

// A regular file opened for reading, with its size; not open for a missing file or one that is not
// regular (a FIFO, a device: the status comes first, so that no device is ever opened).
struct RegularFile {
    PosixFile::Fd fd;
    qint64 size = 0;
};

RegularFile openRegular(const QByteArray &name)
{
    const std::optional<struct stat> st = PosixFile::status(name);
    if (!st || !S_ISREG(st->st_mode))
        return {};
    // O_NONBLOCK as FileSample: should the path have become a FIFO since the stat, the open does not
    // wait.
    return {PosixFile::open(name, O_RDONLY | O_NONBLOCK), qint64(st->st_size)};
}

// Starts the reads of the bytes the analysis takes from path, without waiting for them.
void hint(const QByteArray &name)
{
    const RegularFile file = openRegular(name);
    if (!file.fd.isOpen())
        return;
    PosixFile::adviseWillNeed(file.fd.get(), 0, FileSample::HeadSize);
    if (file.size > FileSample::HeadSize)
        PosixFile::adviseWillNeed(file.fd.get(), file.size - FileSample::TailSize, FileSample::TailSize);
}

// "0" or "1" from the block queue of the device (or, for a partition, of its disk); empty when the
// file system has no block device.
QByteArray rotationalFlag(dev_t device)
{
    const QString link = QStringLiteral("/sys/dev/block/%1:%2").arg(major(device)).arg(minor(device));
    const QString deviceFolder = QFileInfo(link).canonicalFilePath();
    if (deviceFolder.isEmpty())
        return QByteArray();
    for (const QString &folder : {deviceFolder, QFileInfo(deviceFolder).path()}) {
        QFile flag(folder + QStringLiteral("/queue/rotational"));
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed();
    }
    return QByteArray();
}

} // namespace

int ReadAhead::readersFor(const QString &path)
{
    return readersForName(PathCodec::encode(path));
}

int ReadAhead::readersForName(const QByteArray &name)
{
    const std::optional<struct stat> st = PosixFile::status(name);
    if (!st)
        return UnknownDeviceReaders;
    const QByteArray rotational = rotationalFlag(st->st_dev);
    if (rotational == "1")
        return SpinningDiskReaders;
    if (rotational == "0")
        return MaxReaders;
    return UnknownDeviceReaders;
}

// TRAKOLA_READERS, when set to a number, overrides the choice (0: no reading ahead) and starts the
// readers at once, to measure a device's best or the walk without readers.
ReadAhead::Choice ReadAhead::choiceFor(int count, const NameAt &nameAt, Start start)
{
    if (count < 2)
        return {0, Start::Now};
    bool given = false;
    const int readers = qEnvironmentVariableIntValue("TRAKOLA_READERS", &given);
    if (given)
        return {readers, Start::Now};
    return {readersForName(nameAt(0)), start};
}

namespace
{
ReadAhead::PathAt pathsOf(const QStringList &paths)
{
    return [paths](int index) { return paths.at(index); };
}
ReadAhead::NameAt namesOf(const ReadAhead::PathAt &pathAt)
{
    return [pathAt](int index) { return PathCodec::encode(pathAt(index)); };
}
bool coldName(const QByteArray &name);
} // namespace

ReadAhead::ReadAhead(const QStringList &paths) : ReadAhead(int(paths.size()), pathsOf(paths))
{
}

ReadAhead::ReadAhead(int count, const PathAt &pathAt)
    : ReadAhead(count, namesOf(pathAt), choiceFor(count, namesOf(pathAt), Start::WhenCold), {})
{
}

ReadAhead::ReadAhead(int count, const NameAt &nameAt, Start start)
    : ReadAhead(count, nameAt, choiceFor(count, nameAt, start), {})
{
}

ReadAhead::ReadAhead(int count, NameAt nameAt, int readers, Start start)
    : ReadAhead(count, std::move(nameAt), readers, start, {})
{
}

ReadAhead::ReadAhead(int count, NameAt nameAt, Choice choice, IsCold isCold)
    : ReadAhead(count, std::move(nameAt), choice.readers, choice.start, std::move(isCold))
{
}

ReadAhead::ReadAhead(const QStringList &paths, int readers, Start start, ColdProbe probe)
    : ReadAhead(int(paths.size()), namesOf(pathsOf(paths)), readers, start,
                probe
                    ? IsCold([paths, probe = std::move(probe)](int index) { return probe(paths.at(index)); })
                    : IsCold())
{
}

ReadAhead::ReadAhead(int count, NameAt nameAt, int readers, Start start, IsCold isCold)
    : m_count(count), m_nameAt(std::move(nameAt)), m_isCold(std::move(isCold))
{
    if (!m_isCold)
        m_isCold = [this](int index) { return coldName(m_nameAt(index)); };
    readers = std::clamp(readers, 0, MaxReaders);
    if (m_count < 2)
        readers = 0;
    m_readers = readers;
    m_window = readers * FilesAheadPerReader;
    m_start = start;
}

namespace
{
bool coldName(const QByteArray &name)
{
    const RegularFile file = openRegular(name);
    if (!file.fd.isOpen())
        return false; // its turn will tell what is wrong with it
    return !PosixFile::isInMemory(file.fd.get(), 0).value_or(false);
}
} // namespace

bool ReadAhead::isCold(const QString &path)
{
    return coldName(PathCodec::encode(path));
}

void ReadAhead::startReaders()
{
    if (m_running || m_readers == 0)
        return;
    m_running = true;
    m_threads.reserve(size_t(m_readers));
    // The readers block every signal (they inherit the mask), so that a Ctrl-C or any other signal
    // reaches the loop's thread as it does without them.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    for (int i = 0; i < m_readers; ++i)
        m_threads.emplace_back([this] { readerLoop(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

ReadAhead::~ReadAhead()
{
    stop();
}

bool ReadAhead::hasWork() const
{
    return m_next < m_count && m_next <= m_taken + m_window;
}

void ReadAhead::readerLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        while (!m_stopped && m_next < m_count && !hasWork()) {
            ++m_waiting;
            m_wake.wait(lock);
            --m_waiting;
        }
        if (m_stopped || m_next >= m_count)
            return;
        const int index = m_next++;
        lock.unlock();
        hint(m_nameAt(index));
        lock.lock();
        ++m_prepared;
    }
}

void ReadAhead::reached(int index)
{
    if (!m_running && m_start == Start::WhenTold) {
        // The question stays asked until a file answers it.
        m_turn = index;
        m_asking = m_readers > 0 && index + 1 < m_count && (m_asking || index % ProbeEvery == 0);
        return;
    }
    if (!m_running) {
        // The readers start at a turn of the walk, never before its first: they begin with the
        // file after it.
        if (m_readers == 0 || index + 1 >= m_count)
            return;
        if (m_start == Start::WhenCold && index % ProbeEvery != 0)
            return;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopped)
                return;
            m_taken = index;
            m_next = index + 1;
        }
        if (m_start == Start::Now || m_isCold(index + 1))
            startReaders();
        return;
    }
    bool wake = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_taken = index;
        m_next = std::max(m_next, index + 1); // the files already taken need no reading ahead
        // Waiting readers are woken once half the window is free, not at every file.
        wake = m_waiting > 0 && m_taken + m_window - m_next >= m_window / 2;
    }
    if (wake)
        m_wake.notify_all();
}

void ReadAhead::told(bool inMemory)
{
    if (!m_asking)
        return;
    m_asking = false;
    if (inMemory)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped)
            return;
        m_taken = m_turn;
        m_next = m_turn + 1;
    }
    startReaders();
}

void ReadAhead::stop()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
    }
    m_wake.notify_all();
    for (std::thread &t : m_threads)
        t.join();
    m_threads.clear();
}

bool ReadAhead::stopped() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopped;
}

int ReadAhead::prepared() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_prepared;
}
