#pragma once
// Qt converts and blends large pictures on the threads of the global thread pool (as many as the
// machine has cores), each started the first time it is needed. At the program's start those
// pictures are the main window's backgrounds, a few hundred thousand pixels each: starting a
// dozen threads to share that work costs more than the work itself (measured by bench/app/run.sh:
// about 1 ms of a 20 ms start on a 15-core machine). So, from its construction until the window
// it watches has been painted once, the pool runs one thread; then it gets its own count back.
// Every pixel is the same: Qt cuts the work into the same pieces whatever the number of threads.

#include <QObject>

class FirstPaintThreads : public QObject
{
public:
    FirstPaintThreads();
    // The pool gets its count back after the first paint of window (the first window shown), or at
    // the latest when this ends.
    void watch(QObject *window);
    ~FirstPaintThreads() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restore();

    int m_threads;
    bool m_restored = false;
};
