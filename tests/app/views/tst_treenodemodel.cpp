#include "app/controls/ImageList.h"
#include "app/views/TreeNodeModel.h"
#include "contract/Error.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModelTester>
#include <QFont>

using namespace zaltor;

namespace {

// The captions of a node's children in row order, each followed by its own children in brackets.
QString shape(const TreeNodeModel &model, const QModelIndex &parent = {})
{
    QStringList parts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        const QString below = shape(model, child);
        parts.append(child.data().toString() + (below.isEmpty() ? QString() : u'(' + below + u')'));
    }
    return parts.join(u' ');
}

} // namespace

class TestTreeNodeModel : public QObject
{
    Q_OBJECT

private slots:
    // Sorted children go by caption without regard to case, then exactly; keys are exact, and
    // rows stay right for every node after inserts and removals around it.
    void sortedNodes()
    {
        TreeNodeModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.Sorted = true;
        TreeViewNode *top = model.Add(nullptr, QStringLiteral("r1000"), QStringLiteral("Photos"), 1);
        for (const char *name : {"delta", "Alpha", "charlie", "alpha", "Bravo"})
            model.Add(top, QStringLiteral("r1000\\") + QLatin1String(name), QLatin1String(name), 1);
        QCOMPARE(shape(model), QStringLiteral("Photos(Alpha alpha Bravo charlie delta)"));
        QVERIFY(model.Node(QStringLiteral("r1000\\alpha")) != model.Node(QStringLiteral("r1000\\Alpha")));
        QCOMPARE(model.Count(), 6);

        const QPersistentModelIndex delta = model.IndexOf(model.Node(QStringLiteral("r1000\\delta")));
        model.Remove(model.Node(QStringLiteral("r1000\\alpha")));
        QCOMPARE(model.Node(delta)->Text, QStringLiteral("delta"));
        const auto &children = model.Node(QStringLiteral("r1000"))->Children;
        for (size_t row = 0; row < children.size(); ++row)
            QCOMPARE(model.IndexOf(children[row].get()).row(), int(row));
        QCOMPARE(shape(model), QStringLiteral("Photos(Alpha Bravo charlie delta)"));

        model.Add(model.Node(QStringLiteral("r1000\\Bravo")), QStringLiteral("r1000\\Bravo\\x"),
                  QStringLiteral("x"), 1);
        model.RemoveChildren(top);
        QCOMPARE(shape(model), QStringLiteral("Photos"));
        QCOMPARE(model.Count(), 1);
        QVERIFY(!model.Node(QStringLiteral("r1000\\Bravo\\x")));

        // Unsorted, nodes keep the order they came in.
        model.Sorted = false;
        model.Add(top, QStringLiteral("b"), QStringLiteral("b"), 1);
        model.Add(top, QStringLiteral("a"), QStringLiteral("a"), 1);
        QCOMPARE(shape(model), QStringLiteral("Photos(b a)"));
    }

    // A key in use, or a parent of another tree, is refused and nothing changes.
    void refusedAdds()
    {
        TreeNodeModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        TreeViewNode *top = model.Add(nullptr, QStringLiteral("r1000"), QStringLiteral("Photos"), 1);
        QVERIFY(model.Add(top, QStringLiteral("r1000\\a"), QStringLiteral("a"), 1));
        QVERIFY_THROWS_EXCEPTION(Error, model.Add(top, QStringLiteral("r1000\\a"), QStringLiteral("a"), 1));
        TreeNodeModel other;
        TreeViewNode *stranger = other.Add(nullptr, QStringLiteral("r1000\\a"), QStringLiteral("a"), 1);
        QVERIFY_THROWS_EXCEPTION(Error,
                                 model.Add(stranger, QStringLiteral("r1000\\a\\b"), QStringLiteral("b"), 1));
        QCOMPARE(shape(model), QStringLiteral("Photos(a)"));
        // A node of another tree, or none, is not removed.
        model.Remove(stranger);
        model.Remove(nullptr);
        QCOMPARE(model.Count(), 2);
        QCOMPARE(other.Count(), 1);
    }

    // What a node shows: check box only while boxes are on, and never changed by the view; bold
    // font; the disabled text colour while ghosted; its picture with its overlay on top.
    void nodeLook()
    {
        TreeNodeModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ImageList images(16);
        QPixmap red(16, 16);
        red.fill(Qt::red);
        QImage dot(16, 16, QImage::Format_ARGB32);
        dot.fill(Qt::transparent);
        dot.setPixel(0, 15, qRgb(0, 0, 255));
        const QPixmap mark = QPixmap::fromImage(dot);
        images.Add(QStringLiteral("one"), QIcon(red));
        images.Add(QStringLiteral("two"), QIcon(mark));
        model.SetImages(&images);
        model.SetOverlays(1, 1);
        TreeViewNode *node = model.Add(nullptr, QStringLiteral("k"), QStringLiteral("Node"), 1);
        const QModelIndex index = model.IndexOf(node);

        QVERIFY(!index.data(Qt::CheckStateRole).isValid());
        QVERIFY(!model.flags(index).testFlag(Qt::ItemIsUserCheckable));
        model.SetCheckBoxes(true);
        QCOMPARE(index.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(!model.setData(index, Qt::Checked, Qt::CheckStateRole));
        model.SetChecked(node, true);
        QCOMPARE(index.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

        QVERIFY(!index.data(Qt::FontRole).isValid());
        model.SetBold(node, true);
        QVERIFY(index.data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!index.data(Qt::ForegroundRole).isValid());
        model.SetGhosted(node, true);
        QCOMPARE(index.data(Qt::ForegroundRole).value<QColor>(),
                 QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text));
        model.SetGhosted(node, false);

        QImage plain = index.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
        QCOMPARE(plain.pixelColor(0, 15), QColor(Qt::red));
        model.SetOverlay(node, 1);
        QImage overlaid = index.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
        QCOMPARE(overlaid.pixelColor(0, 15), QColor(Qt::blue));
        QCOMPARE(overlaid.pixelColor(8, 8), QColor(Qt::red));
        // An overlay number that is not registered shows none.
        model.SetOverlay(node, 2);
        QCOMPARE(index.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage().pixelColor(0, 15),
                 QColor(Qt::red));
        // A key names a picture as a position does.
        model.SetImage(node, QStringLiteral("two"));
        QCOMPARE(index.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage().pixelColor(0, 15),
                 QColor(Qt::blue));
    }
};

ZALTOR_TEST_MAIN(TestTreeNodeModel)
#include "tst_treenodemodel.moc"
