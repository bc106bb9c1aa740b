/*
 * Tests the plain records and defaults that plugins and the host share. These are file and folder
 * records with their Clone, message-box style flags, the sync and existence filter predicates, and
 * cCommand parsing, keys and lists. It also covers the plugin descriptor's defaults and the host
 * handle forwarding to a core. The last tests check that the default iUI and iCore implementations
 * answer questions and fill texts without any user to ask.
 */
#include "contract/Enumerations.h"
#include "contract/cCommands.h"
#include "contract/cPluginInterface.h"
#include "contract/cPluginProperties.h"
#include "contract/cpFile.h"
#include "contract/cpFolder.h"
#include "contract/iCore.h"
#include "contract/iUI.h"
#include "tests/support/TestMain.h"

using namespace zaltor;

namespace {

// Records what the host handle forwards.
class RecordingCore : public iCore
{
public:
    // Stores the date it was given and marks the value with "!", so the test can see both that the
    // call was forwarded and what date came with it.
    QString PreProcessInitialLocation(const QString &value, DateTime dateValue) override
    {
        lastDate = dateValue;
        return value + QStringLiteral("!");
    }
    // Starts at a non-zero date, so a zero date read later proves the forwarding call overwrote
    // it.
    DateTime lastDate = DateTime::fromParts(2000, 1, 1);
};

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void fileAndFolderRecords()
    {
        cpFile file;
        file.Build(QStringLiteral("/a\\b.txt"), QStringLiteral("b.txt"), 12);
        // Build takes only path, name and size, leaving a zero date, no attributes and not
        // deleted.
        QVERIFY(file.DateModified.isZero());
        QCOMPARE(file.Attributes, 0);
        QVERIFY(!file.Deleted);

        file.Deleted = true;
        // The clone copies Deleted but is a separate record: changing its Name and Size leaves the
        // original as built.
        cpFilePtr clone = file.Clone();
        QVERIFY(clone->Deleted);
        clone->Name = QStringLiteral("c.txt");
        clone->Size = 1;
        QCOMPARE(file.Name, QStringLiteral("b.txt"));
        QCOMPARE(file.Size, 12);

        cpFolder folder;
        // A folder's Build also takes the date, attributes and deleted flag, and Clone carries all
        // three over.
        folder.Build(QStringLiteral("/a\\b"), QStringLiteral("b"), DateTime::fromParts(2020, 5, 6), 16, true);
        cpFolderPtr folderClone = folder.Clone();
        QCOMPARE(folderClone->DateModified, DateTime::fromParts(2020, 5, 6));
        QCOMPARE(folderClone->Attributes, 16);
        QVERIFY(folderClone->Deleted);
    }

    void messageBoxStyleBits()
    {
        const qint32 style = MessageBoxYes | MessageBoxNo | MessageBoxNoLargeIcon;
        QVERIFY(style & MessageBoxYes);
        QVERIFY(style & MessageBoxNo);
        QVERIFY(!(style & MessageBoxOK));
        QVERIFY(style & MessageBoxNoLargeIcon);
        QVERIFY(!(qint32(MessageBoxAlert | MessageBoxYes) & MessageBoxNoLargeIcon));
        // Pins the numeric value of this combination, so a change to any of the three flag values
        // fails here.
        QCOMPARE(qint32(MessageBoxYes | MessageBoxNo | MessageBoxQuestion), 4108);
    }

    void viewFilters_data()
    {
        QTest::addColumn<int>("filter");
        // Sync filters are tried over directions 0 to 4, existence filters over presences 0 to 3,
        // as last is set below.
        QTest::addColumn<QList<int>>("passing"); // directions or presences that pass, of 0..4
        QTest::addColumn<bool>("byDirection");
        QTest::newRow("sync none") << int(SyncFilterNone) << QList<int>{0, 1, 2, 3, 4} << true;
        QTest::newRow("sync equal") << int(SyncFilterEqual) << QList<int>{0, 4} << true;
        QTest::newRow("sync sync") << int(SyncFilterSync) << QList<int>{1, 2, 3} << true;
        // To target passes directions 1 and 3, matching ViewFilter's "to target" rows.
        QTest::newRow("sync to target") << int(SyncFilterToTarget) << QList<int>{1, 3} << true;
        QTest::newRow("sync to source") << int(SyncFilterToSource) << QList<int>{2, 3} << true;
        QTest::newRow("sync binary") << int(SyncFilterBinary) << QList<int>{4} << true;
        QTest::newRow("exists none") << int(ExistsFilterNone) << QList<int>{0, 1, 2, 3} << false;
        QTest::newRow("exists both") << int(ExistsFilterBoth) << QList<int>{3} << false;
        QTest::newRow("exists source") << int(ExistsFilterSource) << QList<int>{1, 3} << false;
        QTest::newRow("exists source only") << int(ExistsFilterSourceOnly) << QList<int>{1} << false;
        QTest::newRow("exists target") << int(ExistsFilterTarget) << QList<int>{2, 3} << false;
        QTest::newRow("exists target only") << int(ExistsFilterTargetOnly) << QList<int>{2} << false;
    }

