#include "app/views/FileListModel.h"
#include "app/views/ListRoles.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace zaltor;

namespace {

DateTime day(int number)
{
    return number ? DateTime::fromParts(2024, 6, number, 12) : DateTime();
}

// A model under the tester with rows made from a short description, below the shown folder
// "?r1000\s".
struct Rows
{
    Rows(qint32 sortKey = 0, qint32 sortOrder = 0) { model.clear(shown, sortKey, sortOrder); }

    ListRow *folder(const QString &path, int sourceDay = 0, int targetDay = 0)
    {
        auto node = std::make_shared<cFolder>();
        node->Name = path.mid(path.lastIndexOf(u'\\') + 1);
        node->SourceDate = day(sourceDay);
        node->TargetDate = day(targetDay);
        auto row = std::make_unique<ListRow>();
        row->folder = node;
        row->key = shown + u'\\' + path;
        return model.add(std::move(row));
    }
    ListRow *file(const QString &path, qint64 sourceSize = 0, qint64 targetSize = 0, int sourceDay = 0,
                  int targetDay = 0)
    {
        auto node = std::make_shared<cFile>();
        node->Name = path.mid(path.lastIndexOf(u'\\') + 1);
        node->SourceSize = sourceSize;
        node->TargetSize = targetSize;
        node->SourceDate = day(sourceDay);
        node->TargetDate = day(targetDay);
        auto row = std::make_unique<ListRow>();
        row->file = node;
        row->key = shown + u'\\' + path;
        return model.add(std::move(row));
    }
    // The names as the view shows them.
    QStringList names() const
    {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names.append(model.index(row, 0).data().toString());
        return names;
    }
    // The four files and two folders of the order table, in this order.
    void sample()
    {
        folder(QStringLiteral("alpha"), 1, 0);
        folder(QStringLiteral("Beta"), 2, 1);
        file(QStringLiteral("b.txt"), 10, -1, 3, 0);
        file(QStringLiteral("A.doc"), 10, 5, 1, 2);
        file(QStringLiteral("c.TXT"), -1, 7, 0, 2);
        file(QStringLiteral("d"), 2, 5, 2, 1);
    }

    const QString shown = QStringLiteral("?r1000\\s");
    FileListModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

} // namespace

class TestFileListModel : public QObject
{
    Q_OBJECT

private slots:
    // Every column both ways: folders first, each by its own value, a row added later before the
    // rows of an equal value, absent sizes first.
    void order_data()
    {
        QTest::addColumn<int>("sortKey");
        QTest::addColumn<int>("sortOrder");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("name") << 0 << 0 << QStringList{"alpha", "Beta", "A.doc", "b.txt", "c.TXT", "d"};
        QTest::newRow("name down") << 0 << 1 << QStringList{"Beta", "alpha", "d", "c.TXT", "b.txt", "A.doc"};
        QTest::newRow("source size") << 1 << 0
                                     << QStringList{"alpha", "Beta", "c.TXT", "d", "A.doc", "b.txt"};
        QTest::newRow("source size down")
            << 1 << 1 << QStringList{"Beta", "alpha", "A.doc", "b.txt", "d", "c.TXT"};
        QTest::newRow("source date") << 2 << 0
                                     << QStringList{"alpha", "Beta", "c.TXT", "A.doc", "d", "b.txt"};
        QTest::newRow("source date down")
            << 2 << 1 << QStringList{"Beta", "alpha", "b.txt", "d", "A.doc", "c.TXT"};
        QTest::newRow("target date") << 3 << 0
                                     << QStringList{"alpha", "Beta", "b.txt", "d", "c.TXT", "A.doc"};
        QTest::newRow("target date down")
            << 3 << 1 << QStringList{"Beta", "alpha", "c.TXT", "A.doc", "d", "b.txt"};
        QTest::newRow("target size") << 4 << 0
                                     << QStringList{"alpha", "Beta", "b.txt", "d", "A.doc", "c.TXT"};
        QTest::newRow("target size down")
            << 4 << 1 << QStringList{"Beta", "alpha", "c.TXT", "d", "A.doc", "b.txt"};
        QTest::newRow("path") << 5 << 0 << QStringList{"alpha", "Beta", "A.doc", "b.txt", "c.TXT", "d"};
        QTest::newRow("path down") << 5 << 1 << QStringList{"Beta", "alpha", "d", "c.TXT", "b.txt", "A.doc"};
        QTest::newRow("extension") << 6 << 0 << QStringList{"alpha", "Beta", "d", "A.doc", "c.TXT", "b.txt"};
        QTest::newRow("extension down")
            << 6 << 1 << QStringList{"Beta", "alpha", "c.TXT", "b.txt", "A.doc", "d"};
    }
    void order()
    {
        QFETCH(int, sortKey);
        QFETCH(int, sortOrder);
        QFETCH(QStringList, names);
        Rows rows(sortKey, sortOrder);
        rows.sample();
        rows.model.flush();
        QCOMPARE(rows.names(), names);
        // Sorted anew, the same; and one at a time, each flushed, the same too.
        rows.model.resort(sortKey, sortOrder);
        QCOMPARE(rows.names(), names);
        Rows single(sortKey, sortOrder);
        single.folder(QStringLiteral("alpha"), 1, 0);
        single.model.flush();
        single.folder(QStringLiteral("Beta"), 2, 1);
        single.model.flush();
        single.file(QStringLiteral("b.txt"), 10, -1, 3, 0);
        single.model.flush();
        single.file(QStringLiteral("A.doc"), 10, 5, 1, 2);
        single.model.flush();
        single.file(QStringLiteral("c.TXT"), -1, 7, 0, 2);
        single.model.flush();
        single.file(QStringLiteral("d"), 2, 5, 2, 1);
        single.model.flush();
        QCOMPARE(single.names(), names);
    }

