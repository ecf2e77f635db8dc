#include "PlaybinComponent.h"

#include "VolumeScale.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <gst/base/gsttypefindhelper.h>
#include <gst/gst.h>

#include <algorithm>
#include <cmath>

namespace
{
// playbin's flags: audio only, the volume applied by a volume element in the pipeline (not the
// sound server's stream volume, which the server may remember and apply to other streams).
constexpr guint PlayAudio = 1u << 1;
constexpr guint SoftVolume = 1u << 4;
// How long the streaming thread waits for the next file at about-to-finish.
constexpr int UpcomingWait = 1000; // ms
// A seek whose end the bus has not told after this long no longer stands for the position.
constexpr qint64 SeekReportLimit = 1000; // ms

bool initialised()
{
    static const bool ok = gst_init_check(nullptr, nullptr, nullptr);
    return ok;
}

gchar *uriFor(const QString &path)
{
    return gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
}
} // namespace

class PlaybinComponent::PipelineCall
{
public:
    explicit PipelineCall(PlaybinComponent &c) : m_c(c)
    {
        QMutexLocker lock(&m_c.m_askMutex);
        ++m_c.m_callsUnderWay;
        m_c.m_asked.wakeAll();
    }
    ~PipelineCall()
    {
        QMutexLocker lock(&m_c.m_askMutex);
        --m_c.m_callsUnderWay;
    }
    PipelineCall(const PipelineCall &) = delete;
    PipelineCall &operator=(const PipelineCall &) = delete;

private:
    PlaybinComponent &m_c;
};

PlaybinComponent::PlaybinComponent(QObject *parent) : PlaybackComponent(parent)
{
    if (!initialised())
        return;
    m_playbin = gst_element_factory_make("playbin", nullptr);
    if (!m_playbin)
        return;
    gst_object_ref_sink(m_playbin);
    g_object_set(m_playbin, "flags", PlayAudio | SoftVolume, nullptr);
    g_signal_connect(m_playbin, "about-to-finish", G_CALLBACK(&PlaybinComponent::aboutToFinish), this);
    // Messages are posted on streaming threads: each one the component uses is handed to its own
    // thread with the load it belongs to.
    GstBus *bus = gst_element_get_bus(m_playbin);
    gst_bus_set_sync_handler(
        bus,
        [](GstBus *, GstMessage *message, gpointer data) -> GstBusSyncReply {
            auto *self = static_cast<PlaybinComponent *>(data);
            switch (GST_MESSAGE_TYPE(message)) {
            case GST_MESSAGE_ERROR:
            case GST_MESSAGE_EOS:
            case GST_MESSAGE_ASYNC_DONE:
            case GST_MESSAGE_STREAM_START:
            case GST_MESSAGE_DURATION_CHANGED:
            case GST_MESSAGE_STATE_CHANGED:
                break;
            default:
                return GST_BUS_DROP;
            }
            const quint64 load = self->m_load.load();
            std::shared_ptr<GstMessage> held(gst_message_ref(message), gst_message_unref);
            QMetaObject::invokeMethod(
                self, [self, held, load] { self->onMessage(held.get(), load); }, Qt::QueuedConnection);
            return GST_BUS_DROP;
        },
        this, nullptr);
    gst_object_unref(bus);
}

PlaybinComponent::~PlaybinComponent()
{
    if (!m_playbin)
        return;
    GstBus *bus = gst_element_get_bus(m_playbin);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    {
        PipelineCall call(*this);
        gst_element_set_state(m_playbin, GST_STATE_NULL);
    }
    g_signal_handlers_disconnect_by_data(m_playbin, this);
    gst_object_unref(m_playbin);
}

void PlaybinComponent::load(const QString &path)
{
    ++m_asks;
    {
        QMutexLocker lock(&m_queueMutex);
        if (!m_wentOnTo.isEmpty() && path == m_wentOnTo) {
            // The file is playing already: it followed the last one without a gap.
            m_wentOnTo.clear();
            lock.unlock();
            m_tailFromNs = -1;
            m_path = path;
            m_atEnd = false;
            m_failed = false;
            m_loading = false;
            m_seekingToNs = -1;
            m_durationNs = queryDuration();
            const quint64 asked = m_asks;
            QMetaObject::invokeMethod(
                this,
                [this, asked] {
                    if (asked != m_asks)
                        return;
                    emit durationChanged(duration());
                    emit loaded();
                },
                Qt::QueuedConnection);
            return;
        }
    }
    m_wantPlaying = false;
    open(path, 0);
}