    void viewFilters()
    {
        QFETCH(int, filter);
        QFETCH(QList<int>, passing);
        QFETCH(bool, byDirection);
        // The loop checks every value in range, so each value that passes and each that fails is
        // pinned down.
        const int last = byDirection ? 4 : 3;
        for (int value = 0; value <= last; ++value) {
            const bool passes = byDirection ? syncFilterPasses(filter, value) : existsFilterPasses(filter, value);
            QVERIFY2(passes == passing.contains(value), qPrintable(QString::number(value)));
        }
    }

    void commandText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("typeBefore");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("extensions");
        // Name, type, path and arguments are enough. Extensions are changed only by a fifth part,
        // so "keep" survives.
        QTest::newRow("four parts") << "Edit|33|/usr/bin/gedit|%1" << 0 << true << 33 << "keep";
        // An empty type field gives 33 even though the command held 0 before.
        QTest::newRow("empty type, five parts") << "Edit||/usr/bin/gedit|%1|txt,md" << 0 << true << 33 << "txt,md";
        // A type that is not a number leaves the previous type, 16.
        QTest::newRow("type not a number") << "Edit|x|/p|%1" << 16 << true << 16 << "keep";
        // 32.5 rounds half to even, giving 32, not 33.
        QTest::newRow("type rounded half even") << "Edit|32.5|/p|%1" << 0 << true << 32 << "keep";
        QTest::newRow("more parts ignored") << "Edit|4|/p|%1 %2|c|extra" << 0 << true << 4 << "c";
        // A blank name or fewer than four parts rejects the text and leaves every field as it was.
        QTest::newRow("blank name") << "  |33|/p|%1" << 16 << false << 16 << "keep";
        QTest::newRow("three parts") << "Edit|33|/p" << 16 << false << 16 << "keep";
    }

    void commandText()
    {
        QFETCH(QString, text);
        QFETCH(int, typeBefore);
        QFETCH(bool, accepted);
        QFETCH(int, type);
        QFETCH(QString, extensions);
        cCommand command;
        command.CommandType = typeBefore;
        command.Extensions = QStringLiteral("keep");
        command.Name = QStringLiteral("before");
        QCOMPARE(command.BuildFromString(text), accepted);
        QCOMPARE(command.CommandType, type);
        QCOMPARE(command.Extensions, extensions);
        // An accepted text's name is its first part taken as written, spaces included.
        QCOMPARE(command.Name, accepted ? text.section(u'|', 0, 0) : QStringLiteral("before"));
    }

    void commandRoundTripAndKeys()
    {
        cCommand command;
        // The name's surrounding spaces are there to show GetBuildString and BuildFromString keep
        // them through the round trip.
        command.Build(7, QStringLiteral(" Diff "), QStringLiteral("/usr/bin/meld"), QStringLiteral("c,h"),
                      QStringLiteral("\"%1\" \"%2\""), CommandTypeCompare | CommandTypeFiles);
        command.Tag1 = QStringLiteral("class");
        command.Tag2 = QStringLiteral("open");
        cCommand read;
        QVERIFY(read.BuildFromString(command.GetBuildString()));
        QCOMPARE(read.Name, command.Name);
        QCOMPARE(read.CommandType, command.CommandType);
        QCOMPARE(read.Path, command.Path);
        QCOMPARE(read.Arguments, command.Arguments);
        QCOMPARE(read.Extensions, command.Extensions);

        // Key joins ID and CommandType with an underscore: ID 7 with Compare | Files gives "7_36",
        // and a negative ID keeps its sign.
        QCOMPARE(command.Key(), QStringLiteral("7_36"));
        cCommand negative;
        negative.ID = -3;
        negative.CommandType = CommandTypeLocation;
        QCOMPARE(negative.Key(), QStringLiteral("-3_272"));

        // Clone gives an independent command that still carries both tags.
        cCommandPtr clone = command.Clone();
        clone->Name = QStringLiteral("other");
        QCOMPARE(command.Name, QStringLiteral(" Diff "));
        QCOMPARE(clone->Tag1.toString(), QStringLiteral("class"));
        QCOMPARE(clone->Tag2.toString(), QStringLiteral("open"));
    }

    void commandList()
    {
        cCommands list;
        list.Add(1, QStringLiteral("Select parent folder"), {}, {}, {}, CommandTypeLocation);
        // Two separators are accepted, although a second Add with an ID and type already present
        // throws.
        list.AddSeparator();
        list.AddSeparator();
        list.Add(2, QStringLiteral("Open folder"), {}, {}, {}, CommandTypeLocation);
        QCOMPARE(list.Count(), 4);
        // Separators share the key "0_5" and the name "-", as the checks after Remove show.
        QCOMPARE(list.Item(2)->Key(), QStringLiteral("0_5"));
        QCOMPARE(list.Item(QStringLiteral("2_272"))->Name, QStringLiteral("Open folder"));
        // The duplicate is rejected by throwing Error, and Count shows nothing was added.
        QVERIFY_THROWS_EXCEPTION(Error, list.Add(1, QStringLiteral("again"), {}, {}, {}, CommandTypeLocation));
        QCOMPARE(list.Count(), 4);
        // Looking up a key that is absent throws Error rather than returning null.
        QVERIFY_THROWS_EXCEPTION(Error, list.Item(QStringLiteral("9_272")));
        list.Remove(QStringLiteral("1_272"));
        QCOMPARE(list.Item(1)->Name, QStringLiteral("-"));
        list.Clear();
        QCOMPARE(list.Count(), 0);
    }

    void descriptorAndHostHandle()
    {
        cPluginProperties properties;
        // The descriptor starts with an allocated, empty command list and empty or false fields
        // elsewhere.
        QVERIFY(properties.Commands);
        QCOMPARE(properties.Commands->Count(), 0);
        QCOMPARE(properties.FriendPlugins.count(), 0);
        QVERIFY(properties.Name.isEmpty() && properties.ID.isEmpty());
        QCOMPARE(properties.BufferSize, 0);
        QVERIFY(!properties.HasOptions && !properties.HasVirtualFolder);
        QCOMPARE(properties.Root, nullptr);

        RecordingCore core;
        cPluginInterface handle;
        handle.Core = &core;
        QVERIFY(handle.DatePlaceholdersEnabled);
        // The one-argument call reaches the core, which adds the "!", and passes it a zero date,
        // as lastDate shows.
        QCOMPARE(handle.PreProcessInitialLocation(QStringLiteral("/x")), QStringLiteral("/x!"));
        QVERIFY(core.lastDate.isZero());
    }

    // A host that keeps the contract's defaults has nobody to ask: every question gets its safe
    // answer, never the first button (which may say Yes to "create the missing folder?").
    void defaultHostAnswersSafely_data()
    {
        QTest::addColumn<qint32>("style");
        QTest::addColumn<QString>("userButtons");
        QTest::addColumn<qint32>("answer");
        QTest::newRow("yes, no") << qint32(MessageBoxYes | MessageBoxNo | MessageBoxQuestion) << QString() << 1;
        QTest::newRow("yes, no, cancel") << qint32(MessageBoxYes | MessageBoxNo | MessageBoxCancel) << QString()
                                         << 1;
        QTest::newRow("ok, cancel") << qint32(MessageBoxOK | MessageBoxCancel) << QString() << 1;
        QTest::newRow("retry, skip, skip all, cancel")
            << qint32(MessageBoxRetry | MessageBoxSkip | MessageBoxSkipAll | MessageBoxCancel) << QString() << 3;
        QTest::newRow("only ok") << qint32(MessageBoxOK) << QString() << 0;
        QTest::newRow("no button named") << qint32(MessageBoxAlert) << QString() << 0;
        QTest::newRow("retry, skip") << qint32(MessageBoxRetry | MessageBoxSkip) << QString() << 1;
        // Answers are button positions counted from 0, so the caller's "Overwrite|Skip|Stop" gets
        // 2. One button or none gives 0.
        QTest::newRow("the caller's buttons") << qint32(MessageBoxUserButtons) << "Overwrite|Skip|Stop" << 2;
    }

    void defaultHostAnswersSafely()
    {
        QFETCH(qint32, style);
        QFETCH(QString, userButtons);
        iUI host;
        // QTEST compares the result with the row's "answer" column.
        QTEST(host.MessageBox(QStringLiteral("Go on?"), style, QString(), QString(), nullptr, QIcon(), userButtons),
              "answer");
    }

    void defaultHostTextsStayEnglish()
    {
        iUI ui;
        iCore core;
        const QString text = QStringLiteral("Create '%1'?%bUsed as: %2");
        // The first value itself contains "%2", to show it is not filled a second time with 7.
        const QVariantList values{QStringLiteral("/a %2"), 7};
        // %b becomes CRLF, and each placeholder is filled once, in a single pass.
        const QString filled = QStringLiteral("Create '/a %2'?\r\nUsed as: 7");
        QCOMPARE(ui.Localize(text, values), filled);
        QCOMPARE(core.Localize(text, values), filled);
        // A percent sign not followed by a placeholder stays as written.
        QCOMPARE(ui.Localize(QStringLiteral("100% done")), QStringLiteral("100% done"));
    }
};

ZALTOR_TEST_MAIN(TestRecords)
#include "tst_records.moc"
