#include "app/controller/cBase.h"
#include "app/controls/SmartFrame.h"
#include "app/dialogs/frmSimpleCopy.h"
#include "app/dialogs/frmSyncProcess.h"
#include "app/program/LanguageFiles.h"
#include "app/program/frmMessageBox.h"
#include "app/program/modMain.h"
#include "app/settings/frmDebug.h"
#include "app/settings/frmPlaceholders.h"
#include "contract/Enumerations.h"
#include "engine/storage/Mnemonics.h"
#include "engine/storage/cLocalization.h"
#include "tests/app/settings/EveryWindow.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStackedLayout>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <climits>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// English, and each language whose file the program folder holds.
QStringList shippedLanguages()
{
    cLocalization table;
    table.GetFiles(programFolder() + QStringLiteral("/languages"));
    return QStringList{QString()} + table.Languages();
}

// The keys the controls of a window grab, the clashes among them and the controls without one: a
// key that two controls showing together grab reaches neither (Qt only moves the focus between
// them), a letter that two entries of one menu share opens only the first, and a button, check box
// or tab whose caption has a letter, or a field that a label names, is reached by a letter too.
class GrabbedKeys
{
public:
    // The window as it opens and with each page of its stacks and tabs in front, and its menus.
    void window(QWidget *window)
    {
        window->show();
        QCoreApplication::processEvents();
        view(window);
        for (QStackedLayout *stack : window->findChildren<QStackedLayout *>())
            eachPage(window, stack);
        for (QTabBar *tabs : window->findChildren<QTabBar *>())
            eachPage(window, tabs);
        for (QMenu *menu : window->findChildren<QMenu *>()) {
            QMap<QString, QStringList> keys;
            for (QAction *action : menu->actions())
                if (action->isVisible() && !action->isSeparator())
                    add(keys, QKeySequence::mnemonic(action->text()), action->text());
            report(window->objectName() + QStringLiteral(" menu ") + menu->title(), keys);
        }
    }

    QSet<QString> clashes;
    QSet<QString> unlettered;

