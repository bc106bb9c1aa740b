#include "app/controls/DateText.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/views/FileListModel.h"
#include "app/views/ListColumns.h"
#include "app/views/ListViewEx.h"
#include "app/views/cqListView.h"
#include "engine/storage/IniFile.h"
#include "engine/storage/cLocalization.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"
#include "tests/support/Utf16.h"

#include <QHeaderView>
#include <QTreeView>

using namespace zaltor;
using namespace zaltor::test;

namespace {

const QString order = QStringLiteral("ListView\\Columns\\SortOrder");

QString entry(const QString &key)
{
    return QStringLiteral("Listview\\Columns\\") + key;
}

// The program with its menu tree, and its list made as the start makes it.
struct ColumnFixture : ControllerFixture
{
    IniFile &store() const { return *modMain::gSettings->INI; }
    void start()
    {
        base->InitializeListView(*window);
        list = base->ListView.get();
    }
    QHeaderView *header() const { return window->lvwMain()->header(); }
    // The shown columns' keys from left to right.
    QStringList shown() const
    {
        QStringList keys;
        for (const int column : list->wListView->ColumnOrder())
            keys.append(ListColumns::key(column));
        return keys;
    }
    qint32 tick(const QString &key) const
    {
        return window->Menu()->Item(QStringLiteral("viewList") + key)->CheckState();
    }
    QString caption(int column) const { return list->model()->headerData(column, Qt::Horizontal).toString(); }

    cqListView *list = nullptr;
};

// What a column's caption needs beside the sort mark, as the header measures it.
int captionNeeds(const QHeaderView &header, int column)
{
    return header.sectionSizeHint(column);
}

} // namespace

