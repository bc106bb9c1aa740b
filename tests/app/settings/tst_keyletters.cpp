#include "app/controller/cBase.h"
#include "app/dialogs/frmSimpleCopy.h"
#include "app/dialogs/frmSyncProcess.h"
#include "app/program/LanguageFiles.h"
#include "app/program/frmMessageBox.h"
#include "app/program/modMain.h"
#include "app/settings/frmDebug.h"
#include "app/settings/frmPlaceholders.h"
#include "contract/Enumerations.h"
#include "engine/storage/cLocalization.h"
#include "tests/app/settings/EveryWindow.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStackedLayout>
#include <QTabBar>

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

// The keys the controls of a window grab, and the clashes among them: a key that two controls
// showing together grab reaches neither (Qt only moves the focus between them), and a letter that
// two entries of one menu share opens only the first.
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

private:
    // Each page of a stack or tab bar in front in turn, then the one that was.
    template <typename Pages> void eachPage(QWidget *window, Pages *pages)
    {
        const int shown = pages->currentIndex();
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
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
};

void TestKeyLetters::dialogs_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("taskType");
    QTest::addColumn<bool>("rename");
    for (const QString &language : shippedLanguages())
        for (const DialogRow &row : dialogRows())
            QTest::addRow("%s %s", qPrintable(language.isEmpty() ? QStringLiteral("English") : language),
                          qPrintable(row.name))
                << language << row.form << int(row.taskType) << row.rename;
}

// Every window of the dialog table, on each page.
void TestKeyLetters::dialogs()
{
    QFETCH(QString, language);
    QFETCH(QString, form);
    QFETCH(int, taskType);
    QFETCH(bool, rename);
    LanguageProgram program(language);
    QVERIFY(program.f.loaded);
    std::unique_ptr<QDialog> dialog = program.dialog(form, taskType, rename);
    QVERIFY(dialog);
    GrabbedKeys keys;
    keys.window(dialog.get());
    QVERIFY2(keys.clashes.isEmpty(), qPrintable(QStringList(keys.clashes.values()).join(u'\n')));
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
    QVERIFY2(keys.clashes.isEmpty(), qPrintable(QStringList(keys.clashes.values()).join(u'\n')));
}

ZALTOR_TEST_MAIN(TestKeyLetters)
#include "tst_keyletters.moc"
