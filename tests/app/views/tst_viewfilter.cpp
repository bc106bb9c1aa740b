/*
 * Checks, row by row, whether ViewFilter hides an entry. A row pairs an existence filter and a
 * copy filter with the entry's presence and copy direction. The filter values follow the row
 * names: 1, 2 and 3 are source only, target only and both; 5 and 6 are source and target; 1, 2, 3,
 * 4 and 8 for copy are to target, to source, sync, equal and binary. The folder table puts a
 * cFolder through hidesFolder, where FilterFolders and IgnoreHide decide whether filters and the
 * ignored flag count.
 */
#include "app/views/ViewFilter.h"
#include "contract/Enumerations.h"
#include "engine/model/cFolder.h"
#include "tests/support/TestMain.h"

using namespace zaltor;

class TestViewFilter : public QObject
{
    Q_OBJECT

private slots:
    // The filters as the menus and buttons set them, over every side and direction that decides.
    void isFiltered_data()
    {
        QTest::addColumn<int>("existFilter");
        QTest::addColumn<int>("copyFilter");
        QTest::addColumn<int>("exists");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("filtered");
        const int source = StateSource;
        const int target = StateTarget;
        const int both = StateBoth;
        // With both filters at 0 nothing is filtered, whatever the presence or direction.
        QTest::newRow("no filter") << 0 << 0 << source << 2 << false;
        // Existence: only-filters want exactly their side, the "plus" ones any side they name.
        QTest::newRow("source only, on source") << 1 << 0 << source << 0 << false;
        // An only-filter rejects StateBoth, so a file on both sides is hidden under "source only".
        QTest::newRow("source only, on both") << 1 << 0 << both << 0 << true;
        QTest::newRow("target only, on target") << 2 << 0 << target << 0 << false;
        QTest::newRow("target only, on source") << 2 << 0 << source << 0 << true;
        QTest::newRow("both, on both") << 3 << 0 << both << 0 << false;
        QTest::newRow("both, on source") << 3 << 0 << source << 0 << true;
        QTest::newRow("source, on source") << 5 << 0 << source << 0 << false;
        // Filter 5 takes source and both, so only a target-only entry fails it.
        QTest::newRow("source, on both") << 5 << 0 << both << 0 << false;
        QTest::newRow("source, on target") << 5 << 0 << target << 0 << true;
        QTest::newRow("target, on both") << 6 << 0 << both << 0 << false;
        QTest::newRow("target, on source") << 6 << 0 << source << 0 << true;
        // While an existence filter is set, the copy filter has no effect.
        QTest::newRow("source and to target, direction 2") << 5 << 1 << both << 2 << false;
        // Copy filter 4 with direction 1 would be filtered (row "equal, 1"). The next row shows
        // the existence filter still rejects on its own.
        QTest::newRow("target only and equal, direction 1") << 2 << 4 << target << 1 << false;
        QTest::newRow("target only and equal, failing") << 2 << 4 << source << 0 << true;
        // Copy direction.
        QTest::newRow("to target, 1") << 0 << 1 << both << 1 << false;
        QTest::newRow("to target, 2") << 0 << 1 << both << 2 << true;
        // Direction 3 passes both the to-target and to-source filters and fails equal, as the rows
        // around it show.
        QTest::newRow("to target, folder 3") << 0 << 1 << both << 3 << false;
        QTest::newRow("to source, 2") << 0 << 2 << both << 2 << false;
        QTest::newRow("to source, 0") << 0 << 2 << both << 0 << true;
        QTest::newRow("sync, 1") << 0 << 3 << both << 1 << false;
        QTest::newRow("sync, 2") << 0 << 3 << both << 2 << false;
        QTest::newRow("sync, 4") << 0 << 3 << both << 4 << true;
        QTest::newRow("equal, 0") << 0 << 4 << both << 0 << false;
        QTest::newRow("equal, 4") << 0 << 4 << both << 4 << false;
        QTest::newRow("equal, 1") << 0 << 4 << both << 1 << true;
        QTest::newRow("equal, folder 3") << 0 << 4 << both << 3 << true;
        QTest::newRow("binary, 4") << 0 << 8 << both << 4 << false;
        QTest::newRow("binary, 0") << 0 << 8 << both << 0 << true;
        // Binary passes only direction 4, whatever the presence: here a source-only entry with
        // direction 1 fails.
        QTest::newRow("binary, 1") << 0 << 8 << source << 1 << true;
    }
    void isFiltered()
    {
        QFETCH(int, existFilter);
        QFETCH(int, copyFilter);
        QFETCH(int, exists);
        QFETCH(int, direction);
        QFETCH(bool, filtered);
        // The static overload and an instance with the same two fields must give the same answer
        // for every row.
        QCOMPARE(ViewFilter::IsFiltered(existFilter, copyFilter, exists, direction), filtered);
        ViewFilter filter;
        filter.ExistFilter = existFilter;
        filter.CopyFilter = copyFilter;
        QCOMPARE(filter.IsFiltered(exists, direction), filtered);
    }

    // A folder meets the filters only while folders are filtered, its State standing for the
    // direction; the ignore setting hides an ignored one either way.
    void folders_data()
    {
        QTest::addColumn<bool>("filterFolders");
        QTest::addColumn<bool>("ignoreHide");
        QTest::addColumn<bool>("ignored");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("filters off") << false << false << false << false;
        QTest::newRow("filters on") << true << false << false << true;
        QTest::newRow("ignored, shown") << false << false << true << false;
        QTest::newRow("ignored, hidden") << false << true << true << true;
        QTest::newRow("not ignored, ignore setting") << false << true << false << false;
    }
    void folders()
    {
        QFETCH(bool, filterFolders);
        QFETCH(bool, ignoreHide);
        QFETCH(bool, ignored);
        QFETCH(bool, hidden);
        cFolder folder;
        if (ignored)
            folder.setIgnored(true);
        folder.Exists = StateBoth;
        // Under the to-target copy filter, direction 2 fails (row "to target, 2"). So the folder
        // is hidden by filtering only when FilterFolders brings the copy filter in.
        folder.State = 2;
        ViewFilter filter;
        filter.CopyFilter = SyncFilterToTarget; // nothing to the target below the folder
        filter.FilterFolders = filterFolders;
        filter.IgnoreHide = ignoreHide;
        // IgnoreHide hides only a folder that is ignored. With both settings off, an ignored
        // folder stays shown.
        QCOMPARE(filter.hidesFolder(folder), hidden);
    }
};

ZALTOR_TEST_MAIN(TestViewFilter)
#include "tst_viewfilter.moc"