class TestListColumns : public QObject
{
    Q_OBJECT

private slots:
    // No entries: the seven default ones are written, five columns shown in their order, the
    // ascending mark on the name; at the end the shown ones are written back as shown.
    void firstStart()
    {
        ColumnFixture f;
        f.start();
        const QStringList defaults = {
            "Name|200|0|1|0",       "Source size|80|1|1|1", "Source date|100|2|1|1", "Target date|100|3|1|1",
            "Target size|80|4|1|1", "Path|200|5|0|0",       "Extension|45|6|0|0"};
        const QStringList keys = {"name", "ssize", "sdate", "tdate", "tsize", "path", "ext"};
        for (int column = 0; column < 7; ++column)
            QCOMPARE(f.store().Item(entry(keys[column])), defaults[column]);
        QVERIFY(!f.store().Exists(order));
        QCOMPARE(f.shown(), QStringList({"name", "ssize", "sdate", "tdate", "tsize"}));
        QCOMPARE(f.tick(QStringLiteral("ssize")), 1);
        QCOMPARE(f.tick(QStringLiteral("path")), -1);
        QCOMPARE(f.tick(QStringLiteral("ext")), -1);
        QCOMPARE(f.header()->sortIndicatorSection(), 0);
        QCOMPARE(f.header()->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(f.list->ColumnPosition(FileListModel::ColumnTargetSize), 4);
        // Dates never sized by the user are as wide as the system's dates need.
        const int dateWidth = f.header()->sectionSize(FileListModel::ColumnSourceDate);
        QVERIFY(dateWidth >= 100);
        QVERIFY(dateWidth >= f.window->lvwMain()->fontMetrics().horizontalAdvance(
                                 DateText().text(DateTime::fromParts(2024, 12, 31, 23, 59, 59))));
        QCOMPARE(f.list->ColumnPosition(FileListModel::ColumnPath), -1);
        // Every caption whole beside the sort mark.
        for (const int column : {0, 1, 2, 3, 4})
            QVERIFY2(f.header()->sectionSize(column) >= captionNeeds(*f.header(), column),
                     qPrintable(f.header()->model()->headerData(column, Qt::Horizontal).toString()));
        const int sizeWidth = f.header()->sectionSize(FileListModel::ColumnSourceSize);
        QVERIFY(sizeWidth >= 80);

        f.list->SaveColumnSettings();
        QCOMPARE(f.store().Item(entry(QStringLiteral("ssize"))),
                 QStringLiteral("Source size|%1|0|1|1").arg(sizeWidth));
        QCOMPARE(f.store().Item(entry(QStringLiteral("path"))), QStringLiteral("Path|200|0|0|0"));
        QCOMPARE(f.store().Item(entry(QStringLiteral("sdate"))),
                 QStringLiteral("Source date|%1|0|1|1").arg(dateWidth));
        QCOMPARE(f.store().Item(order), QStringLiteral("0|1|2|3|4"));
    }

    // One column's entry → the line the start leaves, the header built, the line the end writes
    // (after the user made a shown column 300 pixels wide).
    void columnEntry_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("started");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("saved");

        const int left = Qt::AlignLeft | Qt::AlignVCenter;
        const int right = Qt::AlignRight | Qt::AlignVCenter;
        const int centre = Qt::AlignHCenter | Qt::AlignVCenter;
        // -1: the default width, or what the caption needs beside the sort mark.
        QTest::newRow("missing") << "ssize" << QString() << "Source size|80|1|1|1" << true << -1 << right
                                 << "Source size|300|0|1|1";
        QTest::newRow("short") << "ssize"
                               << "Source size|80"
                               << "Source size|80|1|1|1" << true << -1 << right << "Source size|300|0|1|1";
        QTest::newRow("shown with a width") << "path"
                                            << "Path|250|5|1|0"
                                            << "Path|250|5|1|0" << true << 250 << left << "Path|300|0|1|0";
        QTest::newRow("hidden keeps its width")
            << "tsize"
            << "Target size|77|4|0|2"
            << "Target size|77|4|0|2" << false << 0 << right << "Target size|77|0|0|2";
        QTest::newRow("right") << "ext"
                               << "Extension|60|6|1|1"
                               << "Extension|60|6|1|1" << true << 60 << right << "Extension|300|0|1|1";
        QTest::newRow("centre") << "sdate"
                                << "Source date|120|2|1|2"
                                << "Source date|120|2|1|2" << true << 120 << centre
                                << "Source date|300|0|1|2";
    }
    void columnEntry()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, started);
        QFETCH(bool, shown);
        QFETCH(int, width);
        QFETCH(int, alignment);
        QFETCH(QString, saved);

        ColumnFixture f;
        if (!stored.isNull())
            f.store().setItem(entry(key), stored);
        f.start();
        QCOMPARE(f.store().Item(entry(key)), started);
        const int column = ListColumns::column(key);
        QCOMPARE(f.list->wListView->ColumnExists(key), shown);
        QCOMPARE(!f.header()->isSectionHidden(column), shown);
        if (key != QStringLiteral("name"))
            QCOMPARE(f.tick(key), shown ? 1 : -1);
        if (shown) {
            if (width < 0)
                QCOMPARE(f.header()->sectionSize(column), std::max(80, captionNeeds(*f.header(), column)));
            else
                QCOMPARE(f.header()->sectionSize(column), width);
            QCOMPARE(f.list->model()
                         ->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)
                         .value<Qt::Alignment>(),
                     Qt::Alignment(alignment));
            f.header()->resizeSection(column, 300);
        }
        f.list->SaveColumnSettings();
        QCOMPARE(f.store().Item(entry(key)), saved);
    }

    // The order the user dragged the headers into is stored as the headers' places among the
    // shown columns, and the next start shows it; an unusable entry leaves the order as built.
    void orderRoundTrip_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("expected");

        const QStringList built = {"name", "ssize", "sdate", "tdate", "tsize", "ext"};
        QTest::newRow("dragged") << "0|2|1|3|4|5"
                                 << QStringList{"name", "sdate", "ssize", "tdate", "tsize", "ext"};
        QTest::newRow("extension first")
            << "5|0|1|2|3|4" << QStringList{"ext", "name", "ssize", "sdate", "tdate", "tsize"};
        QTest::newRow("longer") << "1|0|2|3|4|5|6"
                                << QStringList{"ssize", "name", "sdate", "tdate", "tsize", "ext"};
        QTest::newRow("short") << "0|2|1|3|4" << built;
        QTest::newRow("twice") << "0|0|1|2|3|4" << built;
        QTest::newRow("beyond") << "0|1|2|3|4|6" << built;
        QTest::newRow("words") << "a|b|c|d|e|f" << built;
        QTest::newRow("empty") << "" << built;
    }
    void orderRoundTrip()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, expected);

        ColumnFixture f;
        f.store().setItem(entry(QStringLiteral("ext")), QStringLiteral("Extension|45|6|1|0"));
        f.store().setItem(order, stored);
        f.start();
        QCOMPARE(f.shown(), expected);
    }

    // Dragging the source date before the source size stores "0|2|1|3|4"; a list made anew from
    // the same settings shows that order. A column shown later counts by when it was shown.
    void dragAndStartAgain()
    {
        ColumnFixture f;
        f.start();
        f.header()->moveSection(f.header()->visualIndex(FileListModel::ColumnSourceDate),
                                f.header()->visualIndex(FileListModel::ColumnSourceSize));
        f.list->SaveColumnSettings();
        QCOMPARE(f.store().Item(order), QStringLiteral("0|2|1|3|4"));

        frmMain window;
        cqListView again;
        again.Initialize(window.lvwMain());
        again.BuildColumns();
        QCOMPARE(again.wListView->ColumnOrder(), QList<int>({0, 2, 1, 3, 4}));

        // Path shown after the others, then dragged to the front: its place among the shown ones
        // is the last.
        f.list->SetColumnVisibility(QStringLiteral("path"), true);
        f.header()->moveSection(f.header()->visualIndex(FileListModel::ColumnPath), 0);
        f.list->SaveColumnSettings();
        QCOMPARE(f.store().Item(order), QStringLiteral("5|0|2|1|3|4"));
    }

    // Showing a column puts it at the right end and ticks its item; hiding one unticks it; the
    // end writes the shown extension with its width. Hiding the sort column keeps the sort.
    void showAndHide()
    {
        ColumnFixture f;
        f.start();
        f.list->SetColumnVisibility(QStringLiteral("ext"), true);
        QCOMPARE(f.shown(), QStringList({"name", "ssize", "sdate", "tdate", "tsize", "ext"}));
        QCOMPARE(f.tick(QStringLiteral("ext")), 1);
        QCOMPARE(f.header()->sectionSize(FileListModel::ColumnExtension), 45);
        f.list->SetColumnVisibility(QStringLiteral("path"), true);
        QCOMPARE(f.shown().last(), QStringLiteral("path"));
        // Asked for what it is already, nothing happens.
        f.list->SetColumnVisibility(QStringLiteral("path"), true);
        QCOMPARE(f.shown().size(), 7);

        f.list->SortKey = FileListModel::ColumnSourceSize;
        f.list->SortOrder = 1;
        f.list->Resort();
        f.list->RefreshSortArrow();
        QCOMPARE(f.header()->sortIndicatorSection(), int(FileListModel::ColumnSourceSize));
        f.list->SetColumnVisibility(QStringLiteral("ssize"), false);
        QCOMPARE(f.tick(QStringLiteral("ssize")), -1);
        QCOMPARE(f.list->SortKey, qint32(FileListModel::ColumnSourceSize));
        QCOMPARE(f.list->SortOrder, 1);
        QCOMPARE(f.list->model()->order().sortKey(), qint32(FileListModel::ColumnSourceSize));
        QCOMPARE(f.list->ColumnPosition(FileListModel::ColumnExtension), 4);

        f.list->SaveColumnSettings();
        QCOMPARE(f.store().Item(entry(QStringLiteral("ext"))), QStringLiteral("Extension|45|0|1|0"));
        QCOMPARE(f.store().Item(entry(QStringLiteral("ssize"))), QStringLiteral("Source size|80|0|0|1"));
        QCOMPARE(f.store().Item(order), QStringLiteral("0|1|2|3|4|5"));
    }

    // After a change of language the shown headers read the new captions; a hidden one gets its
    // caption when it is shown.
    void language()
    {
        ColumnFixture f;
        f.start();
        TreeFixture dir;
        const QString file = dir.absolute(QStringLiteral("Deutsch.lng"));
        QString text = QStringLiteral("<head>\r\nCharSet=0\r\nRTL=0\r\n</head>\r\n");
        for (const auto &[english, translation] : QList<QPair<QString, QString>>{
                 {"Name", "Name"}, {"Source size", "Quellgröße"}, {"Path", "Pfad"}})
            text += QStringLiteral("\r\n") + english + QChar(0xFF) + u'=' + translation;
        QVERIFY(dir.createFile(QStringLiteral("Deutsch.lng"), utf16File(text)));
        QVERIFY(modMain::gLocalization->LoadFile(file));
        f.list->UpdateColumHeaderText();
        QCOMPARE(f.caption(FileListModel::ColumnSourceSize), QStringLiteral("Quellgröße"));
        QCOMPARE(f.caption(FileListModel::ColumnSourceDate), QStringLiteral("Source date"));
        f.list->SetColumnVisibility(QStringLiteral("path"), true);
        QCOMPARE(f.caption(FileListModel::ColumnPath), QStringLiteral("Pfad"));
        modMain::gLocalization->ClearTranslation();
    }

    // The list's looks follow the settings at the start and go back into them at the end, with
    // the columns, through a real settings file.
    void settingsFile()
    {
        TreeFixture dir;
        const QString path = dir.absolute(QStringLiteral("Zaltor.ini"));
        {
            ColumnFixture f;
            cSettings &settings = *modMain::gSettings;
            settings.BehaviourFullRowSelect = true;
            settings.ViewGridLines = true;
            settings.BehaviourSingleClick = false;
            f.start();
            const ListViewEx &wrapper = *f.list->wListView;
            QVERIFY(wrapper.FullRowSelect());
            QVERIFY(wrapper.GridLines());
            QVERIFY(!wrapper.TrackSelect());
            QVERIFY(wrapper.CheckBoxes());
            QVERIFY(wrapper.HeaderDragDrop());
            QVERIFY(wrapper.LabelTip());
            QVERIFY(f.list->Folder && !f.list->Folder->Root);

            f.list->wListView->setGridLines(false);
            f.list->wListView->setTrackSelect(true);
            f.list->SetColumnVisibility(QStringLiteral("ext"), true);
            f.header()->resizeSection(FileListModel::ColumnName, 321);
            f.base->SaveListSettings(true);
            QVERIFY(!settings.ViewGridLines);
            QVERIFY(settings.BehaviourSingleClick);
            QVERIFY(settings.BehaviourFullRowSelect);
            QVERIFY(settings.WriteSettings(path));
        }
        ColumnFixture f;
        QVERIFY(modMain::gSettings->LoadSettings(f.engine.get(), path));
        f.start();
        QCOMPARE(f.shown(), QStringList({"name", "ssize", "sdate", "tdate", "tsize", "ext"}));
        QCOMPARE(f.header()->sectionSize(FileListModel::ColumnName), 321);
        QVERIFY(!f.list->wListView->GridLines());
        QVERIFY(f.list->wListView->TrackSelect());
    }
};

ZALTOR_TEST_MAIN(TestListColumns)
#include "tst_listcolumns.moc"