    // What the test found, one line each; empty when all is well.
    QString faults() const
    {
        QStringList lines = QStringList(clashes.values()) + QStringList(unlettered.values());
        lines.sort();
        return lines.join(u'\n');
    }

private:
    // Each page of a stack or tab bar in front in turn, then the one that was.
    template <typename Pages> void eachPage(QWidget *window, Pages *pages)
    {
        const int shown = pages->currentIndex();
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            QCoreApplication::processEvents();
            view(window);
        }
        pages->setCurrentIndex(shown);
    }

    void view(QWidget *window)
    {
        QMap<QString, QStringList> keys;
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        widgets.prepend(window);
        for (QWidget *widget : std::as_const(widgets)) {
            if (widget != window && (widget->window() != window || !widget->isVisibleTo(window)))
                continue;
            const QString where = widget->objectName().isEmpty()
                                      ? QString::fromLatin1(widget->metaObject()->className())
                                      : widget->objectName();
            for (const QString &caption : captions(widget))
                add(keys, QKeySequence::mnemonic(caption), where + QStringLiteral(" \"") + caption + u'"');
            for (const QString &caption : unletteredCaptions(widget, window))
                unlettered.insert(window->objectName() + QStringLiteral(" without a letter: ") + where +
                                  QStringLiteral(" \"") + caption + u'"');
        }
        for (QShortcut *shortcut : window->findChildren<QShortcut *>())
            add(keys, shortcut->key(), QStringLiteral("shortcut"));
        for (QMenu *menu : window->findChildren<QMenu *>())
            for (QAction *action : menu->actions())
                for (const QKeySequence &key : action->shortcuts())
                    add(keys, key, action->text());
        report(window->objectName(), keys);
    }

    // The texts whose marked letter the widget grabs with Alt.
    static QStringList captions(QWidget *widget)
    {
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return {button->text()};
        if (auto *label = qobject_cast<QLabel *>(widget))
            return label->buddy() ? QStringList{label->text()} : QStringList();
        if (auto *group = qobject_cast<QGroupBox *>(widget))
            return {group->title()};
        QStringList texts;
        if (auto *tabs = qobject_cast<QTabBar *>(widget))
            for (int tab = 0; tab < tabs->count(); ++tab)
                texts.append(tabs->tabText(tab));
        if (auto *bar = qobject_cast<QMenuBar *>(widget))
            for (QAction *action : bar->actions())
                if (action->isVisible())
                    texts.append(action->text());
        return texts;
    }

    // The captions of a control that should reach it by a letter and don't: a button's, check
    // box's or tab's with a letter or digit (a picture button's tip excepted), a field's label's,
    // and a label's that stands before a field without being its label.
    static QStringList unletteredCaptions(QWidget *widget, QWidget *window)
    {
        const auto wants = [](const QString &caption) {
            return std::any_of(caption.cbegin(), caption.cend(), [](QChar c) { return c.isLetterOrNumber(); }) &&
                   QKeySequence::mnemonic(caption).isEmpty();
        };
        QStringList missing;
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            const auto *tool = qobject_cast<QToolButton *>(widget);
            if (!widget->objectName().startsWith(QLatin1String("qt_")) &&
                !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) && wants(button->text()))
                missing.append(button->text());
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            if (group->isCheckable() && wants(group->title()))
                missing.append(group->title());
        } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            for (int tab = 0; tab < tabs->count(); ++tab)
                if (wants(tabs->tabText(tab)))
                    missing.append(tabs->tabText(tab));
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            const bool plain = label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text());
            if (label->buddy() ? wants(label->text()) : plain && !label->text().isEmpty() && namesField(label, window))
                missing.append(label->text());
        }
        return missing;
    }

    // Whether a label stands before a field on its line, the next thing right of it, as a field's
    // caption does (a field of its own, or one holding fields such as a location bar); a unit right
    // after a field (the "H" of hours) and a frame's caption name none.
    static bool namesField(QLabel *label, QWidget *window)
    {
        if (qobject_cast<SmartFrame *>(label->parentWidget()) && label->objectName() == QLatin1String("lblCaption"))
            return false;
        const QRect caption(label->mapTo(window, QPoint()), label->size());
        const int line = caption.center().y();
        const auto isField = [](const QWidget *widget) {
            return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget) ||
                   qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QPlainTextEdit *>(widget) ||
                   qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QAbstractItemView *>(widget);
        };
        const auto holdsField = [&](const QWidget *widget) {
            if (isField(widget))
                return true;
            const QList<QWidget *> inside = widget->findChildren<QWidget *>();
            return std::any_of(inside.cbegin(), inside.cend(), isField);
        };
        const QWidget *next = nullptr;
        int nextLeft = INT_MAX;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (widget == label || widget->window() != window || !widget->isVisibleTo(window) ||
                !(qobject_cast<QLabel *>(widget) || (widget->focusPolicy() & Qt::TabFocus) || holdsField(widget)))
                continue;
            const QRect box(widget->mapTo(window, QPoint()), widget->size());
            if (box.top() > line || box.bottom() < line)
                continue;
            if (isField(widget) && box.right() < caption.left() && caption.left() - box.right() <= 8)
                return false;
            // Of a bar and its first button, which begin alike, the bar.
            if (box.left() > caption.right() &&
                (box.left() < nextLeft || (box.left() == nextLeft && holdsField(widget) && !holdsField(next)))) {
                next = widget;
                nextLeft = box.left();
            }
        }
        return next && holdsField(next) && nextLeft - caption.right() <= 30;
    }

    static void add(QMap<QString, QStringList> &keys, const QKeySequence &key, const QString &holder)
    {
        if (!key.isEmpty() && !keys[key.toString()].contains(holder))
            keys[key.toString()].append(holder);
    }

    void report(const QString &where, const QMap<QString, QStringList> &keys)
    {
        for (auto key = keys.begin(); key != keys.end(); ++key)
            if (key.value().size() > 1)
                clashes.insert(where + u' ' + key.key() + QStringLiteral(": ") + key.value().join(QStringLiteral(", ")));
    }
};

// The program in one of its languages.
struct LanguageProgram : WindowsProgram
{
    explicit LanguageProgram(const QString &language)
        : WindowsProgram([language](const QString &) {
            LanguageFiles::ListFiles(*modMain::gLocalization, {programFolder() + QStringLiteral("/languages")});
            cBase::LoadLanguage(language);
        })
    {}
};

} // namespace

class TestKeyLetters : public QObject
{
    Q_OBJECT

private slots:
    void dialogs_data();
    void dialogs();
    void otherWindows_data();
    void otherWindows();
    void syncSettingsAsCaptionsChange();
};

void TestKeyLetters::dialogs_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("row");
    const QList<DialogRow> rows = dialogRows();
    for (const QString &language : shippedLanguages())
        for (int row = 0; row < rows.size(); ++row)
            QTest::addRow("%s %s", qPrintable(language.isEmpty() ? QStringLiteral("English") : language),
                          qPrintable(rows[row].name))
                << language << row;
}

