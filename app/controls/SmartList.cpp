#include "app/controls/SmartList.h"

#include "app/controls/ImageList.h"
#include "app/controls/SmartListPlan.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QWindow>

namespace zaltor {

// The combo box, telling the list when its popup opens and closes, whoever asked for it.
class SmartList::Combo : public QComboBox
{
public:
    explicit Combo(SmartList *owner)
        : QComboBox(owner)
        , m_owner(owner)
    {}

    void showPopup() override
    {
        m_owner->popupShowing();
        QComboBox::showPopup();
        m_owner->popupShown();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        m_owner->popupHidden();
    }

    // Since when the popup shows: the release of the click that opened it chooses nothing.
    QElapsedTimer shown;
    // A press in the list started the click that ends now.
    bool pressInList = false;

private:
    SmartList *m_owner;
};

SmartList::SmartList(QWidget *parent)
    : QWidget(parent)
    , m_combo(new Combo(this))
{
    m_combo->setObjectName(QStringLiteral("cboMain"));
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setCompleter(nullptr);
    m_combo->setIconSize(QSize(16, 16));
    QLineEdit *field = txtMain();
    field->setObjectName(QStringLiteral("txtMain"));
    field->setAcceptDrops(false);
    // Enter belongs to the list's own rule; the combo would pick an entry of the same text.
    disconnect(field, &QLineEdit::returnPressed, m_combo, nullptr);
    connect(field, &QLineEdit::textChanged, this, &SmartList::textChanged);
    m_combo->installEventFilter(this);
    field->installEventFilter(this);
    m_combo->view()->installEventFilter(this);
    m_combo->view()->viewport()->installEventFilter(this);
    // The open list's window, which takes every press while it shows.
    m_combo->view()->window()->installEventFilter(this);
    setFocusProxy(m_combo);
    setFixedHeight(m_combo->sizeHint().height());
}

QLineEdit *SmartList::txtMain() const
{
    return m_combo->lineEdit();
}

QComboBox *SmartList::cboMain() const
{
    return m_combo;
}

QSize SmartList::sizeHint() const
{
    return m_combo->sizeHint();
}

bool SmartList::Expanded() const
{
    return m_combo->view()->isVisible();
}

void SmartList::setExpanded(bool value)
{
    if (value == Expanded())
        return;
    if (value) {
        open();
        return;
    }
    emit OnBeforeCollapse();
    m_combo->hidePopup();
}

QString SmartList::Text() const
{
    return txtMain()->text();
}

void SmartList::setText(const QString &text)
{
    setFieldText(text);
}

bool SmartList::OLEDropEnabled() const
{
    return txtMain()->acceptDrops();
}

void SmartList::setOLEDropEnabled(bool value)
{
    txtMain()->setAcceptDrops(value);
}

void SmartList::setDynamicList(bool value)
{
    m_dynamicList = value;
    if (value)
        fillPlaceholders();
}

bool SmartList::Locked() const
{
    return txtMain()->isReadOnly();
}

void SmartList::setLocked(bool value)
{
    txtMain()->setReadOnly(value);
}

int SmartList::DroppedWidth() const
{
    return std::max(m_droppedWidth, m_combo->width());
}

void SmartList::setDroppedWidth(int pixels)
{
    m_droppedWidth = pixels;
    m_combo->view()->setMinimumWidth(pixels);
}

template <typename Change> void SmartList::changeEntries(Change change)
{
    QLineEdit *field = txtMain();
    const QString text = field->text();
    const int cursor = field->cursorPosition();
    const QSignalBlocker blocker(field);
    change();
    // No entry is current: the field shows no entry's picture, and the text stays the field's.
    m_combo->setCurrentIndex(-1);
    if (field->text() != text) {
        field->setText(text);
        field->setCursorPosition(cursor);
    }
}

int SmartList::AddItem(const QString &text, const QString &imageKey)
{
    QStringList entries;
    for (int i = 0; i < m_combo->count(); ++i)
        entries.append(m_combo->itemText(i));
    const int position = SmartListPlan::insertPosition(entries, text, Sorted);
    const QIcon icon = m_images && !imageKey.isEmpty() ? m_images->Icon(imageKey) : QIcon();
    changeEntries([&] { m_combo->insertItem(position, icon, text, imageKey); });
    return position;
}

int SmartList::ItemCount() const
{
    return m_combo->count();
}

QString SmartList::ItemText(int index) const
{
    return m_combo->itemText(index);
}

QString SmartList::ItemImageKey(int index) const
{
    return m_combo->itemData(index).toString();
}

void SmartList::ClearItems()
{
    changeEntries([this] { m_combo->clear(); });
}

void SmartList::fillPlaceholders()
{
    changeEntries([this] {
        m_combo->clear();
        auto *model = qobject_cast<QStandardItemModel *>(m_combo->model());
        for (int i = 0; i < DummyListSize; ++i) {
            m_combo->addItem(QString());
            // Nothing to choose until the host fills the list.
            if (model)
                model->item(i)->setEnabled(false);
        }
    });
}

void SmartList::setFieldText(const QString &text)
{
    const QScopedValueRollback<bool> updating(m_updating, true);
    txtMain()->setText(text);
}

void SmartList::textChanged()
{
    if (!m_updating && ExpandOnChange) {
        m_browsing = false;
        openOnMatch();
    }
    updateToolTip();
    emit OnChange();
}

void SmartList::updateToolTip()
{
    QLineEdit *field = txtMain();
    const bool wide = field->fontMetrics().horizontalAdvance(field->text()) > field->width();
    field->setToolTip(wide ? field->text() : QString());
}

void SmartList::open()
{
    emit OnBeforeExpand();
    if (Expanded()) {
        popupShown();
        return;
    }
    const QScopedValueRollback<bool> opening(m_opening, true);
    m_combo->showPopup();
}

void SmartList::openOnMatch()
{
    // The host fills the entries first; the list shows only while one begins with the typed
    // text, so it never covers what lies below the field for nothing.
    emit OnBeforeExpand();
    QStringList entries;
    for (int i = 0; i < m_combo->count(); ++i)
        entries.append(m_combo->itemText(i));
    const int match = SmartListPlan::matchingEntry(entries, Text());
    const bool matches =
        !Text().isEmpty() && match >= 0 && entries[match].startsWith(Text(), Qt::CaseInsensitive);
    if (!matches) {
        if (Expanded())
            m_combo->hidePopup();
        return;
    }
    if (Expanded()) {
        popupShown();
        return;
    }
    const QScopedValueRollback<bool> opening(m_opening, true);
    m_combo->showPopup();
}

void SmartList::popupShowing()
{
    if (!m_opening)
        emit OnBeforeExpand();
    m_browsing = false;
    m_combo->pressInList = false;
    m_combo->shown.start();
}

void SmartList::popupShown()
{
    QStringList entries;
    for (int i = 0; i < m_combo->count(); ++i)
        entries.append(m_combo->itemText(i));
    const int match = SmartListPlan::matchingEntry(entries, Text());
    if (match >= 0 && Expanded())
        m_combo->view()->setCurrentIndex(m_combo->model()->index(match, m_combo->modelColumn()));
}

void SmartList::popupHidden()
{
    if (m_dynamicList)
        fillPlaceholders();
}

void SmartList::enterInField()
{
    QString text = Text();
    {
        const QScopedValueRollback<bool> updating(m_updating, true);
        emit OnBeforeSelect(&text);
    }
    if (Text() != text)
        setFieldText(text);
    else if (CollapseOnSelect)
        setExpanded(false);
}

void SmartList::choose(int index)
{
    if (m_updating || index < 0 || index >= m_combo->count())
        return;
    QString text = m_combo->itemText(index);
    m_combo->hidePopup();
    emit OnBeforeSelect(&text);
    if (Text() != text)
        setFieldText(text);
    if (txtMain()->isEnabled())
        m_combo->setFocus();
}

bool SmartList::keyInField(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (m_combo->isVisible()) {
            setExpanded(true);
            m_browsing = true;
            QKeyEvent arrow(QEvent::KeyPress, event->key(), Qt::NoModifier);
            QCoreApplication::sendEvent(m_combo->view(), &arrow);
        }
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The combo would put another entry into the field.
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enterInField();
        // The key goes on, to a dialog's default button.
        return false;
    default:
        return false;
    }
}

