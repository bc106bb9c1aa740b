#include "app/controller/DialogTable.h"
#include "app/controller/cBase.h"
#include "app/program/modMain.h"
#include "app/settings/frmPlaceholders.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cJobTask.h"
#include "engine/storage/cLocalization.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

using namespace zaltor;
using namespace zaltor::test;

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

    // The twelve rows in order; descriptions in the language, the placeholders as written, " *"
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
        const QStringList placeholders{"%Y%",           "%M%",           "%D%",           "%h%",
                                       "%m%",           "%s%",           "%DESKTOPDIR%",  "%PERSONALDIR%",
                                       "%MYPICTURESDIR%", "%PROFILEDIR%", "%SOURCE%",     "%TARGET%"};
        QCOMPARE(model->columnCount(), 2);
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row)
            shown.append(model->index(row, 0).data().toString());
        QCOMPARE(shown, placeholders);
        QCOMPARE(model->index(0, 1).data().toString(), translated ? QStringLiteral("Jahr") : QStringLiteral("Year"));
        QCOMPARE(model->index(9, 1).data().toString(),
                 QStringLiteral("Documents and settings directory of the current user"));
        QCOMPARE(model->index(10, 1).data().toString(), QStringLiteral("Source location of the root *"));
        QCOMPARE(model->index(11, 1).data().toString(),
                 translated ? QStringLiteral("Zielort des Stamms *") : QStringLiteral("Target location of the root *"));
        QCOMPARE(list.windowTitle(),
                 translated ? QStringLiteral("Allgemeine Platzhalter") : QStringLiteral("General placeholders"));
        QCOMPARE(list.findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("* Available only for the Command Line Task"));
        modMain::gLocalization->ClearTranslation();
    }

    // Every placeholder the list offers for locations is one the program fills in: none reaches a
    // location as it was typed.
    void offeredPlaceholdersExpand()
    {
        frmPlaceholders list;
        QAbstractItemModel *model = ::rows(&list);
        cInterface &engine = *m_base->Interface;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 1).data().toString().endsWith(QStringLiteral(" *")))
                continue;
            const QString placeholder = model->index(row, 0).data().toString();
            DateTime now;
            const QString location = u'/' + placeholder + QStringLiteral("/x");
            QVERIFY2(!engine.iCore_PreProcessInitialLocation(location, now).contains(placeholder),
                     qPrintable(placeholder));
        }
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

    // Asked for from a modal dialog, the list is usable beside it, not blocked by it: a click on a
    // row reaches the list; and it covers none of the dialog.
    void besideTheModalDialog()
    {
        QDialog dialog;
        auto *ask = new QPushButton(QStringLiteral("Placeholders"));
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(ask);
        layout->addWidget(buttons);
        QObject::connect(ask, &QPushButton::clicked, &dialog, [this] { m_base->ShowPlaceholdersForm(); });
        dialog.setGeometry(40, 40, 240, 120);
        QPointer<frmPlaceholders> list;
        int clickedRow = -1;
        bool clear = false;
        QTimer::singleShot(0, &dialog, [&] {
            QTest::mouseClick(ask, Qt::LeftButton);
            list = m_base->PlaceholdersForm;
            if (!list || !QTest::qWaitForWindowExposed(list))
                return dialog.reject();
            auto *view = list->findChild<QTreeView *>(QStringLiteral("lvwMain"));
            const QRect row = view->visualRect(view->model()->index(3, 0));
            QTest::mouseClick(list->windowHandle(), Qt::LeftButton, {},
                              view->viewport()->mapTo(list, row.center()));
            clickedRow = view->currentIndex().row();
            clear = !list->frameGeometry().intersects(dialog.frameGeometry());
            dialog.reject();
        });
        dialog.exec();
        QCOMPARE(clickedRow, 3);
        QVERIFY(clear);
    }

    // Beside the dialog that asked for it: right, else left, below, above, moved into the screen;
    // on a screen too small for that, away from the dialog's buttons.
    void besideFrame_data()
    {
        QTest::addColumn<QRect>("opener");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("at");
        const QSize list(400, 300);
        QTest::newRow("right") << QRect(100, 100, 500, 400) << list << QPoint(600, 100);
        QTest::newRow("right, moved up into the screen") << QRect(100, 700, 500, 200) << list << QPoint(600, 660);
        QTest::newRow("left") << QRect(1300, 100, 500, 400) << list << QPoint(900, 100);
        QTest::newRow("below") << QRect(300, 50, 1400, 400) << list << QPoint(300, 450);
        QTest::newRow("above") << QRect(300, 500, 1400, 400) << list << QPoint(300, 200);
        // The screen is 1920 by 960; a dialog over most of it.
        QTest::newRow("away from the buttons") << QRect(100, 100, 1700, 800) << list << QPoint(1520, 100);
        QTest::newRow("buttons kept free") << QRect(0, 0, 1920, 960) << QSize(400, 960) << QPoint(0, 0);
    }
    void besideFrame()
    {
        QFETCH(QRect, opener);
        QFETCH(QSize, size);
        QFETCH(QPoint, at);
        const QRect screen(0, 0, 1920, 960);
        // OK and Cancel at the bottom right.
        const QList<QRect> buttons{QRect(opener.right() - 200, opener.bottom() - 40, 90, 30),
                                   QRect(opener.right() - 100, opener.bottom() - 40, 90, 30)};
        QCOMPARE(frmPlaceholders::besideFrame(opener, buttons, size, screen), at);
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

    // Escape while the list stands over the dialog that asked for it, the keys still in the
    // dialog, closes the list only: the dialog stays with what was typed into it, and its own
    // Escape works again once the list is gone. Every dialog with the link opens the list
    // through the controller, as these do.
    void escapeOverADialog_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("command-line task") << "frmCommandLineTask";
        QTest::newRow("start dialog") << "frmStart";
        QTest::newRow("new root") << "frmNewConnection";
    }
    void escapeOverADialog()
    {
        QFETCH(QString, form);
        m_base.reset();
        ControllerFixture f;
        DialogRequest request;
        request.Task = std::make_shared<cJobTask>();
        request.Task->TaskType = TaskCommandLine;
        QPointer<QDialog> dialog = DialogTable::make(form, f.window, request);
        QVERIFY(dialog);
        bool listShown = false;
        bool listGone = false;
        bool dialogStayed = false;
        QTimer::singleShot(0, dialog, [&] {
            if (!QTest::qWaitForWindowActive(dialog))
                return;
            emit dialog->findChild<QLabel *>(QStringLiteral("lblPlaceholders"))->linkActivated(QStringLiteral("#"));
            QPointer<frmPlaceholders> list = f.base->PlaceholdersForm;
            listShown = list && list->isVisible() && QApplication::activeWindow() == dialog;
            QWidget *keys = QApplication::focusWidget() ? QApplication::focusWidget() : dialog.data();
            QTest::keyClick(keys, Qt::Key_Escape);
            listGone = QTest::qWaitFor([&list] { return !list; });
            dialogStayed = dialog->isVisible() && !f.base->PlaceholdersForm;
            QTest::keyClick(keys, Qt::Key_Escape);
        });
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        QVERIFY(listShown);
        QVERIFY(listGone);
        QVERIFY(dialogStayed);
        delete dialog.data();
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
