#include "app/controller/cBase.h"
#include "app/controller/modMain.h"
#include "app/settings/frmPlaceholders.h"
#include "engine/storage/cLocalization.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTreeView>

using namespace zaltor;

namespace {

QAbstractItemModel *rows(QWidget *list)
{
    return list->findChild<QTreeView *>(QStringLiteral("lvwMain"))->model();
}

} // namespace

class TestPlaceholders : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_base = std::make_unique<cBase>(); }
    void cleanup() { m_base.reset(); }

    // The fifteen rows in order; descriptions in the language, the placeholders as written, " *"
    // after the last two.
    void rows_data()
    {
        QTest::addColumn<bool>("translated");
        QTest::newRow("English") << false;
        QTest::newRow("language") << true;
    }
    void rows()
    {
        QFETCH(bool, translated);
        if (translated) {
            modMain::gLocalization->setItemA(QStringLiteral("Year"), QStringLiteral("Jahr"));
            modMain::gLocalization->setItemA(QStringLiteral("Target location of the root"),
                                             QStringLiteral("Zielort des Stamms"));
            modMain::gLocalization->setItemA(QStringLiteral("General placeholders"),
                                             QStringLiteral("Allgemeine Platzhalter"));
        }
        frmPlaceholders list;
        QAbstractItemModel *model = ::rows(&list);
        const QStringList placeholders{"%Y%",           "%M%",          "%D%",          "%h%",
                                       "%m%",           "%s%",          "%DESKTOPDIR%", "%PERSONALDIR%",
                                       "%MYPICTURESDIR%", "%PROFILEDIR%", "%WINDOWSDIR%", "%SYSTEMDIR%",
                                       "%PROGRAMFILESDIR%", "%SOURCE%",  "%TARGET%"};
        QCOMPARE(model->rowCount(), 15);
        QCOMPARE(model->columnCount(), 2);
        for (int row = 0; row < 15; ++row)
            QCOMPARE(model->index(row, 0).data().toString(), placeholders[row]);
        QCOMPARE(model->index(0, 1).data().toString(), translated ? QStringLiteral("Jahr") : QStringLiteral("Year"));
        QCOMPARE(model->index(12, 1).data().toString(), QStringLiteral("Program files directory"));
        QCOMPARE(model->index(13, 1).data().toString(), QStringLiteral("Source location of the root *"));
        QCOMPARE(model->index(14, 1).data().toString(),
                 translated ? QStringLiteral("Zielort des Stamms *") : QStringLiteral("Target location of the root *"));
        QCOMPARE(list.windowTitle(),
                 translated ? QStringLiteral("Allgemeine Platzhalter") : QStringLiteral("General placeholders"));
        QCOMPARE(list.findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("* Available only for the Command Line Task"));
        modMain::gLocalization->ClearTranslation();
    }

    // A second request replaces the open list; the list stays on top and leaves the focus with the
    // window that asked for it.
    void oneListOnTop()
    {
        QLineEdit asking;
        asking.show();
        asking.activateWindow();
        asking.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&asking));

        m_base->ShowPlaceholdersForm();
        QPointer<frmPlaceholders> first = m_base->PlaceholdersForm;
        QVERIFY(first && first->isVisible());
        QVERIFY(first->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(first->windowFlags() & Qt::Tool);
        QVERIFY(first->testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(QApplication::activeWindow(), &asking);

        m_base->ShowPlaceholdersForm();
        QVERIFY(!first);
        QVERIFY(m_base->PlaceholdersForm);
        QVERIFY(m_base->PlaceholdersForm->isVisible());
        QCOMPARE(QApplication::activeWindow(), &asking);
        const QWidgetList windows = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(windows.begin(), windows.end(),
                               [](QWidget *w) { return qobject_cast<frmPlaceholders *>(w) && w->isVisible(); }),
                 1);
    }

    // Closed by hand, the list is let go without being closed again; the controller's end closes
    // one still open.
    void closing()
    {
        m_base->ShowPlaceholdersForm();
        QPointer<frmPlaceholders> list = m_base->PlaceholdersForm;
        QVERIFY(list->close());
        QVERIFY(!m_base->PlaceholdersForm);
        QTRY_VERIFY(!list);

        m_base->ShowPlaceholdersForm();
        list = m_base->PlaceholdersForm;
        m_base.reset();
        QVERIFY(!list);
    }

    // Escape puts the list away, as it does a dialog, once the user works in it.
    void escapeCloses()
    {
        m_base->ShowPlaceholdersForm();
        QPointer<frmPlaceholders> list = m_base->PlaceholdersForm;
        list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list));
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!list);
        QVERIFY(!m_base->PlaceholdersForm);
    }

    // Every row shows whole, in the desktop's font and in a larger one: the window is laid out from
    // its rows.
    void rowsShowWhole_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::newRow("the desktop's font") << qreal(0);
        QTest::newRow("14 points") << qreal(14);
    }
    void rowsShowWhole()
    {
        QFETCH(qreal, points);
        const QFont before = QApplication::font();
        if (points > 0) {
            QFont larger = before;
            larger.setPointSizeF(points);
            QApplication::setFont(larger);
        }
        {
            frmPlaceholders list;
            list.show();
            QVERIFY(QTest::qWaitForWindowExposed(&list));
            auto *view = list.findChild<QTreeView *>(QStringLiteral("lvwMain"));
            QAbstractItemModel *model = view->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex description = model->index(row, 1);
                const QRect place = view->visualRect(description);
                QVERIFY2(view->viewport()->rect().contains(place),
                         qPrintable(QStringLiteral("%1 %2,%3 %4x%5 in %6x%7 of %8x%9")
                                        .arg(description.data().toString())
                                        .arg(place.x())
                                        .arg(place.y())
                                        .arg(place.width())
                                        .arg(place.height())
                                        .arg(view->viewport()->width())
                                        .arg(view->viewport()->height())
                                        .arg(list.width())
                                        .arg(list.height())));
                QVERIFY2(view->fontMetrics().horizontalAdvance(description.data().toString()) < place.width(),
                         qPrintable(description.data().toString()));
            }
        }
        QApplication::setFont(before);
    }

private:
    std::unique_ptr<cBase> m_base;
};

ZALTOR_TEST_MAIN(TestPlaceholders)
#include "tst_placeholders.moc"