bool SmartList::keyInList(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        m_browsing = true;
        return false;
    case Qt::Key_Escape:
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_browsing)
            choose(m_combo->view()->currentIndex().row());
        else
            enterInField();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The focus moves on as from the field.
        m_combo->hidePopup();
        QCoreApplication::sendEvent(m_combo, event);
        return true;
    default:
        // Typing goes on in the field while the list is open.
        m_browsing = false;
        QCoreApplication::sendEvent(txtMain(), event);
        return true;
    }
}

bool SmartList::dragOnField(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        Qt::DropAction effect = Qt::IgnoreAction;
        emit OLEDragOver(drag->mimeData(), &effect);
        if (effect == Qt::IgnoreAction) {
            drag->ignore();
        } else {
            drag->setDropAction(effect);
            drag->accept();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        emit OLEDragDrop(drop->mimeData());
        drop->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        return true;
    default:
        return false;
    }
}

bool SmartList::pressOutsideList(QMouseEvent *event)
{
    QWidget *list = m_combo->view()->window();
    const QPoint global = event->globalPosition().toPoint();
    // Inside the list it is the list's; on the list's own field or arrow it only closes the list.
    if (list->rect().contains(list->mapFromGlobal(global)) ||
        m_combo->rect().contains(m_combo->mapFromGlobal(global)))
        return false;
    // A press on another control of this window closes the list and acts there at once, as it
    // does when no list is open: the press goes to the window, which then finds the control under
    // it for the release too. The platform's own replay, where there is one, would press twice.
    list->setAttribute(Qt::WA_NoMouseReplay);
    m_combo->hidePopup();
    list->setAttribute(Qt::WA_NoMouseReplay, false);
    const QWidget *under = QApplication::widgetAt(global);
    QWindow *window = under && under->window() == this->window() ? under->window()->windowHandle() : nullptr;
    if (!window)
        return true;
    const QPointF local = window->mapFromGlobal(event->globalPosition());
    QMouseEvent press(event->type(), local, local, event->globalPosition(), event->button(), event->buttons(),
                      event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(window, &press);
    return true;
}

bool SmartList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_combo->view()->window() && event->type() == QEvent::MouseButtonPress)
        return pressOutsideList(static_cast<QMouseEvent *>(event));
    if (watched == m_combo) {
        if (event->type() == QEvent::KeyPress)
            return keyInField(static_cast<QKeyEvent *>(event));
        // The wheel would put another entry into the field.
        if (event->type() == QEvent::Wheel)
            return true;
    } else if (watched == txtMain()) {
        return dragOnField(event);
    } else if (watched == m_combo->view()) {
        if (event->type() == QEvent::KeyPress)
            return keyInList(static_cast<QKeyEvent *>(event));
        // The popup would choose on Enter before the key arrives; the list wants the key itself.
        if (event->type() == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                event->accept();
                return true;
            }
        }
    } else if (watched == m_combo->view()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_combo->pressInList = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QModelIndex index = m_combo->view()->indexAt(mouse->position().toPoint());
            const bool deliberate =
                m_combo->pressInList || m_combo->shown.elapsed() > QApplication::doubleClickInterval();
            if (mouse->button() == Qt::LeftButton && deliberate && index.isValid() &&
                (index.flags() & Qt::ItemIsEnabled))
                choose(index.row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SmartList::resizeEvent(QResizeEvent *)
{
    m_combo->setGeometry(0, 0, width(), m_combo->sizeHint().height());
    setFixedHeight(m_combo->height());
    updateToolTip();
}

} // namespace zaltor
