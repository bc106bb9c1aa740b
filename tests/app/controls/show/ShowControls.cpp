// Shows the program's controls on a real display, to look at them:
//   zaltor-show-controls bar | frame | tooltip | messagebox STYLE [MESSAGE [OPTION [TITLE]]]
#include "app/controller/cBase.h"
#include "app/controller/modMain.h"
#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/controls/SmartBar.h"
#include "app/controls/SmartFrame.h"
#include "app/controls/frmTooltip.h"
#include "engine/storage/cLocalization.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyleFactory>
#include <QTextStream>
#include <QTimer>

using namespace zaltor;

namespace {

QWidget *showBars(const cBase &base)
{
    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("Bars and buttons"));
    auto *layout = new QGridLayout(window);

    auto *bar = new SmartBar;
    bar->setImages(modMain::Images16.get());
    bar->AddButton(QStringLiteral("info"), QStringLiteral("Info (group 1)"), QString(), QString(), 1)
        ->setPressed(true);
    bar->AddButton(QStringLiteral("alert"), QStringLiteral("Alert (group 1)"), QString(), QString(), 1);
    bar->AddSpacer();
    bar->AddButton(QStringLiteral("question"), QStringLiteral("Toggle"), QString(), QString(), 0);
    bar->AddButton(QStringLiteral("critical"), QStringLiteral("Push"));
    bar->AddButton(QStringLiteral("disabled"), QStringLiteral("Disabled"), QStringLiteral("info"))
        ->setEnabled(false);
    bar->UpdateButtonStyle(base.ButtonDefaultToolBar, base.ButtonHover, base.ButtonPressed, 22);
    layout->addWidget(new QLabel(QStringLiteral("Horizontal bar:")), 0, 0);
    layout->addWidget(bar, 0, 1);

    auto *column = new SmartBar;
    column->setOrientation(SmartBar::OrientationVertical);
    column->setImages(modMain::Images16.get());
    column->AddButton(QStringLiteral("info"));
    column->AddButton(QStringLiteral("alert"));
    column->AddSpacer();
    column->AddButton(QStringLiteral("question"));
    column->UpdateButtonStyle(base.ButtonDefaultToolBar, base.ButtonHover, base.ButtonPressed, 20);
    layout->addWidget(new QLabel(QStringLiteral("Vertical bar:")), 1, 0);
    layout->addWidget(column, 1, 1, Qt::AlignLeft);

    auto *row = new QHBoxLayout;
    const QList<QPair<QString, int>> buttons{{QStringLiteral("info"), 0},
                                             {QStringLiteral("alert"), 1},
                                             {QStringLiteral("question"), 2},
                                             {QStringLiteral("critical"), 3}};
    for (const auto &[key, kind] : buttons) {
        auto *button = new ImageButton;
        base.PrepareButton(button, key, false);
        button->setToolTip(key);
        if (kind == 1)
            button->setPressed(true);
        if (kind == 2)
            button->setEnabled(false);
        if (kind == 3)
            button->setFillStyle(1);
        row->addWidget(button);
    }
    row->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("Picture buttons (normal, pressed, disabled, horizontal):")),
                      2, 0);
    layout->addLayout(row, 2, 1);
    layout->setRowStretch(3, 1);
    window->resize(520, 180);
    return window;
}

SmartFrame *frame(const cBase &base, const QString &caption, qint32 direction, qint32 position, int expanded)
{
    auto *frame = new SmartFrame;
    frame->setCaption(caption);
    frame->setExpandDirection(direction);
    frame->setButtonPosition(position);
    frame->UpdateButtonStyle(base.ButtonDefault, base.ButtonHover, base.ButtonPressed, 20);
    frame->setExpandedSize(expanded);
    frame->setCollapsedSize(25);
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 30, 30, 10);
    grid->addWidget(new QCheckBox(QStringLiteral("&Recursive")), 0, 0);
    grid->addWidget(new QLineEdit(QStringLiteral("/home/user/data")), 1, 0);
    grid->setRowStretch(2, 1);
    return frame;
}

QWidget *showFrames(const cBase &base)
{
    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("Collapsible frames"));
    auto *layout = new QGridLayout(window);
    layout->addWidget(frame(base, QStringLiteral("Expands down"), SmartFrame::ExpandDown, 10, 120), 0, 0,
                      Qt::AlignTop);
    SmartFrame *collapsed = frame(base, QStringLiteral("Collapsed, up"), SmartFrame::ExpandUp, 4, 120);
    collapsed->setCollapsed(true);
    layout->addWidget(collapsed, 0, 1, Qt::AlignBottom);
    SmartFrame *right = frame(base, QStringLiteral("Right, auto"), SmartFrame::ExpandRight, 4, 220);
    right->setAutoCollapse(true);
    right->setAutoExpand(true);
    layout->addWidget(right, 1, 0, Qt::AlignLeft);
    SmartFrame *left = frame(base, QStringLiteral("Left"), SmartFrame::ExpandLeft, 1, 220);
    left->setCollapsed(true);
    layout->addWidget(left, 1, 1, Qt::AlignRight);
    layout->addWidget(frame(base, QStringLiteral("Plain panel"), SmartFrame::ExpandNone, 0, 0), 2, 0, 1, 2);
    window->resize(520, 420);
    return window;
}

QWidget *showTooltip()
{
    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("Tooltip"));
    auto *list = new QListWidget(window);
    list->addItems({QStringLiteral("Backup.zlp"), QStringLiteral("Photos.zlp"), QStringLiteral("Music.zlp")});
    list->setGeometry(10, 10, 300, 200);
    auto *tip = new frmTooltip(window);
    window->resize(400, 260);
    QTimer::singleShot(500, window, [list, tip] {
        const QRect row = list->visualItemRect(list->item(1));
        tip->ShowToolTip(list->viewport(), row.left(), row.bottom(),
                         QStringLiteral("Project: Photos\nRoots: 3, jobs: 2\nLast sync: 2024-05-01 14:05"),
                         500, 0);
    });
    return window;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setApplicationName(QStringLiteral("Zaltor"));
    cBase base;
    const QStringList args = app.arguments();
    const QString what = args.value(1);
    if (what == QStringLiteral("messagebox")) {
        bool option = false;
        // Callers pass translated texts, with their line breaks.
        const QString message =
            modMain::gLocalization->Item(args.value(3, QStringLiteral("The file could not be copied.")));
        const qint32 button =
            modMain::ShowMessageBox(message, args.value(2).toInt(), args.value(5), args.value(4), &option);
        QTextStream(stdout) << "button " << button << ", option " << option << '\n';
        return 0;
    }
    QWidget *window = what == QStringLiteral("bar")       ? showBars(base)
                      : what == QStringLiteral("frame")   ? showFrames(base)
                      : what == QStringLiteral("tooltip") ? showTooltip()
                                                          : nullptr;
    if (!window) {
        QTextStream(stderr)
            << "usage: zaltor-show-controls bar | frame | tooltip | messagebox STYLE [MESSAGE [OPTION "
               "[TITLE]]]\n";
        return 2;
    }
    window->show();
    const int result = app.exec();
    delete window;
    return result;
}
