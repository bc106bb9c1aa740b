#include "app/controller/DialogTable.h"
#include "app/controller/MainCommands.h"
#include "app/controller/cBase.h"
#include "app/controls/ImageButton.h"
#include "app/controls/LogModel.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/controls/SmartFrame.h"
#include "app/controls/SmartLog.h"
#include "app/dialogs/frmOptions.h"
#include "app/dialogs/frmSimpleCopy.h"
#include "app/dialogs/frmSyncProcess.h"
#include "app/program/frmMessageBox.h"
#include "app/program/modMain.h"
#include "app/settings/KeyListFile.h"
#include "app/settings/frmPlaceholders.h"
#include "app/views/cqListView.h"
#include "app/views/cqTreeview.h"
#include "contract/Enumerations.h"
#include "engine/model/cFolder.h"
#include "engine/model/cRoot.h"
#include "engine/model/cSelection.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/cJobTask.h"
#include "engine/storage/cLocalization.h"
#include "tests/app/settings/EveryWindow.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// A translation of every key of the program's key list that marks the text: "«" and "»" around
// the English one. A shown text outside the marks never went through the table with a listed key.
void loadPseudoLanguage(const QString &folder)
{
    cLocalization pseudo;
    for (const KeyListFile::Entry &entry :
         KeyListFile::parse(pseudo.ReadTextFileU(programFolder() + QStringLiteral("/languages/Zaltor.tlq"))))
        pseudo.setItemA(entry.Key, QStringLiteral("«") + entry.Key + QStringLiteral("»"));
    const QString file = folder + QStringLiteral("/Pseudo.lng");
    QVERIFY(pseudo.Save(file));
    QVERIFY(modMain::gLocalization->LoadFile(file));
    cBase::LoadLanguage(QStringLiteral("Pseudo"));
}

// The texts a window shows that the pseudo-language did not mark. Data from the user (names,
// paths) is taken out first, and what is left must hold no word: numbers, sizes and punctuation
// pass.
class ShownTexts
{
public:
    explicit ShownTexts(QStringList data)
        : m_data(std::move(data))
    {
        // The longest first, so that a path goes before the names in it.
        std::sort(m_data.begin(), m_data.end(),
                  [](const QString &a, const QString &b) { return a.size() > b.size(); });
    }

    void check(const QString &where, const QString &text)
    {
        static const QRegularExpression marked(QStringLiteral("«[^»]*»"));
        static const QRegularExpression word(QStringLiteral("\\p{L}{2,}"));
        // The placeholders a location may hold are written as they are.
        static const QRegularExpression placeholder(QStringLiteral("%[A-Z]+%"));
        QString rest = text;
        rest.remove(marked);
        rest.remove(placeholder);
        for (const QString &data : m_data)
            rest.remove(data);
        if (rest.contains(word))
            unmarked.insert(where + QStringLiteral(": ") + text);
    }

    // Every visible control of the window with its texts, tool tips, lists and headers.
    void window(QWidget *window)
    {
        const QString name = window->objectName();
        check(name + QStringLiteral(" caption"), window->windowTitle());
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        widgets.prepend(window);
        for (QWidget *widget : std::as_const(widgets)) {
            if (widget != window && (!widget->isVisibleTo(window) || widget->window() != window))
                continue;
            const QString where = name + u'.' + widget->objectName();
            check(where + QStringLiteral(" tip"), widget->toolTip());
            control(where, widget);
        }
    }

    // The menu tree's items as the menus show them; names of languages, projects and jobs are
    // data.
    void menus(const MenuItemEx &item)
    {
        for (const MenuItemExPtr &child : item.Items) {
            if (child->IsSeparator())
                continue;
            const QString key = child->Key.toLower();
            if (!key.startsWith(QLatin1String("langx")) || key == QLatin1String("langx0"))
                if (item.Key.toLower() != QLatin1String("projectlast") &&
                    item.Key.toLower() != QLatin1String("jobs"))
                    check(QStringLiteral("menu ") + child->Key, child->Text());
            menus(*child);
        }
    }

