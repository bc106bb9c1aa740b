#include "engine/windows/KeyLetters.h"

#include "engine/storage/Mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStackedLayout>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace zaltor {

namespace {

// The letter a control had, kept for when its caption changes and loses the mark, and the caption
// with its letter as it was placed: a caption the window gave since, with a letter of its own, has
// its letter placed first.
const char *const HeldLetter = "zaltorKeyLetter";
const char *const PlacedText = "zaltorKeyLetterText";

using Page = std::pair<const QStackedLayout *, int>;

// A caption that takes a letter: a control's, or a tab's of a tab bar.
struct Entry
{
    Entry(QWidget *widget, QWidget *reaching, int tabIndex = -1)
        : control(widget)
        , reached(reaching)
        , tab(tabIndex)
    {}

    QWidget *control;
    // The widget its letter reaches: a label's buddy, else the control.
    QWidget *reached;
    int tab;
    // The pages of stacks it lies on, outermost first.
    QList<Page> pages;
    // Its place in the window's tab order.
    int order = INT_MAX;
    // Its caption was given with a letter since the last placing.
    bool given = false;
};

QString textOf(const Entry &entry)
{
    if (entry.tab >= 0)
        return static_cast<QTabBar *>(entry.control)->tabText(entry.tab);
    if (auto *button = qobject_cast<QAbstractButton *>(entry.control))
        return button->text();
    if (auto *group = qobject_cast<QGroupBox *>(entry.control))
        return group->title();
    return static_cast<QLabel *>(entry.control)->text();
}

void setTextOf(const Entry &entry, const QString &text)
{
    if (textOf(entry) == text)
        return;
    if (entry.tab >= 0)
        static_cast<QTabBar *>(entry.control)->setTabText(entry.tab, text);
    else if (auto *button = qobject_cast<QAbstractButton *>(entry.control))
        button->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(entry.control))
        group->setTitle(text);
    else
        static_cast<QLabel *>(entry.control)->setText(text);
}

bool plainLabel(const QLabel &label)
{
    return label.textFormat() == Qt::PlainText ||
           (label.textFormat() == Qt::AutoText && !Qt::mightBeRichText(label.text()));
}

// The captions of a control that take a letter.
void collect(QWidget *control, QList<Entry> &entries)
{
    if (auto *tabs = qobject_cast<QTabBar *>(control)) {
        for (int tab = 0; tab < tabs->count(); ++tab)
            if (!tabs->tabText(tab).isEmpty())
                entries.append(Entry(control, control, tab));
        return;
    }
    // Qt's own parts (a calendar's month button), and pictures whose caption is only a tip.
    if (control->objectName().startsWith(QLatin1String("qt_")))
        return;
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        const auto *tool = qobject_cast<QToolButton *>(control);
        if (!button->text().isEmpty() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
            entries.append(Entry(control, control));
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        if (label->buddy() && !label->text().isEmpty() && plainLabel(*label))
            entries.append(Entry(control, label->buddy()));
    } else if (auto *group = qobject_cast<QGroupBox *>(control)) {
        if (group->isCheckable() && !group->title().isEmpty())
            entries.append(Entry(control, control));
    }
}

// The window's captions that take a letter, those given a letter since the last placing first,
// then in the window's tab order, each with the pages it lies on.
QList<Entry> entriesOf(QWidget *window)
{
    QList<Entry> entries;
    for (QWidget *control : window->findChildren<QWidget *>())
        if (control->window() == window)
            collect(control, entries);
    QHash<const QWidget *, int> order;
    QWidget *next = window;
    do {
        order.insert(next, int(order.size()));
        next = next->nextInFocusChain();
    } while (next && next != window && !order.contains(next));
    QHash<const QWidget *, Page> pageOf;
    for (const QStackedLayout *stack : window->findChildren<QStackedLayout *>())
        for (int page = 0; page < stack->count(); ++page)
            if (const QWidget *widget = stack->widget(page))
                pageOf.insert(widget, {stack, page});
    for (Entry &entry : entries) {
        entry.order = order.value(entry.reached, INT_MAX);
        qsizetype mark = -1;
        const QString text = textOf(entry);
        Mnemonics::plain(text, &mark);
        entry.given = mark >= 0 && (entry.tab >= 0 || entry.control->property(PlacedText).toString() != text);
        for (const QWidget *widget = entry.control; widget && widget != window; widget = widget->parentWidget())
            if (const auto page = pageOf.constFind(widget); page != pageOf.cend())
                entry.pages.prepend(*page);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &one, const Entry &other) {
        return one.given != other.given ? one.given : one.order < other.order;
    });
    return entries;
}