void PlaybinComponent::open(const QString &path, qint64 startNs)
{
    PipelineCall call(*this);
    // After an error the pipeline is taken down wholly: some of its elements keep their error.
    if (m_playbin)
        gst_element_set_state(m_playbin, m_failed || m_stoppedByError ? GST_STATE_NULL : GST_STATE_READY);
    m_stoppedByError = false;
    ++m_load;
    QString failedNext;
    {
        QMutexLocker lock(&m_queueMutex);
        m_queued.clear();
        m_wentOnTo.clear();
        failedNext = m_failedNext;
        m_failedNext.clear();
    }
    m_path = path;
    m_loading = true;
    m_failed = false;
    m_atEnd = false;
    m_pipelinePlaying = false;
    m_streamStarted = false;
    m_durationNs = 0;
    m_lastPositionNs = 0;
    m_tailFromNs = -1;
    m_pendingSeekNs = startNs > 0 ? startNs : -1;
    m_seekingToNs = -1;
    // A file that cannot be played: missing, failed already as the queued one, or no pipeline.
    if (!m_playbin || path == failedNext || !QFileInfo(path).isFile()) {
        fail();
        return;
    }
    gchar *uri = uriFor(path);
    g_object_set(m_playbin, "uri", uri, nullptr);
    g_free(uri);
    // Prerolled first when a seek is to come: nothing of the start is heard before it.
    const bool playAtOnce = m_wantPlaying && m_pendingSeekNs < 0;
    if (gst_element_set_state(m_playbin, playAtOnce ? GST_STATE_PLAYING : GST_STATE_PAUSED) ==
        GST_STATE_CHANGE_FAILURE)
        fail();
}

QString PlaybinComponent::loadedFile() const
{
    return (m_loading || m_failed) ? QString() : m_path;
}

void PlaybinComponent::play()
{
    if (m_failed || m_path.isEmpty() || !m_playbin)
        return;
    m_wantPlaying = true;
    if (atEnd()) {
        // From the start again (the pipeline has ended, or stopped at an error, or gone on).
        open(m_path, 0);
        return;
    }
    if (m_loading && m_pendingSeekNs >= 0)
        return; // plays once prerolled and sought
    if (m_tailFromNs >= 0 && !m_tailClock.isValid())
        m_tailClock.start();
    PipelineCall call(*this);
    gst_element_set_state(m_playbin, GST_STATE_PLAYING);
}

void PlaybinComponent::pause()
{
    m_wantPlaying = false;
    m_pipelinePlaying = false;
    if (m_failed || m_path.isEmpty() || !m_playbin)
        return;
    if (m_tailFromNs >= 0) {
        m_tailFromNs = tailPositionNs();
        m_tailClock.invalidate();
    }
    PipelineCall call(*this);
    gst_element_set_state(m_playbin, GST_STATE_PAUSED);
}

void PlaybinComponent::stop()
{
    // Halting keeps the position: the pipeline pauses.
    pause();
}

bool PlaybinComponent::isPlaying() const
{
    return m_wantPlaying && m_pipelinePlaying && !atEnd() && !m_failed && !m_loading;
}

double PlaybinComponent::position() const
{
    if (!m_playbin || m_path.isEmpty() || m_failed)
        return 0;
    if (atEnd())
        return duration();
    if (m_tailFromNs >= 0)
        return double(tailPositionNs()) / 1e9;
    if (m_loading)
        return m_pendingSeekNs > 0 ? double(m_pendingSeekNs) / 1e9 : 0;
    if (m_seekingToNs >= 0 && m_seekClock.elapsed() < SeekReportLimit)
        return double(m_seekingToNs) / 1e9;
    gint64 ns = 0;
    if (gst_element_query_position(m_playbin, GST_FORMAT_TIME, &ns) && ns >= 0) {
        m_lastPositionNs = ns;
        m_positionClock.start();
    }
    const qint64 length = m_durationNs > 0 ? m_durationNs : queryDuration();
    const qint64 at = length > 0 ? std::min<qint64>(m_lastPositionNs, length) : m_lastPositionNs;
    return double(at) / 1e9;
}

