/*
 * A log pane that shows time-stamped lines with icons in a one-column list, with five action
 * buttons on its right and a splitter bar along its top. Log filters each message by type, adds it
 * to the LogModel, may expand the pane and may write the line to the open log file. Expanding and
 * collapsing go through animate, which asks SmartLogPlan::step for the next top and height. With
 * animation on, the 10 ms timer repeats animate until the step reports done. Dragging the splitter
 * while expanded moves the top and changes the height.
 */
#include "app/controls/SmartLog.h"

#include "app/controls/ImageButton.h"
#include "app/controls/LogModel.h"
#include "app/controls/SmartLogPlan.h"
#include "contract/Enumerations.h"
#include "engine/storage/Graphics.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <cstdlib>

namespace zaltor {

namespace {

constexpr int ButtonSize = 22;
constexpr int ButtonCount = 5;

// A flat label filled with the button-shadow colour, used both as the footer line and as the
// splitter bar.
QLabel *shadowLine(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Graphics::qColor(Graphics::SysButtonShadow));
    label->setPalette(palette);
    return label;
}

} // namespace

SmartLog::SmartLog(QWidget *parent)
    : QWidget(parent)
    , m_model(new LogModel(m_images, this))
    , m_lvwMain(new QTreeView(this))
    , m_tmrMain(new QTimer(this))
    , m_lblSplitter(shadowLine(this, "lblSplitter"))
    , m_lblFooter(shadowLine(this, "lblFooter"))
{
    m_images.Add(QStringLiteral("lock"),
                 ImageList::themeIcon(QStringLiteral("object-locked"), QStringLiteral("lock")));
    m_images.Add(QStringLiteral("viewlog"),
                 ImageList::themeIcon(QStringLiteral("text-x-generic"), QStringLiteral("viewlog")));
    m_images.Add(QStringLiteral("copy"),
                 ImageList::themeIcon(QStringLiteral("edit-copy"), QStringLiteral("copy")));
    m_images.Add(QStringLiteral("delete"),
                 ImageList::themeIcon(QStringLiteral("edit-clear"), QStyle::SP_DialogResetButton));
    m_images.Add(QStringLiteral("debug"),
                 ImageList::themeIcon(QStringLiteral("dialog-information"), QStyle::SP_FileDialogInfoView));
    m_images.Add(QStringLiteral("critical"),
                 ImageList::themeIcon(QStringLiteral("dialog-error"), QStyle::SP_MessageBoxCritical));
    m_images.Add(QStringLiteral("info"), ImageList::themeIcon(QStringLiteral("dialog-information"),
                                                              QStyle::SP_MessageBoxInformation));
    m_images.Add(QStringLiteral("alert"),
                 ImageList::themeIcon(QStringLiteral("dialog-warning"), QStyle::SP_MessageBoxWarning));
    m_images.Add(QStringLiteral("up"), ImageList::themeIcon(QStringLiteral("go-up"), QStyle::SP_ArrowUp));
    m_images.Add(QStringLiteral("down"),
                 ImageList::themeIcon(QStringLiteral("go-down"), QStyle::SP_ArrowDown));

    m_lvwMain->setObjectName(QStringLiteral("lvwMain"));
    m_lvwMain->setModel(m_model);
    m_lvwMain->setHeaderHidden(true);
    m_lvwMain->setRootIsDecorated(false);
    m_lvwMain->setUniformRowHeights(true);
    m_lvwMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvwMain->setIconSize(m_images.ImageSize());
    m_lvwMain->header()->setStretchLastSection(false);
    m_lvwMain->installEventFilter(this);
    m_lvwMain->viewport()->installEventFilter(this);
    m_lblSplitter->installEventFilter(this);

    // The picture order fixes each button's role below: 0 expand/collapse, 1 lock, 2 copy, 3
    // clear, 4 open file.
    static const char *const pictures[ButtonCount] = {"up", "lock", "copy", "delete", "viewlog"};
    for (int i = 0; i < ButtonCount; ++i) {
        auto *button = new ImageButton(this);
        button->setObjectName(QStringLiteral("cmdAction_%1").arg(i));
        // A tool of the pane, as a toolbar's buttons are: Tab passes through the rows only.
        button->setFocusPolicy(Qt::NoFocus);
        button->SetPixelSize(ButtonSize);
        button->setPicture(m_images.Picture(QLatin1String(pictures[i])));
        m_cmdAction.append(button);
    }
    // Only the lock button keeps a pressed state, which Locked reads.
    m_cmdAction[1]->setButtonType(ImageButton::ButtonToggle);
    SetButtonToolTips(QStringLiteral("Expand/Collapse"), QStringLiteral("Lock"),
                      QStringLiteral("Copy to clipboard"), QStringLiteral("Clear"),
                      QStringLiteral("Open log file"));
    connect(m_cmdAction[0], &ImageButton::Click, this, [this] { startAnimation(m_expanded ? -1 : 1); });
    connect(m_cmdAction[1], &ImageButton::Click, this, [this] {
        emit OnLock(Locked());
        emit OnResize();
    });
    connect(m_cmdAction[2], &ImageButton::Click, this, &SmartLog::copyRows);
    connect(m_cmdAction[3], &ImageButton::Click, m_model, &LogModel::clear);
    connect(m_cmdAction[4], &ImageButton::Click, this, &SmartLog::ShowLog);

    m_tmrMain->setObjectName(QStringLiteral("tmrMain"));
    m_tmrMain->setInterval(10);
    // Each tick repeats the last direction; animate stops the timer when the step is done.
    connect(m_tmrMain, &QTimer::timeout, this, [this] { animate(m_direction); });
    // Raised so the footer line stays above its siblings, the list view included, where they
    // overlap.
    m_lblFooter->raise();
    // The pane lies over the views it grows over: the room beside its buttons hides them too.
    setAutoFillBackground(true);
    layoutControls();
}

