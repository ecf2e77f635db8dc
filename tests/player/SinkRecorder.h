#pragma once
// What reaches the private sound server's null sink, recorded from its monitor with a low latency
// (parec --latency-msec=20: without it the server buffers two seconds of a new stream), and read as
// the chirp tracks of ChirpTrack: every 5 ms, whether there is sound, which track it is (the right
// channel's tone) and where in the track (the left channel's pitch).
//
// Times are seconds on one clock, now(), read by the test when it acts: the recording's samples
// are placed on it from the times they arrive (the earliest arrival against the count of samples
// read so far), so a figure may read a few milliseconds late, never early.

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

class SinkRecorder
{
public:
    static constexpr int Rate = 44100;
    static constexpr double Step = 0.005; // s between two readings

    struct Reading {
        double at = 0; // s, on now()'s clock
        bool sound = false;
        double level = 0;      // RMS of the left channel, of 32767
        int track = -1;        // ChirpTrack's number, -1 in silence
        double trackTime = -1; // s into that track, -1 in silence
    };

    SinkRecorder();
    ~SinkRecorder();

    // Starts recording the null sink's monitor; false (with why) when it cannot.
    bool start(QString *why);
    void stop();
    double now() const;

    // Everything read so far (the event loop must have run: the recording arrives through it).
    std::vector<Reading> readings() const;

    // The first reading in [from, to] that satisfies accept, or nullptr.
    template <typename Accept>
    static const Reading *first(const std::vector<Reading> &all, double from, double to, Accept accept)
    {
        for (const Reading &r : all)
            if (r.at >= from && r.at <= to && accept(r))
                return &r;
        return nullptr;
    }

    // Whether r, a reading of all, and the two after it read the same track stepping on as the
    // clock does: not a reading where one sound gives way to another (its pitch then reads wrong).
    static bool steady(const std::vector<Reading> &all, const Reading &r)
    {
        const std::size_t i = std::size_t(&r - all.data());
        if (r.track < 0 || i + 2 >= all.size())
            return false;
        for (std::size_t k = i + 1; k <= i + 2; ++k)
            if (all[k].track != r.track || std::abs(all[k].trackTime - all[k - 1].trackTime - Step) > 0.02)
                return false;
        return true;
    }

private:
    void readMore();

    std::chrono::steady_clock::time_point m_origin;
    std::unique_ptr<QProcess> m_parec;
    QByteArray m_samples;     // s16le stereo
    double m_startAt = 1e300; // now() of sample 0: the earliest estimate
};
