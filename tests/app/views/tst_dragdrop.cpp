#include "app/views/cDragDrop.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QMimeData>
#include <QUrl>

using namespace zaltor;
using zaltor::test::TreeFixture;

class TestDragDrop : public QObject
{
    Q_OBJECT

private slots:
    // What data dragged from another program names as a location.
    void locationFolderFromData_data()
    {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folder");
        QTest::newRow("folder") << QStringList{"a/b"} << ""
                                << "a/b";
        QTest::newRow("file") << QStringList{"a/b/file.txt"} << ""
                              << "a/b";
        QTest::newRow("first decides") << QStringList{"a/b/file.txt", "c"} << ""
                                       << "a/b";
        QTest::newRow("missing") << QStringList{"gone"} << ""
                                 << "";
        QTest::newRow("remote first") << QStringList{"ftp://example.org/pub", "c"} << ""
                                      << "c";
        QTest::newRow("text only") << QStringList() << "a/b"
                                   << "";
    }
    void locationFolderFromData()
    {
        QFETCH(QStringList, urls);
        QFETCH(QString, text);
        QFETCH(QString, folder);
        TreeFixture dir;
        QVERIFY(dir.createFile(QStringLiteral("a/b/file.txt"), "x"));
        QVERIFY(dir.createDir(QStringLiteral("c")));
        QMimeData data;
        QList<QUrl> list;
        for (const QString &url : std::as_const(urls))
            list.append(url.contains(QStringLiteral("://")) ? QUrl(url)
                                                            : QUrl::fromLocalFile(dir.absolute(url)));
        if (!list.isEmpty())
            data.setUrls(list);
        if (!text.isEmpty())
            data.setText(dir.absolute(text));
        cDragDrop dragDrop;
        QCOMPARE(dragDrop.GetLocationFolderFromData(&data),
                 folder.isEmpty() ? QString() : dir.absolute(folder));
        QCOMPARE(dragDrop.GetLocationFolderFromData(nullptr), QString());
    }
};

ZALTOR_TEST_MAIN(TestDragDrop)
#include "tst_dragdrop.moc"