SmartLog::~SmartLog()
{
    CloseFile();
}

void SmartLog::setMaxHeight(int pixels)
{
    // Heights up to SmartLogPlan::SmallestMaxHeight are ignored and the old maximum stays.
    if (pixels > SmartLogPlan::SmallestMaxHeight)
        m_maxHeight = pixels;
}

int SmartLog::OriginalHeight() const
{
    // The first button's height is the pane's base height: collapsing aims at it plus the
    // splitter, and splitterMoved never shrinks the pane to it or below.
    return m_cmdAction[0]->height();
}

bool SmartLog::Locked() const
{
    return m_cmdAction[1]->Pressed();
}

void SmartLog::setLocked(bool value)
{
    m_cmdAction[1]->setPressed(value);
}

void SmartLog::SetButtonToolTips(const QString &expandText, const QString &lockText, const QString &copyText,
                                 const QString &clearText, const QString &viewLogText)
{
    const QString texts[ButtonCount] = {expandText, lockText, copyText, clearText, viewLogText};
    for (int i = 0; i < ButtonCount; ++i)
        m_cmdAction[i]->setToolTip(texts[i]);
}

void SmartLog::Expand()
{
    if (m_animated)
        startAnimation(1);
    else
        animate(1);
}

void SmartLog::Collapse()
{
    if (m_animated)
        startAnimation(-1);
    else
        animate(-1);
}

void SmartLog::startAnimation(int direction)
{
    // Nothing moves in this call; the first timer tick takes the first step.
    m_direction = direction;
    // The pane counts as expanded from the start of its way there.
    m_expanded = direction == 1;
    m_tmrMain->start();
}