// Every window of the dialog table, on each page.
void TestKeyLetters::dialogs()
{
    QFETCH(QString, language);
    QFETCH(int, row);
    LanguageProgram program(language);
    QVERIFY(program.f.loaded);
    std::unique_ptr<QDialog> dialog = program.dialog(dialogRows()[row]);
    QVERIFY(dialog);
    GrabbedKeys keys;
    keys.window(dialog.get());
    QVERIFY2(keys.faults().isEmpty(), qPrintable(keys.faults()));
}

void TestKeyLetters::otherWindows_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &language : shippedLanguages())
        QTest::newRow(qPrintable(language.isEmpty() ? QStringLiteral("English") : language)) << language;
}

// The main window with its menus, the windows the controller makes by themselves, the translation
// editor, the About box and the message box with every button and its check box.
void TestKeyLetters::otherWindows()
{
    QFETCH(QString, language);
    LanguageProgram program(language);
    QVERIFY(program.f.loaded);
    GrabbedKeys keys;
    keys.window(program.f.window);

    const DialogRequest sync = program.request(TaskSync);
    frmSyncProcess progress(program.f.window);
    progress.Initialize(sync.Task);
    keys.window(&progress);

    const DialogRequest copy = program.request(TaskCopy);
    frmSimpleCopy copying(program.f.window);
    copying.Initialize(copy.Task, 1, nullptr, 2, nullptr);
    keys.window(&copying);

    auto *placeholders = new frmPlaceholders(program.f.window);
    keys.window(placeholders);
    placeholders->close();

    frmDebug debug(program.f.window);
    keys.window(&debug);

    DialogRequest editor;
    editor.KeyFile = programFolder() + QStringLiteral("/languages/Zaltor.tlq");
    editor.Extension = QStringLiteral("lng");
    for (const char *form : {"frmTranslation", "frmAbout"}) {
        std::unique_ptr<QDialog> dialog(DialogTable::make(QLatin1String(form), program.f.window, editor));
        QVERIFY(dialog);
        keys.window(dialog.get());
    }

    frmMessageBox box(program.f.window);
    box.Initialize(QStringLiteral("Go on?"),
                   MessageBoxQuestion | MessageBoxOK | MessageBoxYes | MessageBoxNo | MessageBoxRetry |
                       MessageBoxSkip | MessageBoxSkipAll | MessageBoxCancel,
                   QString(), modMain::Localized(QStringLiteral("Don't ask anymore")));
    keys.window(&box);
    QVERIFY2(keys.faults().isEmpty(), qPrintable(keys.faults()));
}

// Sync settings as its boxes are clicked, project mode too: the counted captions change with
// what the others say, and every box keeps a letter of its own.
void TestKeyLetters::syncSettingsAsCaptionsChange()
{
    LanguageProgram program{QString()};
    QVERIFY(program.f.loaded);
    const QList<DialogRow> rows = dialogRows();
    const auto sync = std::find_if(rows.cbegin(), rows.cend(), [](const DialogRow &row) {
        return row.form == u"frmSync" && !row.jobTask;
    });
    std::unique_ptr<QDialog> dialog = program.dialog(*sync);
    QVERIFY(dialog);
    dialog->show();
    QCheckBox *expert = dialog->findChild<QCheckBox *>(QStringLiteral("chkExpertMode"));
    QVERIFY(expert);
    const QList<QCheckBox *> boxes = dialog->findChildren<QCheckBox *>();
    QSet<QString> opening;
    for (const QCheckBox *box : boxes)
        opening.insert(Mnemonics::plain(box->text()));
    QSet<QString> captions;
    for (int round = 0; round < 2; ++round) {
        for (QCheckBox *box : boxes) {
            if (!box->isEnabled() || box == expert)
                continue;
            box->click();
            for (const QCheckBox *shown : boxes)
                captions.insert(Mnemonics::plain(shown->text()));
            GrabbedKeys keys;
            keys.window(dialog.get());
            QVERIFY2(keys.faults().isEmpty(), qPrintable(box->objectName() + u'\n' + keys.faults()));
        }
        expert->click();
    }
    // Counted captions came and went.
    QVERIFY2(!captions.subtract(opening).isEmpty(), qPrintable(QStringList(opening.values()).join(u'\n')));
}

ZALTOR_TEST_MAIN(TestKeyLetters)
#include "tst_keyletters.moc"
