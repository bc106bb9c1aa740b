#pragma once

#include <QString>
#include <QtTest/QTest>

#include <sys/stat.h>

namespace zaltor::test {

// A test that acts while a run copies a large file at a speed limit, for seconds: the moment the
// run begins to read the file's source, and whether its copy still goes on then. A test held up
// for longer than the copy lasts (on a loaded machine) would act after it and show nothing; such
// an attempt is made again (tryUntilInTime).
class CopyMoment
{
public:
    // source is read by the run; copy is where the run puts the file's copy.
    CopyMoment(const QString &source, const QString &copy);
    ~CopyMoment();
    CopyMoment(const CopyMoment &) = delete;
    CopyMoment &operator=(const CopyMoment &) = delete;

    // Waits up to a minute for the run's first read of the source; false when none came.
    bool begun() const;
    // Whether the copy has not taken its place yet: what lies at its path is what lay there when
    // the watch began.
    bool underWay() const;

    // Runs attempt(late) until it was in time, three times at most; a failure ends the attempts.
    template <typename Attempt> static void tryUntilInTime(Attempt &&attempt)
    {
        for (int tried = 1;; ++tried) {
            bool late = false;
            attempt(late);
            if (QTest::currentTestFailed() || !late)
                return;
            QVERIFY2(tried < 3, "every attempt acted after the copy was in place");
            qWarning("The copy was in place before the test could act; trying again");
        }
    }

private:
    struct Element
    {
        bool exists = false;
        struct stat status{};
    };
    static Element at(const QByteArray &path);

    int m_watch = -1;
    QByteArray m_copy;
    Element m_before;
};

} // namespace zaltor::test