void SmartLog::animate(int direction)
{
    m_direction = direction;
    m_expanded = direction == 1;
    // Expanded shows the down arrow, the way the next click moves the pane.
    m_cmdAction[0]->setPicture(m_images.Picture(m_expanded ? QStringLiteral("down") : QStringLiteral("up")));
    const SmartLogPlan::Step step = SmartLogPlan::step(y(), height(), m_direction, m_animated, m_maxHeight,
                                                       OriginalHeight() + SmartLogPlan::SplitterHeight);
    // The timer stops before the layout so that layoutControls, which only adjusts the list width
    // while the timer runs, places buttons and list fully on the last step.
    if (step.done)
        m_tmrMain->stop();
    move(x(), step.top);
    setFixedHeight(step.height);
    layoutControls();
    if (!step.done)
        return;
    // The rest runs once per expand or collapse, at its last step.
    if (m_model->rowCount() > 0)
        m_lvwMain->scrollToBottom();
    // The resize cursor shows only when expanded, matching eventFilter, which drags only then.
    m_lblSplitter->setCursor(m_expanded ? Qt::SizeVerCursor : Qt::ArrowCursor);
    if (m_expanded)
        emit OnExpand();
    else
        emit OnCollapse();
    emit OnResize();
}

void SmartLog::Log(const QString &message, qint32 logType, const QString &toolTipText, const QString &tag)
{
    // A message whose type the view's mask rejects reaches neither the list nor the file.
    const QString line = SmartLogPlan::logLine(message, QDateTime::currentDateTime(), QLocale::system());
    if (!(logType & m_logType))
        return;
    // Type 4 expands a collapsed pane when m_expandOnError is set; Expand either starts the timer
    // or runs one step at once, by m_animated.
    if (logType == 4 && !m_expanded && m_expandOnError)
        Expand();
    m_model->append(
        {u' ' + line, SmartLogPlan::iconKey(logType), tag, tag.isEmpty() ? QString() : toolTipText});
    m_lvwMain->scrollToBottom();
    // The file gets the line only when the type passes both masks, since the view's mask was
    // checked first.
    if (logType & m_fileLogType)
        m_file.Write(line);
}

void SmartLog::UpdateButtonStyle(const cButtonStylePtr &styleDefault, const cButtonStylePtr &styleHover,
                                 const cButtonStylePtr &stylePressed, int pixelSize)
{
    for (ImageButton *button : std::as_const(m_cmdAction)) {
        button->setFillStyle(1);
        button->setStyleDefault(styleDefault);
        button->setStyleHover(styleHover);
        button->setStylePressed(stylePressed);
        button->SetPixelSize(pixelSize);
    }
    layoutControls();
}

bool SmartLog::OpenFile(const QString &filePath)
{
    // The path is kept before anything else, so ClearFile can reopen it even after a failed open.
    m_defaultFilePath = filePath;
    CloseFile();
    if (m_file.Open(filePath, m_appendDate, DateTime::currentDateTime()))
        return true;
    // The failure is reported through Log as LogErrors, so it shows only when m_logType admits
    // that type.
    Log(m_file.CurrentFilePath() + QStringLiteral("     ") + m_file.ErrorText(), LogErrors);
    return false;
}

void SmartLog::CloseFile()
{
    m_file.Close();
}

void SmartLog::ClearFile()
{
    if (!m_file.IsOpen())
        return;
    CloseFile();
    m_file.Remove();
    // The file is closed before it is removed; reopening starts a new one at the same path, with
    // m_appendDate and the current time.
    OpenFile(m_defaultFilePath);
}

