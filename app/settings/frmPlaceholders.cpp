#include "app/settings/frmPlaceholders.h"

#include "app/controls/ImageButton.h"
#include "app/program/FormHost.h"
#include "app/program/modMain.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace zaltor {

namespace {

struct Placeholder
{
    const char *text;
    const char *description;
    // Expanded only in a command-line task's command.
    bool commandLineOnly;
};

// Only what the program fills in: the Windows, system and program files folders have no place on
// Linux, and a placeholder offered for them would reach the location or command as it is.
const Placeholder Placeholders[] = {
    {"%Y%", QT_TR_NOOP("Year"), false},
    {"%M%", QT_TR_NOOP("Month"), false},
    {"%D%", QT_TR_NOOP("Day"), false},
    {"%h%", QT_TR_NOOP("Hour"), false},
    {"%m%", QT_TR_NOOP("Minute"), false},
    {"%s%", QT_TR_NOOP("Second"), false},
    {"%DESKTOPDIR%", QT_TR_NOOP("Desktop directory of the current user"), false},
    {"%PERSONALDIR%", QT_TR_NOOP("My documents directory of the current user"), false},
    {"%MYPICTURESDIR%", QT_TR_NOOP("My pictures directory of the current user"), false},
    {"%PROFILEDIR%", QT_TR_NOOP("Documents and settings directory of the current user"), false},
    {"%SOURCE%", QT_TR_NOOP("Source location of the root"), true},
    {"%TARGET%", QT_TR_NOOP("Target location of the root"), true},
};

// Where the window's visible buttons are on the screen.
QList<QRect> buttonsOf(const QWidget &window)
{
    QList<QRect> buttons;
    const auto keepFree = [&buttons](const QWidget *button) {
        if (button->isVisible())
            buttons.append(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
    };
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>())
        keepFree(button);
    for (const ImageButton *button : window.findChildren<ImageButton *>())
        keepFree(button);
    return buttons;
}

} // namespace

frmPlaceholders::frmPlaceholders(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_lvwMain(new QTreeView(this))
    , m_items(new QStandardItemModel(0, 2, this))
    , m_Label1(new QLabel(QStringLiteral("* Available only for the Command Line Task"), this))
{
    setObjectName(QStringLiteral("frmPlaceholders"));
    setWindowTitle(QStringLiteral("General placeholders"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    m_lvwMain->setObjectName(QStringLiteral("lvwMain"));
    m_lvwMain->setModel(m_items);
    m_lvwMain->setRootIsDecorated(false);
    m_lvwMain->setHeaderHidden(true);
    m_lvwMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvwMain->setFocusPolicy(Qt::NoFocus);
    // The descriptions take the width there is; a narrower window cuts them short, not the list.
    m_lvwMain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lvwMain, 1);
    layout->addWidget(m_Label1);

    modMain::PrepareForm(this);
    if (m_items->rowCount() == 0)
        for (const Placeholder &placeholder : Placeholders) {
            QString description = modMain::Localized(QString::fromLatin1(placeholder.description));
            if (placeholder.commandLineOnly)
                description += QStringLiteral(" *");
            auto *text = new QStandardItem(QString::fromLatin1(placeholder.text));
            text->setEditable(false);
            auto *meaning = new QStandardItem(description);
            meaning->setEditable(false);
            m_items->appendRow({text, meaning});
        }
    // As large as the rows need, every description whole, in the style and font it shows with;
    // the user may make it smaller afterwards.
    ensurePolished();
    m_lvwMain->resizeColumnToContents(0);
    m_lvwMain->resizeColumnToContents(1);
    const int frame = 2 * m_lvwMain->frameWidth();
    m_lvwMain->setMinimumSize(m_lvwMain->columnWidth(0) + m_lvwMain->columnWidth(1) + frame,
                              m_items->rowCount() * m_lvwMain->sizeHintForRow(0) + frame);
    m_lvwMain->header()->setStretchLastSection(true);
    resize(sizeHint());
    m_lvwMain->setMinimumSize(0, 0);
    // A reference window: Escape puts it away, as it does a dialog; also while the keys are in the
    // window it stands over, which keeps its own Escape until the list is gone.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    if (owner)
        owner->installEventFilter(this);
}

QPoint frmPlaceholders::besideFrame(const QRect &opener, const QList<QRect> &buttons, const QSize &size,
                                    const QRect &screen)
{
    // Right of the opener, left, below, above, each moved along its side into the screen.
    const auto clampX = [&](int x) { return std::max(screen.left(), std::min(x, screen.right() - size.width() + 1)); };
    const auto clampY = [&](int y) { return std::max(screen.top(), std::min(y, screen.bottom() - size.height() + 1)); };
    const QRect candidates[] = {
        {QPoint(clampX(opener.right() + 1), clampY(opener.top())), size},
        {QPoint(clampX(opener.left() - size.width()), clampY(opener.top())), size},
        {QPoint(clampX(opener.left()), clampY(opener.bottom() + 1)), size},
        {QPoint(clampX(opener.left()), clampY(opener.top() - size.height())), size},
    };
    for (const QRect &place : candidates)
        if (!place.intersects(opener))
            return place.topLeft();
    // The screen is too small for that: at least the buttons stay free.
    for (const QRect &place : candidates)
        if (std::none_of(buttons.begin(), buttons.end(), [&place](const QRect &button) { return place.intersects(button); }))
            return place.topLeft();
    return candidates[0].topLeft();
}

void frmPlaceholders::placeBeside(const QWidget &opener)
{
    const QScreen *screen = opener.screen();
    if (!screen)
        return;
    move(besideFrame(opener.frameGeometry(), buttonsOf(opener), frameGeometry().size(),
                     screen->availableGeometry()));
}

void frmPlaceholders::handOverTo(QWidget *heir)
{
    m_heir = heir;
}

bool frmPlaceholders::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != parentWidget())
        return QWidget::eventFilter(watched, event);
    // Closed, not minimised: the window system's hide events come spontaneously.
    if (event->type() == QEvent::Hide && !event->spontaneous() && parentWidget() != m_heir)
        handOver();
    if (event->type() == QEvent::KeyPress && isVisible()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmPlaceholders::handOver()
{
    parentWidget()->removeEventFilter(this);
    // Now, before the closed window is deleted with its children.
    const QPoint at = pos();
    setParent(m_heir, windowFlags());
    move(at);
    if (m_heir) {
        m_heir->installEventFilter(this);
        const QRect place = frameGeometry();
        const QList<QRect> buttons = buttonsOf(*m_heir);
        if (std::any_of(buttons.begin(), buttons.end(),
                        [&place](const QRect &button) { return place.intersects(button); }))
            placeBeside(*m_heir);
    }
    show();
}

void frmPlaceholders::closeEvent(QCloseEvent *event)
{
    if (modMain::gFormHost && modMain::gFormHost->placeholdersForm() == this)
        modMain::gFormHost->ClosePlaceholdersForm(true);
    QWidget::closeEvent(event);
}

} // namespace zaltor