void PlaybinComponent::setPosition(double seconds)
{
    if (m_failed || m_path.isEmpty() || !m_playbin)
        return;
    const qint64 length = m_durationNs > 0 ? m_durationNs : queryDuration();
    qint64 ns = std::llround(std::max(0.0, seconds) * 1e9);
    if (length > 0)
        ns = std::min(ns, length);
    if (m_loading) {
        m_pendingSeekNs = ns;
        return;
    }
    if (m_atEnd || m_tailFromNs >= 0) {
        // Ended, or its last part playing after the next file has started: opened again there.
        open(m_path, ns);
        return;
    }
    seekTo(ns);
}

void PlaybinComponent::seekTo(qint64 ns)
{
    bool queued = false;
    {
        QMutexLocker lock(&m_queueMutex);
        queued = !m_queued.isEmpty();
    }
    if (queued) {
        // The next file is queued behind this one already: the file is opened again there, so
        // that the queued one cannot start in the middle of it.
        open(m_path, ns);
        return;
    }
    PipelineCall call(*this);
    if (gst_element_seek_simple(m_playbin, GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), ns)) {
        m_seekingToNs = ns;
        m_seekClock.start();
        m_lastPositionNs = ns;
    }
}

double PlaybinComponent::duration() const
{
    const qint64 length = m_durationNs > 0 ? m_durationNs : queryDuration();
    return double(length) / 1e9;
}

qint64 PlaybinComponent::queryDuration() const
{
    gint64 ns = 0;
    if (!m_playbin || m_loading || m_failed || !gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &ns) ||
        ns < 0)
        return 0;
    return ns;
}

bool PlaybinComponent::atEnd() const
{
    if (m_loading)
        return false;
    return m_atEnd || (m_tailFromNs >= 0 && tailPositionNs() >= m_durationNs);
}

void PlaybinComponent::setVolume(int hundredthsOfDecibel)
{
    m_volume = hundredthsOfDecibel;
    if (m_playbin)
        g_object_set(m_playbin, "volume", VolumeScale::gainFor(hundredthsOfDecibel), nullptr);
}

int PlaybinComponent::volume() const
{
    if (!m_playbin)
        return m_volume;
    gdouble gain = 1.0;
    g_object_get(m_playbin, "volume", &gain, nullptr);
    return VolumeScale::hundredthsOfDecibelFor(gain);
}

bool PlaybinComponent::looksLikeAudio(const QString &path)
{
    if (!initialised())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray head = file.read(4096);
    // An ID3v2 tag says nothing of what follows it: the 4 KiB after it are looked at.
    if (head.size() >= 10 && head.startsWith("ID3")) {
        qint64 size = 0; // of the tag's body, seven bits a byte
        for (int i = 6; i < 10; ++i)
            size = size * 128 + (quint8(head[i]) & 0x7f);
        const qint64 tag = 10 + size + ((quint8(head[5]) & 0x10) ? 10 : 0); // header, body, footer
        if (!file.seek(tag))
            return false;
        head = file.read(4096);
    }
    if (head.isEmpty())
        return false;
    GstCaps *caps = gst_type_find_helper_for_data(nullptr, reinterpret_cast<const guint8 *>(head.constData()),
                                                  gsize(head.size()), nullptr);
    if (!caps)
        return false;
    const QByteArray kind =
        gst_caps_get_size(caps) > 0 ? gst_structure_get_name(gst_caps_get_structure(caps, 0)) : "";
    gst_caps_unref(caps);
    return kind.startsWith("audio/") || kind == "application/x-apetag";
}

void PlaybinComponent::onMessage(GstMessage *message, quint64 load)
{
    if (load != m_load.load())
        return; // about a file loaded before
    const bool fromPipeline = GST_MESSAGE_SRC(message) == GST_OBJECT(m_playbin);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        onError();
        break;
    case GST_MESSAGE_EOS:
        m_atEnd = true;
        break;
    case GST_MESSAGE_ASYNC_DONE:
        if (!fromPipeline)
            break;
        if (m_loading)
            onPrerolled();
        else
            m_seekingToNs = -1;
        break;
    case GST_MESSAGE_STREAM_START:
        onStreamStart();
        break;
    case GST_MESSAGE_DURATION_CHANGED:
        // (The next file's, while the end of this one plays, is taken when the player takes it on.)
        if (const qint64 length = queryDuration();
            length > 0 && length != m_durationNs && !m_atEnd && m_tailFromNs < 0) {
            m_durationNs = length;
            emit durationChanged(double(length) / 1e9);
        }
        break;
    case GST_MESSAGE_STATE_CHANGED:
        if (fromPipeline) {
            GstState now = GST_STATE_NULL;
            gst_message_parse_state_changed(message, nullptr, &now, nullptr);
            m_pipelinePlaying = now == GST_STATE_PLAYING && m_wantPlaying;
        }
        break;
    default:
        break;
    }
}

