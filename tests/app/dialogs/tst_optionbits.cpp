/*
 * Tests the pure rules behind the compare and tagging windows. decode turns stored option bits
 * into a Choice that holds one field per control. options, filter and encode turn a Choice back
 * into bits, and forRun gives the choice that actually runs. Each data row lists the expected
 * control values in the order named in its column comment. The checks then confirm that bits
 * written back match or drop exactly what is expected. The date test parses locale text into a
 * DateTime and checks its stored form and that it survives a display and parse round trip.
 */
#include "app/dialogs/CompareOptionRules.h"
#include "app/dialogs/TaggingOptionRules.h"
#include "contract/Enumerations.h"
#include "engine/model/ModelEnumerations.h"
#include "tests/support/TestMain.h"

using namespace zaltor;
using Compare = CompareOptionRules;
using Tagging = TaggingOptionRules;

// The compare and tagging windows' option bits, read into their controls and written back.
class TestOptionBits : public QObject
{
    Q_OBJECT

private slots:
    void compareDecode_data()
    {
        QTest::addColumn<qint32>("options");
        QTest::addColumn<qint32>("filter");
        // recursive, recompare, update, tag, binary, binary size, filter on, filter button
        QTest::addColumn<QList<int>>("boxes");
        QTest::addColumn<qint32>("run");
        // The folder filter is 1 for source, 2 for target and 3 for both. It decodes to
        // folderFilter on and filterIndex one lower, so 3 becomes box 1 and index 2.
        QTest::newRow("none") << 0 << 0 << QList<int>{0, 0, 0, 0, 0, 0, 0, 0} << 0;
        QTest::newRow("recursive and tagged, source folders")
            << qint32(CompareRecursive | CompareTagFiles) << 1 << QList<int>{1, 0, 0, 1, 0, 0, 1, 0}
            << qint32(CompareRecursive | CompareTagFiles);
        QTest::newRow("recompare, folders on both")
            << qint32(CompareRecompare) << 3 << QList<int>{0, 1, 0, 0, 0, 0, 1, 2}
            << qint32(CompareRecompare);
        QTest::newRow("update, target folders")
            << qint32(CompareUpdate) << 2 << QList<int>{0, 0, 1, 0, 0, 0, 1, 1} << qint32(CompareUpdate);
        // With recompare and update both set, decode shows all three boxes and options() writes
        // all of them back. forRun then drops both, leaving only CompareRecursive.
        QTest::newRow("recompare and update: both dropped")
            << qint32(CompareRecompare | CompareUpdate | CompareRecursive) << 0
            << QList<int>{1, 1, 1, 0, 0, 0, 0, 0} << qint32(CompareRecursive);
        // The binary size box follows its own bit, so it decodes on with or without the binary
        // box, as the next row shows.
        QTest::newRow("binary with size")
            << qint32(CompareBinary | CompareBinaryIgnoreDate) << 0 << QList<int>{0, 0, 0, 0, 1, 1, 0, 0}
            << qint32(CompareBinary | CompareBinaryIgnoreDate);
        QTest::newRow("size without binary")
            << qint32(CompareBinaryIgnoreDate) << 0 << QList<int>{0, 0, 0, 0, 0, 1, 0, 0}
            << qint32(CompareBinaryIgnoreDate);
        // A filter of 7 is outside 1..3, so the filter box is off, the index is 0, and filter()
        // writes 0.
        QTest::newRow("a filter out of range is off") << 0 << 7 << QList<int>{0, 0, 0, 0, 0, 0, 0, 0} << 0;
    }
    void compareDecode()
    {
        QFETCH(qint32, options);
        QFETCH(qint32, filter);
        QFETCH(QList<int>, boxes);
        QFETCH(qint32, run);
        // Every row checks four things: the controls read from the bits, the options written back,
        // the filter clamped to 0 when out of range, and the bits left for a run.
        const Compare::Choice choice = Compare::decode(options, filter);
        const QList<int> read{choice.recursive, choice.recompare,  choice.update,       choice.tagFiles,
                              choice.binary,    choice.binarySize, choice.folderFilter, choice.filterIndex};
        QCOMPARE(read, boxes);
        QCOMPARE(Compare::options(choice), options);
        QCOMPARE(Compare::filter(choice), filter >= 1 && filter <= 3 ? filter : 0);
        QCOMPARE(Compare::options(Compare::forRun(choice)), run);
        // Each of recompare and update disables the other.
        QCOMPARE(Compare::updateEnabled(choice), !choice.recompare);
        QCOMPARE(Compare::recompareEnabled(choice), !choice.update);
    }