    QSet<QString> unmarked;

private:
    void control(const QString &where, QWidget *widget)
    {
        if (auto *label = qobject_cast<QLabel *>(widget))
            check(where, Qt::mightBeRichText(label->text())
                             ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                             : label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            check(where, button->text());
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            check(where, group->title());
        else if (auto *frame = qobject_cast<SmartFrame *>(widget))
            check(where, frame->Caption());
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            check(where, edit->text() + u' ' + edit->placeholderText());
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
            check(where, plain->toPlainText());
        else if (auto *rich = qobject_cast<QTextEdit *>(widget))
            check(where, rich->toPlainText());
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            for (int i = 0; i < combo->count(); ++i)
                check(where, combo->itemText(i));
        else if (auto *tabs = qobject_cast<QTabBar *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                check(where, tabs->tabText(i));
        else if (auto *status = qobject_cast<QStatusBar *>(widget))
            check(where, status->currentMessage());
        else if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            items(where, view);
    }

    void items(const QString &where, QAbstractItemView *view)
    {
        const QAbstractItemModel *model = view->model();
        if (!model)
            return;
        auto *tree = qobject_cast<QTreeView *>(view);
        if (tree && !tree->isHeaderHidden())
            for (int column = 0; column < model->columnCount(); ++column)
                if (!tree->isColumnHidden(column))
                    check(where + QStringLiteral(" header"),
                          model->headerData(column, Qt::Horizontal).toString());
        const std::function<void(const QModelIndex &)> rows = [&](const QModelIndex &parent) {
            for (int row = 0; row < model->rowCount(parent); ++row)
                for (int column = 0; column < model->columnCount(parent); ++column) {
                    const QModelIndex index = model->index(row, column, parent);
                    check(where, index.data().toString());
                    check(where + QStringLiteral(" tip"), index.data(Qt::ToolTipRole).toString());
                    if (column == 0)
                        rows(index);
                }
        };
        rows(QModelIndex());
    }

    QStringList m_data;
};

// The program in the pseudo-language.
struct PseudoProgram : WindowsProgram
{
    PseudoProgram()
        : WindowsProgram(loadPseudoLanguage)
    {}

    // What the user's folders give the windows: their paths, as the engine and as people write
    // them, and the names of the program and of the plug-ins and their authors.
    QStringList data() const
    {
        QStringList data{QStringLiteral("Zaltor"), QStringLiteral("Pseudo")};
        for (const TestSide *side : {&source, &target}) {
            data << side->path() << QDir::toNativeSeparators(side->path())
                 << QFileInfo(side->path()).fileName();
        }
        for (const iPCPtr &plugin : f.engine->TemplatePlugins)
            data << plugin->Properties().Name << plugin->Properties().Author;
        // Dates as the system writes them.
        const QLocale locale = QLocale::system();
        for (int month = 1; month <= 12; ++month)
            data << locale.monthName(month, QLocale::LongFormat)
                 << locale.monthName(month, QLocale::ShortFormat);
        for (int day = 1; day <= 7; ++day)
            data << locale.dayName(day, QLocale::LongFormat) << locale.dayName(day, QLocale::ShortFormat);
        data << locale.amText() << locale.pmText();
        return data;
    }
};

// Every texts a window shows, as it opens and on each of its tabs.
void shown(ShownTexts &texts, QWidget *window)
{
    window->show();
    QCoreApplication::processEvents();
    texts.window(window);
    for (QTabBar *tabs : window->findChildren<QTabBar *>())
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            texts.window(window);
        }
}

} // namespace

class TestPseudoLanguage : public QObject
{
    Q_OBJECT

private slots:
    void mainWindow();
    void dialogs_data();
    void dialogs();
    void processWindows();
};

// The main window with its views, bars, status bar, log pane and every menu.
void TestPseudoLanguage::mainWindow()
{
    PseudoProgram program;
    QVERIFY(program.f.loaded);
    ShownTexts texts(program.data());
    shown(texts, program.f.window);
    for (const char *key :
         {"project", "file", "tools", "view", "filter", "language", "jobs", "help", "drop"}) {
        const MenuItemEx *menu = program.f.window->Menu()->Item(QLatin1String(key));
        texts.check(QStringLiteral("menu ") + QLatin1String(key), menu->Text());
        texts.menus(*menu);
    }
    QVERIFY2(texts.unmarked.isEmpty(), qPrintable(QStringList(texts.unmarked.values()).join(u'\n')));
}

// Every window of the dialog table, made as its launcher makes it over the selection of a folder
// and a file. The About box and the translation editor keep their English texts.
void TestPseudoLanguage::dialogs_data()
{
    QTest::addColumn<int>("row");
    const QList<DialogRow> rows = dialogRows();
    for (int row = 0; row < rows.size(); ++row)
        QTest::newRow(qPrintable(rows[row].name)) << row;
}

void TestPseudoLanguage::dialogs()
{
    QFETCH(int, row);
    PseudoProgram program;
    QVERIFY(program.f.loaded);
    std::unique_ptr<QDialog> dialog = program.dialog(dialogRows()[row]);
    QVERIFY(dialog);
    ShownTexts texts(program.data());
    shown(texts, dialog.get());
    // Every pane of the options.
    if (auto *options = qobject_cast<frmOptions *>(dialog.get()))
        for (int pane = 1; pane <= 11; ++pane) {
            options->SelectPane(pane);
            texts.window(options);
        }
    QVERIFY2(texts.unmarked.isEmpty(), qPrintable(QStringList(texts.unmarked.values()).join(u'\n')));
}

// The sync progress and copy windows before they start, the placeholder list and the message
// box with every button.
void TestPseudoLanguage::processWindows()
{
    PseudoProgram program;
    QVERIFY(program.f.loaded);
    ShownTexts texts(program.data());

    const DialogRequest sync = program.request(TaskSync);
    frmSyncProcess progress(program.f.window);
    progress.Initialize(sync.Task);
    shown(texts, &progress);

    const DialogRequest copy = program.request(TaskCopy);
    frmSimpleCopy copying(program.f.window);
    copying.Initialize(copy.Task, 1, nullptr, 2, nullptr);
    shown(texts, &copying);

    auto *placeholders = new frmPlaceholders(program.f.window);
    shown(texts, placeholders);
    placeholders->close();

    frmMessageBox box(program.f.window);
    box.Initialize(modMain::Localized(QStringLiteral("Do you want to save the project changes?%b%b%1"),
                                      {program.source.path()}),
                   MessageBoxQuestion | MessageBoxOK | MessageBoxYes | MessageBoxNo | MessageBoxRetry |
                       MessageBoxSkip | MessageBoxSkipAll | MessageBoxCancel,
                   modMain::Localized(QStringLiteral("Project settings")), QString(), QIcon(), QStringList());
    shown(texts, &box);
    QVERIFY2(texts.unmarked.isEmpty(), qPrintable(QStringList(texts.unmarked.values()).join(u'\n')));
}

ZALTOR_TEST_MAIN(TestPseudoLanguage)
#include "tst_pseudolanguage.moc"
