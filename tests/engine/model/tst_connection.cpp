/*
 * Checks the cConnection wrapper three ways. First, against CallLog, a fake iPC whose recorded
 * call lines and handed-back objects show that each member passes its arguments and its answer
 * straight through. Second, against the real file-system plugin from ModelEngine, to see that
 * listings, changes on disk and raised errors come through. Third, with no Plugin set, where each
 * member must throw Error 91. CallLog keeps its answers in shared fields, so the tests compare
 * returned pointers by identity, and it appends one line per noted call to calls, which the first
 * test matches in order at the end.
 */
#include "tests/support/ModelEngine.h"

#include "contract/cFileStream.h"
#include "engine/model/cConnection.h"
#include "tests/support/TestMain.h"

#include <functional>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// A connection that notes every call with its arguments and answers with objects of its own, so
// a test sees that the wrapper hands both on untouched.
class CallLog : public iPC
{
public:
    // One text line per noted call, in call order, made from the call name and its arguments
    // joined by spaces.
    QStringList calls;
    // Each is made once and returned by every call of its kind, so a test can compare the
    // wrapper's answer with these fields by pointer.
    cpFilesPtr files = std::make_shared<cpFiles>();
    cpFoldersPtr folders = std::make_shared<cpFolders>();
    cpFilePtr file = std::make_shared<cpFile>();
    cpFolderPtr folder = std::make_shared<cpFolder>();
    // Set both by setPluginInterface and by Init, so a test sees which interface last reached the
    // plugin.
    cPluginInterface *host = nullptr;
    // Address of the last non-null object a call received, which shows that a reference or buffer
    // arrived as the very object the test passed.
    const void *lastObject = nullptr;

    QString Location() const override { return QStringLiteral("loc"); }
    QString LocationName() const override { return QStringLiteral("name"); }
    cPluginProperties &Properties() override { return m_properties; }
    qint32 Settings() const override { return 397; }
    bool Connected() const override { return true; }
    cPluginInterface *PluginInterface() const override { return host; }
    void setPluginInterface(cPluginInterface *pluginInterface) override { host = pluginInterface; }
    void Init(cPluginInterface *pluginInterface, const QString &id, const QString &location) override
    {
        host = pluginInterface;
        // Id and location are joined with spaces, e.g. Init(…, "s1000", "/data") logs "Init s1000
        // /data".
        note(QStringLiteral("Init ") + id + u' ' + location);
    }
    bool Connect(qint32 create) override { return note(QStringLiteral("Connect %1").arg(create)); }
    void Disconnect() override { note(QStringLiteral("Disconnect")); }
    cpFilesPtr GetFiles(const QString &path) override
    {
        note(QStringLiteral("GetFiles ") + path);
        return files;
    }
    cpFilePtr GetFile(const QString &path) override
    {
        note(QStringLiteral("GetFile ") + path);
        return file;
    }
    cpFoldersPtr GetFolders(const QString &path) override
    {
        note(QStringLiteral("GetFolders ") + path);
        return folders;
    }
    cpFolderPtr GetFolder(const QString &path) override
    {
        note(QStringLiteral("GetFolder ") + path);
        return folder;
    }
    bool DeleteFile(cpFile &record, qint32 options) override
    {
        return note(QStringLiteral("DeleteFile %1").arg(options), &record);
    }
    bool DeleteFolder(cpFolder &record, qint32 options) override
    {
        return note(QStringLiteral("DeleteFolder %1").arg(options), &record);
    }
    cpFilePtr RenameFile(cpFile &record, const QString &newName) override
    {
        note(QStringLiteral("RenameFile ") + newName, &record);
        return file;
    }
    cpFolderPtr RenameFolder(cpFolder &record, const QString &newName) override
    {
        note(QStringLiteral("RenameFolder ") + newName, &record);
        return folder;
    }
    bool OpenFile(cFileStream &stream) override { return note(QStringLiteral("OpenFile"), &stream); }
    bool WriteFile(cFileStream &stream, const char *buffer) override
    {
        // The buffer is read as Latin-1 text, so writing "abc" logs "WriteFile abc".
        return note(QStringLiteral("WriteFile ") + QString::fromLatin1(buffer), &stream);
    }
    // Notes the buffer, not the stream, so lastObject shows whether the caller's buffer pointer
    // reached the plugin.
    bool ReadFile(cFileStream &, char *buffer) override { return note(QStringLiteral("ReadFile"), buffer); }
    bool SeekFile(cFileStream &stream, qint64 position) override
    {
        return note(QStringLiteral("SeekFile %1").arg(position), &stream);
    }
    bool CloseFile(cFileStream &stream) override { return note(QStringLiteral("CloseFile"), &stream); }
    cpFolderPtr CreateFolder(const QString &path) override
    {
        note(QStringLiteral("CreateFolder ") + path);
        return folder;
    }
    void ClearFolderCache(const QString &, bool) override { note(QStringLiteral("ClearFolderCache")); }
    QVariant ExecuteCommand(const cCommand *command, const QVariant &folderList, const QVariant &fileList,
                            const QVariant &options) override
    {
        // Each QVariant is turned to text, and empty ones give empty strings, so a call made with
        // only a command logs the name followed by three spaces.
        note(QStringLiteral("ExecuteCommand ") + folderList.toString() + u' ' + fileList.toString() + u' ' +
                 options.toString(),
             command);
        return QStringLiteral("done");
    }

private:
    // Answers true, for the calls that answer a Boolean.
    bool note(const QString &call, const void *object = nullptr)
    {
        calls.append(call);
        // A null object leaves lastObject as it was, so calls without an object, or ExecuteCommand
        // with a null command, don't clear it.
        if (object)
            lastObject = object;
        return true;
    }