    // A re-sort keeps rows of equal values in the order they stood in; a row added afterwards goes
    // before its equals.
    void resortKeepsEqualRows()
    {
        Rows rows(0, 0);
        rows.sample();
        rows.model.flush();
        QCOMPARE(rows.names(), (QStringList{"alpha", "Beta", "A.doc", "b.txt", "c.TXT", "d"}));
        rows.model.resort(3, 0);
        // A fill in this order would give c.TXT before A.doc.
        QCOMPARE(rows.names(), (QStringList{"alpha", "Beta", "b.txt", "d", "A.doc", "c.TXT"}));
        rows.file(QStringLiteral("e.txt"), 0, 0, 0, 2);
        rows.model.flush();
        QCOMPARE(rows.names(), (QStringList{"alpha", "Beta", "b.txt", "d", "e.txt", "A.doc", "c.TXT"}));
        QCOMPARE(rows.model.order().sortKey(), 3);
    }

    // Tree order: the shown folder's files, then each folder with its files and folders below
    // it, name by name ("a b" after everything below "a", though " " sorts before "\"); a file
    // whose folder has no row among the shown folder's own files, by its path.
    void treeOrder()
    {
        Rows rows(-1, 0);
        rows.folder(QStringLiteral("a b"));
        rows.folder(QStringLiteral("a"));
        rows.file(QStringLiteral("top.txt"));
        rows.file(QStringLiteral("zz\\o.txt")); // "zz" is filtered: no row
        rows.model.flush();
        rows.folder(QStringLiteral("a\\x"));
        rows.file(QStringLiteral("a\\f.txt"));
        rows.file(QStringLiteral("a\\x\\h.txt"));
        rows.file(QStringLiteral("a b\\g.txt"));
        rows.file(QStringLiteral("A.txt"));
        rows.model.flush();
        QCOMPARE(rows.names(),
                 (QStringList{"A.txt", "top.txt", "o.txt", "a", "f.txt", "x", "h.txt", "a b", "g.txt"}));
        // From tree order to a column and back.
        rows.model.resort(0, 0);
        QCOMPARE(rows.names().first(3), (QStringList{"a", "a b", "x"}));
        rows.model.resort(-1, 0);
        QCOMPARE(rows.names(),
                 (QStringList{"A.txt", "top.txt", "o.txt", "a", "f.txt", "x", "h.txt", "a b", "g.txt"}));
    }