void SmartLog::ShowLog()
{
    const QString path = CurrentFilePath();
    // Only an existing regular file is handed to the desktop's default handler.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SmartLog::copyRows()
{
    QString text;
    // Every row ends in CRLF, the last one included, and keeps the leading space that Log adds.
    for (int i = 0; i < m_model->rowCount(); ++i)
        text += m_model->row(i).text + QStringLiteral("\r\n");
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

QString SmartLog::toolTipOf(int row) const
{
    // Rows outside the model, such as -1 for an empty area, get no tip.
    if (row < 0 || row >= m_model->rowCount())
        return QString();
    const LogModel::Row &entry = m_model->row(row);
    if (!entry.tag.isEmpty())
        return entry.toolTip;
    // An untagged row shows its full text only when it overflows: in a 300-pixel view, a 290-pixel
    // text gives 310 > 300 and a tip.
    if (m_lvwMain->fontMetrics().horizontalAdvance(entry.text) + 20 > m_lvwMain->width())
        return entry.text;
    return QString();
}

void SmartLog::resizeEvent(QResizeEvent *)
{
    layoutControls();
}

void SmartLog::layoutControls()
{
    const int w = width(), h = height();
    // Expanded, buttons that don't fit under each other go into a further column on the left, so
    // that all of them stay within reach at a low pane; collapsed, only the first one shows.
    const int buttonWidth = m_cmdAction[0]->width();
    const int buttonHeight = std::max(1, m_cmdAction[0]->height());
    const int count = int(m_cmdAction.size());
    // Expanded with room for 3 buttons: rows 3, columns (5 + 2) / 3 = 2, so the list loses two
    // button widths; rows is at least 1, so a very low pane gives 5 columns. Collapsed, one column
    // holds all five.
    const int rows = m_expanded ? std::clamp((h - SmartLogPlan::SplitterHeight) / buttonHeight, 1, count) : count;
    const int columns = (count + rows - 1) / rows;
    const int listWidth = w - columns * buttonWidth;
    m_lblSplitter->setGeometry(0, 0, w, SmartLogPlan::SplitterHeight);
    m_lblFooter->setGeometry(0, h - 2, listWidth, 1);
    // While the timer runs only the list width follows; the buttons and the list height wait for
    // the final step.
    if (m_tmrMain->isActive()) {
        m_lvwMain->resize(listWidth, m_lvwMain->height());
        return;
    }
    // Button i goes to column i / rows counted from the right, and to row i % rows below the
    // splitter.
    for (int i = 0; i < count; ++i)
        m_cmdAction[i]->move(w - (i / rows + 1) * buttonWidth,
                             SmartLogPlan::SplitterHeight + (i % rows) * buttonHeight);
    // Collapsed, the list is one row high: it shows the last row, without a scroll bar of arrows.
    m_lvwMain->setVerticalScrollBarPolicy(m_expanded ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // std::abs keeps the height non-negative while the pane is under 4 pixels high.
    m_lvwMain->setGeometry(0, SmartLogPlan::SplitterHeight, listWidth, std::abs(h - 4));
    m_lvwMain->setColumnWidth(0, std::abs(listWidth - 25));
}

void SmartLog::splitterMoved(int y)
{
    // y is the mouse position within the splitter at the pane's top: dragging 30 pixels up gives y
    // = -30, a top 30 higher and height m_maxHeight + 30, which becomes the new maximum.
    const int top = this->y() + y;
    const int height = m_maxHeight - y;
    // The move is refused when the top would fall below 1 or the height would not exceed the base
    // height.
    if (top < 1 || height <= OriginalHeight())
        return;
    move(x(), top);
    setFixedHeight(height);
    m_maxHeight = height;
    layoutControls();
    emit OnResize();
}

bool SmartLog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lblSplitter) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // A drag lasts from press to release on the splitter; moves resize only while
            // expanded.
            m_dragging = true;
            break;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        case QEvent::MouseMove:
            if (m_dragging && m_expanded)
                splitterMoved(int(static_cast<QMouseEvent *>(event)->position().y()));
            break;
        default:
            break;
        }
    } else if (watched == m_lvwMain) {
        // Focus arriving in the list, by Tab or by click, expands the pane.
        if (event->type() == QEvent::FocusIn)
            Expand();
    } else if (watched == m_lvwMain->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Kept for the double-click, which acts on the pressed row; -1 for an empty area.
            m_pressedRow = m_lvwMain->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()).row();
            break;
        case QEvent::MouseButtonDblClick:
            // Only tagged rows raise OnContext, passing their tag.
            if (m_pressedRow >= 0 && m_pressedRow < m_model->rowCount() &&
                !m_model->row(m_pressedRow).tag.isEmpty())
                emit OnContext(m_model->row(m_pressedRow).tag);
            break;
        case QEvent::ToolTip: {
            auto *help = static_cast<QHelpEvent *>(event);
            const QString text = toolTipOf(m_lvwMain->indexAt(help->pos()).row());
            if (text.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), text, m_lvwMain->viewport());
            // Taken in every case, so the view's own tip never shows.
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zaltor
