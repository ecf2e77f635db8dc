/*
 * Records the sound server's monitor through a parec child process and turns the raw samples into
 * readings of level, track and time. start() returns once a tenth of a second of samples has
 * arrived; after that each delivery is appended and refines the clock time of sample 0. readings()
 * slides a short window over all the samples held, so it can be called repeatedly, and also after
 * stop().
 */
#include "SinkRecorder.h"

#include "ChirpTrack.h"
#include "SoundServer.h"

#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <cstring>

namespace
{
constexpr int Window = 441;         // samples a reading looks at (10 ms)
constexpr double SoundLevel = 1000; // RMS of a channel below which it is silent (of 32767)

struct Channel {
    double rms = 0;
    double hertz = 0; // 0 when not found
};

// The level and the pitch of one channel over samples [from, from + Window): the pitch from the
// zero crossings, each placed between its two samples.
Channel measure(const qint16 *frames, int from, int channel)
{
    Channel c;
    double sum = 0;
    double firstCrossing = -1, lastCrossing = -1;
    int crossings = 0;
    double previous = frames[2 * from + channel];
    for (int i = 0; i < Window; ++i) {
        const double v = frames[2 * (from + i) + channel];
        sum += v * v;
        if (i > 0 && ((previous < 0 && v >= 0) || (previous >= 0 && v < 0))) {
            // Linear interpolation: -300 at sample 4 and 100 at sample 5 cross at 4 + 300/400 =
            // 4.75. The two signs differ, so the divisor is not zero.
            const double at = i - 1 + previous / (previous - v);
            if (crossings == 0)
                firstCrossing = at;
            lastCrossing = at;
            ++crossings;
        }
        previous = v;
    }
    c.rms = std::sqrt(sum / Window);
    // A sine crosses zero twice a period, so three crossings are the fewest that span a whole one.
    // Nine crossings over 352.8 samples are 4 periods in 8 ms, 500 Hz.
    if (crossings >= 3 && lastCrossing > firstCrossing)
        c.hertz = (crossings - 1) / 2.0 / ((lastCrossing - firstCrossing) / SinkRecorder::Rate);
    return c;
}
} // namespace

SinkRecorder::SinkRecorder() : m_origin(std::chrono::steady_clock::now())
{
}

SinkRecorder::~SinkRecorder()
{
    stop();
}

double SinkRecorder::now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_origin).count();
}

bool SinkRecorder::start(QString *why)
{
    if (!SoundServer::problem().isEmpty()) {
        *why = SoundServer::problem();
        return false;
    }
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (parec.isEmpty()) {
        *why = QStringLiteral("no parec here to record the sink (package pulseaudio-utils)");
        return false;
    }
    m_parec = std::make_unique<QProcess>();
    m_parec->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(m_parec.get(), &QProcess::readyReadStandardOutput, [this] { readMore(); });
    m_parec->start(parec, {QStringLiteral("--latency-msec=20"), QStringLiteral("--raw"),
                           QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(Rate),
                           QStringLiteral("--channels=2"),
                           QStringLiteral("--device=%1").arg(SoundServer::monitor())});
    // Recording once the monitor delivers samples.
    if (!m_parec->waitForStarted(10000) ||
        !QTest::qWaitFor(
            [this] { return m_samples.size() >= 4 * Rate / 10 || m_parec->state() != QProcess::Running; },
            10000) ||
        m_parec->state() != QProcess::Running) {
        *why = QStringLiteral("parec did not record the null sink's monitor");
        return false;
    }
    return true;
}

void SinkRecorder::stop()
{
    if (!m_parec)
        return;
    // Disconnected first, so that readMore() is not called while the process is killed and waited
    // for. The samples already gathered stay.
    m_parec->disconnect();
    m_parec->kill();
    m_parec->waitForFinished(5000);
    m_parec.reset();
}

void SinkRecorder::readMore()
{
    m_samples += m_parec->readAllStandardOutput();
    const double frames = double(m_samples.size() / 4);
    // Late deliveries push the estimate up, so the smallest is kept: one second read at 3.05 gives
    // 2.05, two seconds read at 4.01 give 2.01. Since it can still fall, the same sample may get a
    // slightly earlier time in a later call of readings().
    m_startAt = std::min(m_startAt, now() - frames / Rate);
}

std::vector<SinkRecorder::Reading> SinkRecorder::readings() const
{
    std::vector<Reading> all;
    const int frames = int(m_samples.size() / 4);
    const auto *samples = reinterpret_cast<const qint16 *>(m_samples.constData());
    // 220.5 frames round to 221, about half a window, so neighbouring readings share samples.
    const int step = int(Step * Rate + 0.5);
    for (int from = 0; from + Window <= frames; from += step) {
        Reading r;
        r.at = m_startAt + (from + Window / 2.0) / Rate;
        const Channel left = measure(samples, from, 0);
        const Channel right = measure(samples, from, 1);
        r.level = left.rms;
        r.sound = left.rms >= SoundLevel || right.rms >= SoundLevel;
        // Needs a pitch in both channels; otherwise a reading can have sound and still keep track
        // and trackTime at -1.
        if (r.sound && left.hertz > 0 && right.hertz > 0) {
            r.track = ChirpTrack::numberForTone(right.hertz);
            r.trackTime = ChirpTrack::timeForPitch(left.hertz);
        }
        all.push_back(r);
    }
    return all;
}
