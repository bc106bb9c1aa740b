#include "engine/storage/ClipBoardEx.h"
#include "tests/support/TestMain.h"

#include <QClipboard>
#include <QMimeData>

using namespace zaltor;

namespace {

const QMimeData *clipboardData()
{
    return QGuiApplication::clipboard()->mimeData();
}

} // namespace

class TestClipBoardEx : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QStringList>("paths");

        QTest::newRow("two paths") << QStringList{"/home/u/a.txt", "/home/u/dir"};
        QTest::newRow("a blank") << QStringList{"/home/u/my file.txt"};
        QTest::newRow("hash") << QStringList{"/home/u/#1.txt", "/home/u/a#b"};
        QTest::newRow("percent") << QStringList{"/home/u/100%.txt", "/home/u/%41"};
        QTest::newRow("question mark") << QStringList{"/home/u/why?.txt"};
        QTest::newRow("non-ASCII") << QStringList{"/home/u/Übersicht ñ 東京.txt"};
        // Far past the 1023 bytes a file list once held per name.
        QTest::newRow("2000 bytes") << QStringList{QStringLiteral("/home/") + QString(1994, u'x')};
        QTest::newRow("no path") << QStringList{};
    }

    void roundTrip()
    {
        QFETCH(QStringList, paths);

        ClipBoardEx clipboard;
        QVERIFY(clipboard.SetFiles(paths));
        QCOMPARE(clipboard.GetFiles(), paths);
    }

    void whatFileManagersRead()
    {
        ClipBoardEx clipboard;
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // An engine path joins names with "\".
        QVERIFY(
            clipboard.SetFiles({QStringLiteral("/home/u/data\\sub dir\\#a.txt"), QStringLiteral("/srv")}));

        const QMimeData *data = clipboardData();
        QCOMPARE(data->data(QStringLiteral("text/uri-list")),
                 QByteArray("file:///home/u/data/sub%20dir/%23a.txt\r\nfile:///srv\r\n"));
        QCOMPARE(data->data(QStringLiteral("x-special/gnome-copied-files")),
                 QByteArray("copy\nfile:///home/u/data/sub%20dir/%23a.txt\nfile:///srv"));
        QCOMPARE(data->text(), QStringLiteral("/home/u/data/sub dir/#a.txt\n/srv"));
        QCOMPARE(data->urls(),
                 QList<QUrl>({QUrl::fromLocalFile(QStringLiteral("/home/u/data/sub dir/#a.txt")),
                              QUrl::fromLocalFile(QStringLiteral("/srv"))}));
    }

    void ftpLocationsAsUrls_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QString>("text");

        QTest::newRow("file") << "ftp://example.org/pub\\a b.txt"
                              << QByteArray("ftp://example.org/pub/a%20b.txt")
                              << "ftp://example.org/pub/a b.txt";
        QTest::newRow("port and hash")
            << "ftp://example.org:2121/pub\\#1?.txt" << QByteArray("ftp://example.org:2121/pub/%231%3F.txt")
            << "ftp://example.org:2121/pub/#1?.txt";
        QTest::newRow("server only") << "ftp://example.org" << QByteArray("ftp://example.org")
                                     << "ftp://example.org";
        // Every program can read the clipboard: a password never goes there.
        QTest::newRow("credentials") << "ftp://user:secret@example.org/pub"
                                     << QByteArray("ftp://example.org/pub") << "ftp://example.org/pub";
    }

    void ftpLocationsAsUrls()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, url);
        QFETCH(QString, text);

        ClipBoardEx clipboard;
        QVERIFY(clipboard.SetFiles({path}));
        QCOMPARE(clipboardData()->data(QStringLiteral("text/uri-list")), url + "\r\n");
        QCOMPARE(clipboardData()->text(), text);
        // Only local files come back.
        QCOMPARE(clipboard.GetFiles(), QStringList());
    }

    void readsGnomeListToo()
    {
        auto *data = new QMimeData;
        data->setData(QStringLiteral("x-special/gnome-copied-files"),
                      "cut\nfile:///home/u/a%20b.txt\nhttp://example.org/x\nfile:///home/u/c");
        QGuiApplication::clipboard()->setMimeData(data);
        QCOMPARE(ClipBoardEx().GetFiles(), QStringList({"/home/u/a b.txt", "/home/u/c"}));
    }

    void uriListCommentsAndBlankLines()
    {
        auto *data = new QMimeData;
        data->setData(QStringLiteral("text/uri-list"), "# from a test\r\nfile:///a\r\n\r\nfile:///b%25\r\n");
        QGuiApplication::clipboard()->setMimeData(data);
        QCOMPARE(ClipBoardEx().GetFiles(), QStringList({"/a", "/b%"}));
    }

    void noListIsEmpty()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("/home/u/a.txt"));
        QCOMPARE(ClipBoardEx().GetFiles(), QStringList());
        QGuiApplication::clipboard()->clear();
        QCOMPARE(ClipBoardEx().GetFiles(), QStringList());
    }
};

ZALTOR_TEST_MAIN(TestClipBoardEx)

#include "tst_clipboardex.moc"