// The entries (by index) on the same pages, the outer ones first: what always shows keeps its
// letters before what shows on one page.
QList<QList<qsizetype>> groupsOf(const QList<Entry> &entries)
{
    QList<QList<qsizetype>> groups;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const QList<qsizetype> &members) {
            return entries[members.first()].pages == entries[i].pages;
        });
        if (group == groups.end())
            groups.append(QList<qsizetype>{i});
        else
            group->append(i);
    }
    std::stable_sort(groups.begin(), groups.end(), [&](const QList<qsizetype> &one, const QList<qsizetype> &other) {
        return entries[one.first()].pages.size() < entries[other.first()].pages.size();
    });
    return groups;
}

// The letter an Alt shortcut takes; none for another key.
QChar altLetter(const QKeySequence &key)
{
    if (key.count() != 1 || key[0].keyboardModifiers() != Qt::AltModifier)
        return {};
    const QString text = QKeySequence(key[0].key()).toString();
    return text.size() == 1 ? Mnemonics::letter(text[0]) : QChar();
}

// The letters the window's menu bar and Alt shortcuts hold.
QSet<QChar> heldElsewhere(QWidget *window)
{
    QSet<QChar> held;
    for (const QMenuBar *bar : window->findChildren<QMenuBar *>())
        if (bar->window() == window)
            for (const QAction *action : bar->actions()) {
                qsizetype at = -1;
                const QString caption = Mnemonics::plain(action->text(), &at);
                if (action->isVisible() && at >= 0)
                    held.insert(Mnemonics::letter(caption[at]));
            }
    for (const QShortcut *shortcut : window->findChildren<QShortcut *>())
        held.insert(altLetter(shortcut->key()));
    QList<QAction *> actions = window->actions();
    for (const QMenu *menu : window->findChildren<QMenu *>())
        actions += menu->actions();
    for (const QAction *action : std::as_const(actions))
        for (const QKeySequence &key : action->shortcuts())
            held.insert(altLetter(key));
    held.remove(QChar());
    return held;
}

// Whether two sets of pages can show at once: not on two pages of one stack.
bool together(const QList<Page> &one, const QList<Page> &other)
{
    for (const Page &page : one)
        for (const Page &second : other)
            if (page.first == second.first && page.second != second.second)
                return false;
    return true;
}

} // namespace

void KeyLetters::keep(QWidget *window)
{
    if (!window)
        return;
    if (!window->findChild<KeyLetters *>(QString(), Qt::FindDirectChildrenOnly))
        window->installEventFilter(new KeyLetters(window));
    place(window);
}

bool KeyLetters::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == parent())
        place(static_cast<QWidget *>(watched));
    return false;
}

void KeyLetters::place(QWidget *window)
{
    if (!window)
        return;
    const QList<Entry> entries = entriesOf(window);
    const QList<QList<qsizetype>> groups = groupsOf(entries);
    const QSet<QChar> held = heldElsewhere(window);
    // The letters each group took, in the groups' order.
    QList<QSet<QChar>> took;
    for (const QList<qsizetype> &group : groups) {
        const QList<Page> &pages = entries[group.first()].pages;
        QSet<QChar> taken = held;
        for (qsizetype before = 0; before < took.size(); ++before)
            if (together(pages, entries[groups[before].first()].pages))
                taken.unite(took[before]);
        QStringList captions;
        QList<qsizetype> preferred;
        for (const qsizetype i : group) {
            qsizetype place = -1;
            captions.append(Mnemonics::plain(textOf(entries[i]), &place));
            const QString had = entries[i].tab < 0 ? entries[i].control->property(HeldLetter).toString() : QString();
            if (place < 0 && !had.isEmpty())
                place = Mnemonics::find(captions.last(), had[0]);
            preferred.append(place);
        }
        const QSet<QChar> before = taken;
        const QList<qsizetype> places = Mnemonics::assign(captions, preferred, &taken);
        took.append(taken - before);
        for (qsizetype at = 0; at < group.size(); ++at) {
            const Entry &entry = entries[group[at]];
            const QString text = Mnemonics::marked(captions[at], places[at]);
            setTextOf(entry, text);
            if (entry.tab >= 0)
                continue;
            entry.control->setProperty(PlacedText, text);
            if (places[at] >= 0)
                entry.control->setProperty(HeldLetter, QString(captions[at][places[at]]));
        }
    }
}

} // namespace zaltor