    // Properties() hands out this member by reference, so changes made through it stay on the log.
    cPluginProperties m_properties;
};

} // namespace

// Each private slot is one Qt Test case: a fake plugin, the file-system plugin, and no plugin at
// all.
class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    // Every member reaches the connection with its arguments, and its answer comes back as it was.
    void forwardsEveryCall()
    {
        const auto log = std::make_shared<CallLog>();
        cConnection connection;
        // The wrapper shares ownership of the log, and the test keeps its own pointer to read the
        // recorded calls afterwards.
        connection.Plugin = log;
        cPluginInterface host;
        cpFile record;
        cpFolder folderRecord;
        cFileStream stream;
        cCommand command;

        QCOMPARE(connection.Location(), QStringLiteral("loc"));
        QCOMPARE(connection.LocationName(), QStringLiteral("name"));
        QCOMPARE(connection.Settings(), 397);
        QVERIFY(connection.Connected());
        connection.setPluginInterface(&host);
        QCOMPARE(log->host, &host);
        QCOMPARE(connection.PluginInterface(), &host);
        // Init passes null after setPluginInterface set &host, so host turning back to null proves
        // that Init's interface arrived as well.
        connection.Init(nullptr, QStringLiteral("s1000"), QStringLiteral("/data"));
        QCOMPARE(log->host, nullptr);
        // With no argument the wrapper's default reaches the plugin as -1, and BoolTrue arrives as
        // 1, as the expected list shows.
        QVERIFY(connection.Connect());
        QVERIFY(connection.Connect(BoolTrue));
        connection.Disconnect();
        QCOMPARE(connection.GetFiles(QStringLiteral("/data\\a")), log->files);
        QCOMPARE(connection.GetFile(QStringLiteral("/data\\a.txt")), log->file);
        QCOMPARE(connection.GetFolders(QStringLiteral("/data\\b")), log->folders);
        QCOMPARE(connection.GetFolder(QStringLiteral("/data\\b")), log->folder);
        // DeleteToBin and DeleteOnlyEmpty appear as 1 and 2 in the expected list, which checks
        // that the options pass unchanged.
        QVERIFY(connection.DeleteFile(record, DeleteToBin));
        QCOMPARE(log->lastObject, &record);
        QVERIFY(connection.DeleteFolder(folderRecord, DeleteOnlyEmpty));
        QCOMPARE(log->lastObject, &folderRecord);
        QCOMPARE(connection.RenameFile(record, QStringLiteral("c.txt")), log->file);
        QCOMPARE(log->lastObject, &record);
        QCOMPARE(connection.RenameFolder(folderRecord, QStringLiteral("d")), log->folder);
        QCOMPARE(log->lastObject, &folderRecord);
        QVERIFY(connection.OpenFile(stream));
        QCOMPARE(log->lastObject, &stream);
        QVERIFY(connection.WriteFile(stream, "abc"));
        char buffer[4] = {};
        QVERIFY(connection.ReadFile(stream, buffer));
        QCOMPARE(log->lastObject, buffer);
        // Five billion does not fit in 32 bits, so the logged "SeekFile 5000000000" shows the
        // position stays 64-bit through the wrapper.
        QVERIFY(connection.SeekFile(stream, 5000000000));
        QVERIFY(connection.CloseFile(stream));
        QCOMPARE(connection.CreateFolder(QStringLiteral("/data\\e")), log->folder);
        QCOMPARE(connection.ExecuteCommand(&command, QStringLiteral("F"), QStringLiteral("f"),
                                           QStringLiteral("o")),
                 QVariant(QStringLiteral("done")));
        QCOMPARE(log->lastObject, &command);
        // Only the command is given, so the other three arguments take the wrapper's defaults,
        // whose empty text leaves the trailing spaces in the last expected line.
        QCOMPARE(connection.ExecuteCommand(nullptr).toString(), QStringLiteral("done"));

        // Getters such as Location and Settings don't note, so only the calls that go through note
        // appear, in the order made above.
        const QStringList expected = {"Init s1000 /data",
                                      "Connect -1",
                                      "Connect 1",
                                      "Disconnect",
                                      "GetFiles /data\\a",
                                      "GetFile /data\\a.txt",
                                      "GetFolders /data\\b",
                                      "GetFolder /data\\b",
                                      "DeleteFile 1",
                                      "DeleteFolder 2",
                                      "RenameFile c.txt",
                                      "RenameFolder d",
                                      "OpenFile",
                                      "WriteFile abc",
                                      "ReadFile",
                                      "SeekFile 5000000000",
                                      "CloseFile",
                                      "CreateFolder /data\\e",
                                      "ExecuteCommand F f o",
                                      "ExecuteCommand   "};
        QCOMPARE(log->calls, expected);
    }

    // The wrapper drives the real file-system connection; its errors reach the caller as raised.
    void drivesTheFileSystemPlugin()
    {
        // engine.loaded must hold before the engine's front is asked for a plugin.
        ModelEngine engine;
        QVERIFY(engine.loaded);
        TestSide &side = engine.source;
        QVERIFY(side.createFile(QStringLiteral("a.txt"), "abc"));
        QVERIFY(side.createDir(QStringLiteral("docs")));
        cConnection connection;
        // Location() afterwards reports the side's folder, which the later paths are built on.
        connection.Plugin =
            engine.front.GetNewPlugin(QString(), side.path(), QStringLiteral("s9999"), QString());
        // The descriptor slot is the caller's; the connection keeps its own.
        connection.Properties = std::make_shared<cPluginProperties>();
        connection.Properties->Compatible = QStringLiteral("FTP");
        QCOMPARE(connection.Plugin->Properties().Compatible, QStringLiteral("FSO"));
        QCOMPARE(connection.Location(), side.path());
        // Paths below the location are joined with a backslash, as with "/data\\a" in the first
        // test.
        const QString base = connection.Location() + u'\\';

        // Before Connect the plugin itself raises Error -1, and the wrapper lets it reach the
        // caller with its number and text.
        try {
            connection.GetFiles(connection.Location());
            QFAIL("listing without a connection succeeded");
        } catch (const Error &error) {
            QCOMPARE(error.number(), -1);
            QCOMPARE(error.description(), QStringLiteral("Plugin usage without connection"));
        }

        QVERIFY(connection.Connect());
        QVERIFY(connection.Connected());
        const cpFilesPtr files = connection.GetFiles(connection.Location());
        QVERIFY(files);
        // Files and folders are listed apart: the file listing holds only a.txt and the folder
        // listing only docs.
        QCOMPARE(files->keys(), QStringList({"a.txt"}));
        QCOMPARE(connection.GetFolders(connection.Location())->keys(), QStringList({"docs"}));
        // Size 3 matches the three bytes "abc" written above.
        QCOMPARE(connection.GetFile(base + QStringLiteral("a.txt"))->Size, 3);

        const cpFolderPtr made = connection.CreateFolder(base + QStringLiteral("new"));
        QVERIFY(made && !made->Deleted);
        QVERIFY(side.exists(QStringLiteral("new")));
        // a.txt is the only listed file, reached as item(1); the rename answers a new record and
        // leaves the content on disk under b.txt.
        const cpFilePtr renamed = connection.RenameFile(*files->item(1), QStringLiteral("b.txt"));
        QVERIFY(renamed);
        QCOMPARE(side.readFile(QStringLiteral("b.txt")), QByteArray("abc"));
        // The old record in the listing is flagged Deleted after the rename and stays in the list.
        QVERIFY(files->item(1)->Deleted);
        // The folder just made is still empty when it is removed with DeleteOnlyEmpty, and
        // afterwards the side no longer has it.
        QVERIFY(connection.DeleteFolder(*made, DeleteOnlyEmpty));
        QVERIFY(!side.exists(QStringLiteral("new")));
        connection.Disconnect();
        // After Disconnect the wrapper reports the plugin as no longer connected.
        QVERIFY(!connection.Connected());
    }

    // Without a connection every member fails; nothing is called on no object.
    void withoutPlugin()
    {
        cConnection connection;
        cpFile record;
        cpFolder folderRecord;
        cFileStream stream;
        char buffer[1] = {};
        // Each member is wrapped in a std::function so one loop can try them all, and index names
        // the member that failed to throw in the QFAIL text.
        const std::function<void()> calls[] = {
            [&] { connection.Location(); },
            [&] { connection.LocationName(); },
            [&] { connection.Settings(); },
            [&] { connection.Connected(); },
            [&] { connection.PluginInterface(); },
            [&] { connection.setPluginInterface(nullptr); },
            [&] { connection.Init(nullptr, QString(), QString()); },
            [&] { connection.Connect(); },
            [&] { connection.Disconnect(); },
            [&] { connection.GetFiles(QString()); },
            [&] { connection.GetFile(QString()); },
            [&] { connection.GetFolders(QString()); },
            [&] { connection.GetFolder(QString()); },
            [&] { connection.DeleteFile(record, 0); },
            [&] { connection.DeleteFolder(folderRecord, 0); },
            [&] { connection.RenameFile(record, QString()); },
            [&] { connection.RenameFolder(folderRecord, QString()); },
            [&] { connection.OpenFile(stream); },
            [&] { connection.WriteFile(stream, buffer); },
            [&] { connection.ReadFile(stream, buffer); },
            [&] { connection.SeekFile(stream, 0); },
            [&] { connection.CloseFile(stream); },
            [&] { connection.CreateFolder(QString()); },
            [&] { connection.ExecuteCommand(nullptr); },
        };
        int index = 0;
        for (const auto &call : calls) {
            try {
                call();
                QFAIL(qPrintable(QStringLiteral("call %1 succeeded").arg(index)));
            } catch (const Error &error) {
                // Each member, getters and setPluginInterface included, must throw with number 91
                // when Plugin is empty.
                QCOMPARE(error.number(), 91);
            }
            ++index;
        }
    }
};

// The moc file included below is needed because TestConnection declares Q_OBJECT in this .cpp, so
// its slots exist only through that generated code.
ZALTOR_TEST_MAIN(TestConnection)
#include "tst_connection.moc"