    // Rows come and go at once for find, and in the view with the next flush, each run with one
    // step; in between, the view shows what it showed.
    void runs()
    {
        Rows rows(0, 0);
        for (int i = 0; i < 10; ++i)
            rows.file(QStringLiteral("f%1").arg(i));
        QCOMPARE(rows.model.rowCount(), 0);
        QCOMPARE(rows.model.fileCount(), 10);
        QSignalSpy inserted(&rows.model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&rows.model, &QAbstractItemModel::rowsRemoved);
        rows.model.flush();
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(rows.model.rowCount(), 10);

        for (const int i : {1, 2, 3, 7})
            QVERIFY(rows.model.remove(QStringLiteral("?r1000\\s\\f%1").arg(i)));
        QVERIFY(!rows.model.remove(QStringLiteral("?r1000\\s\\f1")));
        QVERIFY(!rows.model.find(QStringLiteral("?r1000\\s\\f1")));
        QCOMPARE(rows.model.fileCount(), 6);
        rows.file(QStringLiteral("f1")); // back, as another row
        rows.file(QStringLiteral("f55"));
        rows.file(QStringLiteral("f56"));
        rows.file(QStringLiteral("g"));
        QCOMPARE(rows.model.rowCount(), 10);
        inserted.clear();
        rows.model.flush();
        QCOMPARE(rows.names(), (QStringList{"f0", "f1", "f4", "f5", "f55", "f56", "f6", "f8", "f9", "g"}));
        // f1 | f2 f3 | f55 f56 | f7 | g: two runs out, three in.
        QCOMPARE(removed.size(), 2);
        QCOMPARE(inserted.size(), 3);
        QCOMPARE(rows.model.rowOf(*rows.model.find(QStringLiteral("?r1000\\s\\f55"))), 4);
    }

    // Single changes reach the view through the event loop, all in one pass.
    void postedFlush()
    {
        Rows rows(0, 0);
        rows.file(QStringLiteral("a"));
        rows.file(QStringLiteral("b"));
        QCOMPARE(rows.model.rowCount(), 0);
        QTRY_COMPARE(rows.model.rowCount(), 2);
        rows.model.remove(QStringLiteral("?r1000\\s\\a"));
        QTRY_COMPARE(rows.names(), QStringList{"b"});
    }

    // The row's own values: check box, picture, overlay, dimming, key and path; the check box and
    // the overlay can be written.
    void roles()
    {
        Rows rows(0, 0);
        ListRow *row = rows.folder(QStringLiteral("docs"));
        row->image = 5;
        row->overlay = 23;
        row->checked = true;
        row->dimmed = true;
        rows.model.flush();
        const QModelIndex index = rows.model.index(0, 0);
        QCOMPARE(index.data(ListRoles::Key).toString(), QStringLiteral("?r1000\\s\\docs"));
        // The path below the root as a person reads it.
        QCOMPARE(rows.model.index(0, FileListModel::ColumnPath).data().toString(), QStringLiteral("s/docs"));
        QCOMPARE(index.data(ListRoles::Image).toInt(), 5);
        QCOMPARE(index.data(ListRoles::Overlay).toInt(), 23);
        QCOMPARE(index.data(ListRoles::Dimmed).toBool(), true);
        QCOMPARE(index.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(rows.model.setData(index, Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!row->checked);
        QVERIFY(rows.model.setData(index, 0, ListRoles::Overlay));
        QCOMPARE(row->overlay, 0);
        QCOMPARE(rows.model.match(index, ListRoles::Key, QStringLiteral("?r1000\\s\\docs")),
                 QModelIndexList{index});
        QVERIFY(rows.model.match(index, ListRoles::Key, QStringLiteral("?r1000\\s\\Docs")).isEmpty());
        QCOMPARE(rows.model.headerData(1, Qt::Horizontal, ListRoles::Key).toString(),
                 QStringLiteral("ssize"));
    }
};

ZALTOR_TEST_MAIN(TestFileListModel)
#include "tst_filelistmodel.moc"
