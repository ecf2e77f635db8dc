#pragma once
// What every C++ benchmark driver shares: reading its command line, keeping the best or the median
// of its timed runs, and its process's resident memory.

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace Bench
{

// A driver's command line: positional arguments, "--NAME N" for each number it knows (kept at or
// above its minimum), "--NAME VALUE" for each text it knows and "--NAME" for each flag it knows.
struct Arguments {
    struct Number {
        int value;
        int minimum;
    };
    explicit Arguments(std::map<QString, Number> numbers, QStringList flagsKnown = {},
                       std::map<QString, QString> texts = {})
        : numbers(std::move(numbers)), flagsKnown(std::move(flagsKnown)), texts(std::move(texts))
    {
    }
    std::map<QString, Number> numbers; // by name, holding the defaults until read()
    QStringList flagsKnown;
    std::map<QString, QString> texts; // by name, holding the defaults until read()
    QStringList paths;
    QStringList flagsSet;

    // Reads the arguments after the program's name; unless between minPaths and maxPaths
    // positional arguments were given, prints the usage line on stderr and ends the process with
    // status 2 (bad usage).
    void readOrExit(const QStringList &args, const char *usage, int minPaths, int maxPaths)
    {
        for (int i = 1; i < args.size(); ++i) {
            const QString name = args[i].startsWith(QLatin1String("--")) ? args[i].mid(2) : QString();
            const auto number = numbers.find(name);
            const auto text = texts.find(name);
            if (number != numbers.end() && i + 1 < args.size())
                number->second.value = std::max(number->second.minimum, args[++i].toInt());
            else if (text != texts.end() && i + 1 < args.size())
                text->second = args[++i];
            else if (!name.isEmpty() && flagsKnown.contains(name))
                flagsSet.append(name);
            else
                paths.append(args[i]);
        }
        if (paths.size() >= minPaths && paths.size() <= maxPaths)
            return;
        std::fprintf(stderr, "usage: %s\n", usage);
        std::exit(2);
    }
    int number(const char *name) const { return numbers.at(QLatin1String(name)).value; }
    QString text(const char *name) const { return texts.at(QLatin1String(name)); }
    bool flag(const char *name) const { return flagsSet.contains(QLatin1String(name)); }
};

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The best (shortest) of RUNS runs of f, in milliseconds.
inline double bestOf(int runs, const std::function<void()> &f)
{
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// Keeps the smallest of the values it is given (negative until the first).
inline void keepBest(qint64 &best, qint64 value)
{
    best = best < 0 ? value : std::min(best, value);
}

// This process's resident memory in KiB (0 when /proc cannot tell).
inline long rssKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toLong() * 4 : 0;
}

} // namespace Bench