    void compareDefaults_data()
    {
        QTest::addColumn<qint32>("project");
        QTest::addColumn<qint32>("program");
        QTest::addColumn<qint32>("used");
        // A project value of 8 gives way to the program's default, while 9 and even 0 are kept as
        // the project's own.
        QTest::newRow("a new project's 8: the program's") << 8 << 9 << 9;
        QTest::newRow("the project's 9") << 9 << 1 << 9;
        QTest::newRow("the project's 0") << 0 << 9 << 0;
    }
    void compareDefaults()
    {
        QFETCH(qint32, project);
        QFETCH(qint32, program);
        QFETCH(qint32, used);
        QCOMPARE(Compare::defaultOptions(project, program), used);
    }

    void countAndSize()
    {
        // The count is followed by the formatted size in parentheses.
        QCOMPARE(Compare::countAndSize(12, QStringLiteral("1.5 KB")), QStringLiteral("12 (1.5 KB)"));
    }

    void taggingDecode_data()
    {
        QTest::addColumn<qint32>("options");
        // direction, recursive, undefined, identical, different, untag, date on, below, target
        // date, size on, size button
        QTest::addColumn<QList<int>>("controls");
        QTest::addColumn<qint32>("copyDirection");
        QTest::addColumn<qint32>("tagging");
        // A raw stored value is used here: it decodes to these controls and writes back whole for
        // the copy direction, but only 4 for tagging.
        QTest::newRow("1285") << 1285 << QList<int>{0, 1, 1, 0, 1, 0, 0, 0, 0, 0, -1} << 1285 << 4;
        // With no direction bit the direction reads as 0, and writing for the copy direction adds
        // TagSourceToTarget.
        QTest::newRow("no direction bits")
            << qint32(TagFilesIdentical) << QList<int>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, -1}
            << qint32(TagSourceToTarget | TagFilesIdentical) << 0;
        QTest::newRow("target to source")
            << qint32(TagTargetToSource | TagFilesDifferent) << QList<int>{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, -1}
            << qint32(TagTargetToSource | TagFilesDifferent) << 0;
        // Restore decodes to direction 2, next to 0 for source to target and 1 for target to
        // source.
        QTest::newRow("restore") << qint32(TagRestore | TagFilesDifferent)
                                 << QList<int>{2, 0, 0, 0, 1, 0, 0, 0, 0, 0, -1}
                                 << qint32(TagRestore | TagFilesDifferent) << 0;
        QTest::newRow("source date below")
            << qint32(TagSourceToTarget | TagUseSourceDate | TagDateBelow | TagFilesDifferent)
            << QList<int>{0, 0, 0, 0, 1, 0, 1, 1, 0, 0, -1}
            << qint32(TagSourceToTarget | TagUseSourceDate | TagDateBelow | TagFilesDifferent)
            << qint32(TagUseSourceDate | TagDateBelow);
        // When both date bits are set the target's date wins, so the written bits lose
        // TagUseSourceDate.
        QTest::newRow("both date bits: the target's")
            << qint32(TagSourceToTarget | TagUseSourceDate | TagUseTargetDate | TagFilesDifferent)
            << QList<int>{0, 0, 0, 0, 1, 0, 1, 0, 1, 0, -1}
            << qint32(TagSourceToTarget | TagUseTargetDate | TagFilesDifferent) << qint32(TagUseTargetDate);
        // The size button is 2 for equal and 1 for larger on target, and -1 in the rows that carry
        // no size bit.
        QTest::newRow("equal size") << qint32(TagSourceToTarget | TagSizeEqual | TagFilesUndefined)
                                    << QList<int>{0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 2}
                                    << qint32(TagSourceToTarget | TagSizeEqual | TagFilesUndefined)
                                    << qint32(TagSizeEqual);
        QTest::newRow("larger on target")
            << qint32(TagSourceToTarget | TagSizeLargerOnTarget | TagFilesUndefined)
            << QList<int>{0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1}
            << qint32(TagSourceToTarget | TagSizeLargerOnTarget | TagFilesUndefined)
            << qint32(TagSizeLargerOnTarget);
        // Untag is kept only for tagging; the copy direction drops TagUnTag and falls back to
        // TagSourceToTarget.
        QTest::newRow("untag, recursive")
            << qint32(TagUnTag | TagRecursive) << QList<int>{0, 1, 0, 0, 0, 1, 0, 0, 0, 0, -1}
            << qint32(TagSourceToTarget | TagRecursive) << qint32(TagUnTag | TagRecursive);
    }
    void taggingDecode()
    {
        QFETCH(qint32, options);
        QFETCH(QList<int>, controls);
        QFETCH(qint32, copyDirection);
        QFETCH(qint32, tagging);
        const Tagging::Choice choice = Tagging::decode(options);
        const QList<int> read{choice.direction,
                              choice.recursive,
                              choice.filesUndefined,
                              choice.filesIdentical,
                              choice.filesDifferent,
                              choice.untag,
                              choice.matchDate,
                              choice.dateBelow,
                              choice.useTargetDate,
                              choice.filterSize,
                              choice.size};
        QCOMPARE(read, controls);
        // CopyDirection writes the full set that runs the copy, while Tagging writes only the bits
        // that pick files to tag.
        QCOMPARE(Tagging::encode(choice, Tagging::CopyDirection), copyDirection);
        QCOMPARE(Tagging::encode(choice, Tagging::Tagging), tagging);
    }

    // The size filter switched on with no button chosen stores no size bit; switched off, the
    // chosen button stores none either.
    void sizeWithoutButton()
    {
        // Decoded without any size bit, so the size switch starts off and the size button reads
        // -1.
        Tagging::Choice choice = Tagging::decode(TagSourceToTarget | TagFilesDifferent);
        choice.filterSize = true;
        QCOMPARE(Tagging::encode(choice, Tagging::CopyDirection),
                 qint32(TagSourceToTarget | TagFilesDifferent));
        choice.size = Tagging::SizeLargerOnSource;
        // The tagging bits hold only the size once the button is chosen and the status bit belongs
        // to the copy direction.
        QCOMPARE(Tagging::encode(choice, Tagging::Tagging), qint32(TagSizeLargerOnSource));
        choice.filterSize = false;
        QCOMPARE(Tagging::encode(choice, Tagging::Tagging), 0);
        choice.filesDifferent = false;
        // With the single status box cleared, no file status is left, so hasStatus is false.
        QVERIFY(!Tagging::hasStatus(choice));
    }

    void dates_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        // The stored form does not pad hour, minute or second, as in "21:30:0". A date without a
        // time is stored as midnight, "0:0:0".
        QTest::newRow("US with time") << "en_US"
                                      << "12/14/2026 9:30 PM"
                                      << "2026/12/14 21:30:0";
        QTest::newRow("US without time") << "en_US"
                                         << "12/14/2026"
                                         << "2026/12/14 0:0:0";
        QTest::newRow("German") << "de_DE"
                                << "14.12.2026 21:30"
                                << "2026/12/14 21:30:0";
        QTest::newRow("no date") << "en_US"
                                 << "soon"
                                 << "";
        QTest::newRow("empty") << "en_US"
                               << ""
                               << "";
        // A day that does not exist, such as February 30, fails just like text that is no date at
        // all.
        QTest::newRow("no such day") << "en_US"
                                     << "2/30/2026"
                                     << "";
    }
    void dates()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        const Tagging rules{QLocale(locale)};
        // Every locale's format uses a four-digit year, so a displayed date parses back to the
        // same year.
        QVERIFY(rules.dateFormat().contains(QStringLiteral("yyyy")));
        const std::optional<DateTime> parsed = rules.parseDate(text);
        QCOMPARE(parsed.has_value(), !stored.isEmpty());
        if (!parsed)
            return;
        QCOMPARE(parsed->toStoredText(), stored);
        // Shown and read again, the date stays the same.
        QCOMPARE(rules.parseDate(rules.dateText(*parsed)), parsed);
    }
};

ZALTOR_TEST_MAIN(TestOptionBits)
#include "tst_optionbits.moc"
