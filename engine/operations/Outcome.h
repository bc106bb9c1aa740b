#pragma once

#include <QString>

namespace zaltor {

class cFileStream;
class cJobTask;
class iPC;

// How a run's step on one element ended. Decided where the location answers, so that every road
// tells the same three apart: a step left out was logged and counted by whoever met the reason (the
// location, the look at the listing), a failed one told the task why.
enum class Outcome {
    Done,
    // Handed to the location, which finishes it on a thread of its own (iPC::FinishedWrites).
    Later,
    LeftOut,
    // Dropped unwritten once the run stopped: neither done nor failed.
    Dropped,
    Failed,
    // Nothing was done: the location is gone from where it was connected (its disk unmounted, its
    // folder moved away), so nothing more is done through it. The run of the element's root stops;
    // whoever stops it tells the task, once.
    LocationGone,
};

// What a location call's answer comes to: done where it did what was asked, left out or its location
// gone where its last error says so, failed otherwise, which the task (when there is one) is told once, with the
// location's reason after context when one is given.
Outcome answered(bool done, iPC &plugin, cJobTask *task, const QString &context = QString());
// The same for a stream that could not be opened or closed, with the stream's own flags.
Outcome answered(bool done, const cFileStream &stream, cJobTask *task, const QString &context = QString());

} // namespace zaltor