void PlaybinComponent::onPrerolled()
{
    m_loading = false;
    m_durationNs = queryDuration();
    if (m_pendingSeekNs >= 0) {
        const qint64 ns = m_pendingSeekNs;
        m_pendingSeekNs = -1;
        seekTo(ns);
    }
    if (m_wantPlaying) {
        PipelineCall call(*this);
        gst_element_set_state(m_playbin, GST_STATE_PLAYING);
    }
    emit durationChanged(double(m_durationNs) / 1e9);
    emit loaded();
}

void PlaybinComponent::onStreamStart()
{
    // The first stream of a load is its own file (the bus keeps the order, so even a file short
    // enough to have queued the next one already is told apart).
    if (!m_streamStarted) {
        m_streamStarted = true;
        return;
    }
    QMutexLocker lock(&m_queueMutex);
    if (m_queued.isEmpty())
        return;
    // The queued file's stream has started; the sink still plays the last part of the one before,
    // from about where the position was last read.
    m_wentOnTo = m_queued;
    m_queued.clear();
    const qint64 since = m_positionClock.isValid() && m_wantPlaying ? m_positionClock.nsecsElapsed() : 0;
    m_tailFromNs = std::min(m_lastPositionNs + since, m_durationNs);
    if (m_wantPlaying)
        m_tailClock.start();
    else
        m_tailClock.invalidate();
}

void PlaybinComponent::onError()
{
    if (m_loading) {
        fail();
        return;
    }
    if (m_failed)
        return; // a further error of the file that failed
    {
        QMutexLocker lock(&m_queueMutex);
        if (!m_queued.isEmpty() || !m_wentOnTo.isEmpty()) {
            // The queued file fails before the player takes it on (it started like audio): its
            // load will fail at once. Its error has stopped the pipeline, and what the sink had
            // left of this file with it.
            m_failedNext = m_wentOnTo.isEmpty() ? m_queued : m_wentOnTo;
            m_queued.clear();
            m_wentOnTo.clear();
        }
        m_tailFromNs = -1;
    }
    // Playback cannot go on: the file has ended here.
    m_atEnd = true;
    m_stoppedByError = true;
    PipelineCall call(*this);
    gst_element_set_state(m_playbin, GST_STATE_READY);
}

void PlaybinComponent::fail()
{
    // One failure per load.
    if (!m_loading)
        return;
    m_loading = false;
    m_failed = true;
    m_wantPlaying = false;
    if (m_playbin) {
        PipelineCall call(*this);
        gst_element_set_state(m_playbin, GST_STATE_READY);
    }
    // Told from the event loop: the answer may start another load. Dropped when another load has
    // started meanwhile.
    const quint64 asked = m_asks;
    QMetaObject::invokeMethod(
        this,
        [this, asked] {
            if (asked == m_asks)
                emit failed();
        },
        Qt::QueuedConnection);
}

void PlaybinComponent::aboutToFinish(GstElement *playbin, void *data)
{
    auto *self = static_cast<PlaybinComponent *>(data);
    const QString next = self->askUpcoming();
    if (next.isEmpty() || !looksLikeAudio(next))
        return; // the file ends; the player loads what comes next itself
    gchar *uri = uriFor(next);
    g_object_set(playbin, "uri", uri, nullptr);
    g_free(uri);
    QMutexLocker lock(&self->m_queueMutex);
    self->m_queued = next;
}

QString PlaybinComponent::askUpcoming()
{
    // On the streaming thread: the question goes to the component's thread, which answers from
    // its event loop. Given up when that thread is inside a call that waits for this one.
    QMutexLocker lock(&m_askMutex);
    if (m_callsUnderWay > 0)
        return QString();
    const quint64 id = ++m_askId;
    m_answered = false;
    m_answer.clear();
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            const QString path = upcomingFile();
            QMutexLocker answer(&m_askMutex);
            if (id != m_askId || m_answered)
                return;
            m_answer = path;
            m_answered = true;
            m_asked.wakeAll();
        },
        Qt::QueuedConnection);
    const QDeadlineTimer deadline(UpcomingWait);
    while (!m_answered && m_callsUnderWay == 0) {
        if (!m_asked.wait(&m_askMutex, deadline))
            break;
    }
    if (!m_answered) {
        ++m_askId; // a late answer is dropped
        return QString();
    }
    return m_answer;
}
