/*
 * Tests the FTP plug-in's properties and options dialogs and the rule helpers behind them.
 * PropertiesRules::validate names the first control to refuse, and OptionsRules decides whether an
 * extension is added. The dialog tests find controls by object name and drive them like a user.
 * RecordingHost collects the questions and log, and the tests compare what the connection holds
 * before and after OK or Cancel. TranslatingHost and MarkingHost wrap translated texts in « »,
 * which shows which texts were looked up and by what key. Another test checks that every captioned
 * control has a key letter of its own that reaches it.
 */
#include "contract/cPluginInterface.h"
#include "plugins/ftp/Connection.h"
#include "plugins/ftp/DialogTranslation.h"
#include "plugins/ftp/OptionsRules.h"
#include "plugins/ftp/PropertiesRules.h"
#include "plugins/ftp/frmOptions.h"
#include "plugins/ftp/frmProperties.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>

using namespace zaltor;
using namespace zaltor::ftp;
using zaltor::test::RecordingHost;

namespace {

// A host whose language marks every text it translates.
class MarkingHost : public RecordingHost
{
public:
    // Every text passed through this host comes back wrapped in « ». An unchanged text therefore
    // proves that no lookup happened.
    QString Localize(const QString &text, const QVariantList &values) override
    {
        return QStringLiteral("\u00ab") + RecordingHost::Localize(text, values) + QStringLiteral("\u00bb");
    }
};

// A host whose language file translates the plug-in's texts by their keys, captions without their
// key letters as its table gives them, each translation the key in «»; other texts stay English.
class TranslatingHost : public RecordingHost
{
public:
    QString Localize(const QString &text, const QVariantList &values) override
    {
        // Only these exact keys are translated. A caption's key lacks its & letter, so "&Port:"
        // and "Po&rt:" both match "Port:". A text the dialog looked up by any other key stays
        // unmarked and fails its row.
        static const QSet<QString> keys{
            "Connection Properties",
            "Connection properties",
            "Skip Serv-U Server navigation folders",
            "Enable this option to prevent infinite recursion on compare",
            "Enable ASCII transfer mode",
            "ASCII Extensions can be set in the Options/Plugins/FTP tab",
            "Anonymous login",
            "Connect through proxy",
            "Don't use directory cache",
            "Enable this option if the remote location is changed from outside Zaltor",
            "Example: ftp://ftp.example.com/downloads",
            "Port:",
            "Host:",
            "Password:",
            "User name:",
            "Cancel",
            "Connect",
            "General settings",
            "OK",
            "Use temporary file names on copy",
            "Creates files with temporary file names and renames them after completion. Prevents data loss but is "
            "slower.",
            "ASCII transfer extensions"};
        const QString english = RecordingHost::Localize(text, values);
        // The translation is the base English in « ». The dialog must put the key letter back
        // itself: the key "Password:" is shown as «Pass&word:».
        return keys.contains(text) ? QStringLiteral("\u00ab") + english + QStringLiteral("\u00bb") : english;
    }
};

// Finds a child by object name and type and returns null if none matches. The tests dereference
// the result directly, so a renamed control crashes the test rather than failing a check.
template <typename Widget> Widget *control(QWidget &form, const char *name)
{
    return form.findChild<Widget *>(QLatin1String(name));
}

} // namespace

class TestFtpDialogs : public QObject
{
    Q_OBJECT

    RecordingHost m_ui;
    // Given to every dialog as its host. initTestCase points its UI at m_ui, so questions and log
    // lines land in m_ui.
    cPluginInterface m_host;

private slots:
    void initTestCase() { m_host.UI = &m_ui; }
    // Clears the log and questions before each test, so counts such as questions.size() == 1 refer
    // only to the current test.
    void init()
    {
        m_ui.log.clear();
        m_ui.questions.clear();
    }

    void validation_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("proxyPort");
        // The control column names the field that validate refuses; an empty name means the input
        // is accepted.
        QTest::addColumn<QString>("control");
        QTest::newRow("valid") << "ftp://host/dir"
                               << "21"
                               << "8080"
                               << "";
        QTest::newRow("empty ports pass") << "ftp://h"
                                          << ""
                                          << ""
                                          << "";
        QTest::newRow("scheme in any case") << "FTP://host"
                                            << ""
                                            << ""
                                            << "";
        QTest::newRow("scheme only") << "ftp://"
                                     << ""
                                     << ""
                                     << "txtPath";
        QTest::newRow("no scheme") << "host/dir"
                                   << ""
                                   << ""
                                   << "txtPath";
        QTest::newRow("credentials") << "ftp://bob:pw@host"
                                     << ""
                                     << ""
                                     << "txtPath";
        QTest::newRow("port not numeric") << "ftp://host"
                                          << "x21"
                                          << ""
                                          << "txtConnectionPort";
        QTest::newRow("proxy port not numeric") << "ftp://host"
                                                << "21"
                                                << "80a"
                                                << "txtProxyPort";
        // The URL is checked first.
        QTest::newRow("all wrong") << "nothing"
                                   << "x"
                                   << "y"
                                   << "txtPath";
    }

    void validation()
    {
        QFETCH(QString, path);
        QFETCH(QString, port);
        QFETCH(QString, proxyPort);
        QFETCH(QString, control);
        const PropertiesRules::Refusal refusal = PropertiesRules::validate(path, port, proxyPort);
        QCOMPARE(refusal.control, control);
        // Refusal::isEmpty must agree with the name: no control named means nothing refused.
        QCOMPARE(refusal.isEmpty(), control.isEmpty());
    }

    void addingExtensions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QStringList>("list");
        // The text is trimmed before the compare. " md " becomes "md" and is appended, while "TXT"
        // matches the existing "txt" regardless of case and is not added.
        QTest::newRow("new") << " md " << true << QStringList{"txt", "md"};
        QTest::newRow("other case") << "TXT" << false << QStringList{"txt"};
        QTest::newRow("blank") << "   " << false << QStringList{"txt"};
    }

    void addingExtensions()
    {
        QFETCH(QString, text);
        QFETCH(bool, added);
        QFETCH(QStringList, list);
        QStringList extensions{"txt"};
        QCOMPARE(OptionsRules::addExtension(extensions, text), added);
        QCOMPARE(extensions, list);
        // The add button's state follows the trimmed text alone, so a blank entry can never be
        // added.
        QCOMPARE(OptionsRules::addEnabled(text), !text.trimmed().isEmpty());
    }

    void propertiesDialog()
    {
        Connection plugin;
        plugin.UserName = QStringLiteral("alice");
        plugin.Password = QStringLiteral("secret");
        plugin.UseProxy = false;
        frmProperties dialog(&m_host);
        // Initialze, spelled as the class declares it, loads the connection into the controls.
        // Canceled stays true until OK is accepted.
        dialog.Initialze(&plugin);
        dialog.show();
        QVERIFY(dialog.Canceled);
        // A connection without a location (the template) offers the scheme.
        QCOMPARE(control<QLineEdit>(dialog, "txtPath")->text(), QStringLiteral("ftp://"));
        QCOMPARE(control<QLineEdit>(dialog, "txtPassword")->echoMode(), QLineEdit::Password);
        // UseProxy is false, so the proxy fields start disabled, and the user name field is
        // enabled because anonymous login is off.
        QVERIFY(!control<QLineEdit>(dialog, "txtProxyName")->isEnabled());
        QVERIFY(control<QLineEdit>(dialog, "txtUserName")->isEnabled());

        // click(), unlike setChecked, behaves as a user click, so the check boxes enable and
        // disable their fields and labels as they would in use.
        control<QCheckBox>(dialog, "chkUseProxy")->click();
        control<QCheckBox>(dialog, "chkAnonymousLogin")->click();
        QVERIFY(control<QLineEdit>(dialog, "txtProxyName")->isEnabled());
        QVERIFY(control<QLineEdit>(dialog, "txtProxyPort")->isEnabled());
        QVERIFY(!control<QLineEdit>(dialog, "txtUserName")->isEnabled());
        QVERIFY(!control<QLineEdit>(dialog, "txtPassword")->isEnabled());
        // Their labels grey with them.
        QVERIFY(!control<QLabel>(dialog, "Label2")->isEnabled() && !control<QLabel>(dialog, "Label3")->isEnabled());
        QVERIFY(control<QLabel>(dialog, "Label5")->isEnabled());

        // Refused: the message, the focus, nothing stored, the dialog stays.
        control<QLineEdit>(dialog, "txtConnectionPort")->setText(QStringLiteral("twenty-one"));
        control<QPushButton>(dialog, "cmdOK")->click();
        // A refusal is shown as one alert question titled with the dialog's caption. The refused
        // field gets the focus.
        QCOMPARE(m_ui.questions.size(), 1);
        QCOMPARE(m_ui.questions.first().message, QStringLiteral("Please specify a valid URL."));
        QCOMPARE(m_ui.questions.first().style, qint32(MessageBoxAlert));
        QCOMPARE(m_ui.questions.first().title, QStringLiteral("Connection Properties"));
        QCOMPARE(dialog.focusWidget(), control<QLineEdit>(dialog, "txtPath"));
        control<QLineEdit>(dialog, "txtPath")->setText(QStringLiteral("ftp://host/dir"));
        control<QPushButton>(dialog, "cmdOK")->click();
        QCOMPARE(m_ui.questions.last().message, QStringLiteral("The connection port must be numeric."));
        QCOMPARE(dialog.focusWidget(), control<QLineEdit>(dialog, "txtConnectionPort"));
        // After a refusal the dialog stays open and the connection is untouched, although both
        // check boxes were toggled.
        QVERIFY(dialog.Canceled && dialog.isVisible());
        QVERIFY(!plugin.Anonymous && !plugin.UseProxy);

        control<QLineEdit>(dialog, "txtConnectionPort")->setText(QStringLiteral("2121"));
        control<QLineEdit>(dialog, "txtProxyName")->setText(QStringLiteral("proxy"));
        control<QCheckBox>(dialog, "chkServU")->setChecked(true);
        control<QPushButton>(dialog, "cmdOK")->click();
        // Once all fields pass, OK hides the dialog and clears Canceled. The path goes to Location
        // and the other fields go to the connection. The password keeps its earlier value, though
        // anonymous login disabled its field.
        QVERIFY(!dialog.Canceled && !dialog.isVisible());
        QCOMPARE(dialog.Location, QStringLiteral("ftp://host/dir"));
        QVERIFY(plugin.Anonymous && plugin.UseProxy && plugin.SkipServUNavigationFolders);
        QCOMPARE(plugin.Port, QStringLiteral("2121"));
        QCOMPARE(plugin.ProxyName, QStringLiteral("proxy"));
        QCOMPARE(plugin.Password, QStringLiteral("secret"));
    }

    void propertiesCancelled()
    {
        Connection plugin;
        frmProperties dialog(&m_host);
        dialog.Initialze(&plugin);
        dialog.show();
        control<QLineEdit>(dialog, "txtUserName")->setText(QStringLiteral("bob"));
        // Cancel hides the dialog and writes nothing back, so the typed user name never reaches
        // the connection.
        control<QPushButton>(dialog, "cmdCancel")->click();
        QVERIFY(dialog.Canceled && !dialog.isVisible());
        QVERIFY(plugin.UserName.isEmpty());
    }

    void optionsDialog()
    {
        Connection plugin;
        plugin.UseTempCopy = true;
        frmOptions dialog(&m_host);
        dialog.Initialze(&plugin);
        dialog.show();
        auto *list = control<QListWidget>(dialog, "lstAsciiFiles");
        auto *text = control<QLineEdit>(dialog, "txtAddAsciiExtension");
        auto *add = control<QPushButton>(dialog, "cmdAddAsciiExtension");
        auto *remove = control<QPushButton>(dialog, "cmdDeleteAsciiExtension");
        // Traced counts: 6 entries at the start. "CPP" is refused as a case match of cpp, leaving
        // 6. "md" is added, making 7. Removing row 0 leaves 6, and the final key list shows what
        // remains.
        QCOMPARE(list->count(), 6);
        QVERIFY(!add->isEnabled() && !remove->isEnabled());

        // keyClicks types the text, so the change signals fire and enable the add button.
        QTest::keyClicks(text, QStringLiteral("CPP"));
        QVERIFY(add->isEnabled());
        add->click();
        QCOMPARE(list->count(), 6);
        // Refused text stays in the field. Accepted text is cleared, and the add button turns off
        // again.
        QCOMPARE(text->text(), QStringLiteral("CPP"));
        text->setText(QStringLiteral(" md "));
        add->click();
        QCOMPARE(list->item(6)->text(), QStringLiteral("md"));
        QVERIFY(text->text().isEmpty() && !add->isEnabled());

        list->setCurrentRow(0);
        QVERIFY(remove->isEnabled());
        remove->click();
        QCOMPARE(list->count(), 6);
        control<QCheckBox>(dialog, "chkTempCopy")->setChecked(false);
        // Unchecking the box changes nothing stored until OK; only cmdOK writes UseTempCopy back.
        QVERIFY(plugin.UseTempCopy);
        control<QPushButton>(dialog, "cmdOK")->click();
        QVERIFY(!dialog.Canceled);
        QVERIFY(!plugin.UseTempCopy);
        QCOMPARE(plugin.AsciiExtensions.keys(), (QStringList{"c", "cpp", "h", "txt", "cgi", "md"}));
    }

    void translation_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("toolTip");
        // What the dialog shows: the translation, a caption's key letter on the same letter.
        QTest::addColumn<QString>("shown");
        // Each row is named after the form, the control (or "(window)" for the dialog itself), and
        // " tip" for tooltips.
        const auto row = [](const char *form, const char *control, bool toolTip, const char *shown) {
            QTest::addRow("%s %s%s", form, *control ? control : "(window)", toolTip ? " tip" : "")
                << form << control << toolTip << QString::fromUtf8(shown);
        };
        row("frmProperties", "", false, "«Connection Properties»");
        row("frmProperties", "Frame1", false, "«Connection properties»");
        row("frmProperties", "chkServU", false, "«Skip Ser&v-U Server navigation folders»");
        row("frmProperties", "chkServU", true, "«Enable this option to prevent infinite recursion on compare»");
        row("frmProperties", "chkEnableAsciiMode", false, "«Enable A&SCII transfer mode»");
        row("frmProperties", "chkAnonymousLogin", false, "«&Anonymous login»");
        row("frmProperties", "chkUseProxy", false, "«Connect through pro&xy»");
        row("frmProperties", "chkClearCacheOnConnect", false, "«Don't use directory &cache»");
        row("frmProperties", "Label1", false, "«Example: ftp://ftp.example.com/downloads»");
        row("frmProperties", "Label2", false, "«&User name:»");
        row("frmProperties", "Label3", false, "«Pass&word:»");
        row("frmProperties", "Label4", false, "«&Port:»");
        row("frmProperties", "Label5", false, "«Po&rt:»");
        row("frmProperties", "Label6", false, "«&Host:»");
        row("frmProperties", "cmdOK", false, "«C&onnect»");
        row("frmOptions", "", false, "«General settings»");
        // The options window title and its Frame2 group share the key "General settings".
        row("frmOptions", "Frame2", false, "«General settings»");
        row("frmOptions", "chkTempCopy", false, "«Use &temporary file names on copy»");
        row("frmOptions", "chkTempCopy", true,
            "«Creates files with temporary file names and renames them after completion. Prevents data loss but is "
            "slower.»");
        row("frmOptions", "Label1", false, "«&ASCII transfer extensions»");
    }

    // The dialogs show their texts in the host's language, looked up by the keys of the plug-in's
    // table: a caption's key is its text without the key letter, which stays in what is shown.
    void translation()
    {
        QFETCH(QString, form);
        QFETCH(QString, control);
        QFETCH(bool, toolTip);
        QFETCH(QString, shown);
        TranslatingHost ui;
        cPluginInterface host;
        host.UI = &ui;
        std::unique_ptr<QDialog> dialog;
        if (form == u"frmProperties")
            dialog = std::make_unique<frmProperties>(&host);
        else
            dialog = std::make_unique<frmOptions>(&host);
        QWidget *widget = control.isEmpty() ? dialog.get() : dialog->findChild<QWidget *>(control);
        QVERIFY(widget);
        QString text;
        // The text is read by widget kind: tooltip, button text, label text, group box title, or
        // failing those, the window title.
        if (toolTip)
            text = widget->toolTip();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            text = button->text();
        else if (auto *label = qobject_cast<QLabel *>(widget))
            text = label->text();
        else if (auto *frame = qobject_cast<QGroupBox *>(widget))
            text = frame->title();
        else
            text = widget->windowTitle();
        QCOMPARE(text, shown);
    }

    void keyLetters_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("control");
        const auto row = [](const char *form, const char *letter, const char *control) {
            QTest::addRow("%s, Alt+%s", form, letter) << form << letter << control;
        };
        // A label's letter reaches its buddy. For example, H belongs to the label "&Host:" and
        // must focus txtProxyName.
        row("frmProperties", "U", "txtUserName");
        row("frmProperties", "W", "txtPassword");
        row("frmProperties", "P", "txtConnectionPort");
        row("frmProperties", "R", "txtProxyPort");
        row("frmProperties", "H", "txtProxyName");
        row("frmProperties", "A", "chkAnonymousLogin");
        row("frmProperties", "X", "chkUseProxy");
        row("frmProperties", "C", "chkClearCacheOnConnect");
        row("frmProperties", "S", "chkEnableAsciiMode");
        row("frmProperties", "V", "chkServU");
        row("frmOptions", "T", "chkTempCopy");
        row("frmOptions", "A", "lstAsciiFiles");
    }

    // Each control of a dialog has a key letter of its own, the proxy's host field too: Alt and the
    // letter reach it, a check box toggled, a field or list with the focus.
    void keyLetters()
    {
        QFETCH(QString, form);
        QFETCH(QString, letter);
        QFETCH(QString, control);
        Connection plugin;
        // UseProxy is set so the proxy fields are enabled; a disabled control could not take the
        // focus.
        plugin.UseProxy = true;
        std::unique_ptr<QDialog> dialog;
        if (form == u"frmProperties") {
            auto *properties = new frmProperties(&m_host);
            properties->Initialze(&plugin);
            dialog.reset(properties);
        } else {
            auto *options = new frmOptions(&m_host);
            options->Initialze(&plugin);
            dialog.reset(options);
        }
        dialog->show();
        // Alt shortcuts are delivered only to the active window, so the test waits until the
        // dialog is active.
        QApplication::setActiveWindow(dialog.get());
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));

        QMap<QString, QStringList> holders;
        for (QWidget *widget : dialog->findChildren<QWidget *>()) {
            QString caption;
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                caption = button->text();
            else if (auto *label = qobject_cast<QLabel *>(widget); label && label->buddy())
                caption = label->text();
            // QKeySequence::mnemonic gives Alt plus the letter after a single &, and an empty
            // sequence when the caption has none.
            const QKeySequence key = QKeySequence::mnemonic(caption);
            // Every caption with a letter has one, Cancel and OK too; "+" and "-" have none.
            QVERIFY2(!key.isEmpty() || caption.isEmpty() || caption == u"+" || caption == u"-",
                     qPrintable(widget->objectName() + QStringLiteral(": ") + caption));
            if (!key.isEmpty())
                holders[key.toString()].append(widget->objectName());
        }
        // Every key sequence must map to exactly one widget. Two captions sharing a letter fail
        // with both names listed.
        for (auto key = holders.cbegin(); key != holders.cend(); ++key)
            QVERIFY2(key.value().size() == 1, qPrintable(key.key() + QStringLiteral(": ") + key.value().join(u',')));

        QWidget *reached = dialog->findChild<QWidget *>(control);
        QVERIFY(reached && reached->isEnabled());
        auto *box = qobject_cast<QCheckBox *>(reached);
        const bool checked = box && box->isChecked();
        QTest::keyClick(dialog.get(), letter.at(0).toLatin1(), Qt::AltModifier);
        // The focus must land on the named control: for a label's letter that is its buddy, for a
        // check box the box itself.
        QCOMPARE(QApplication::focusWidget(), reached);
        // A button's letter clicks it as the mouse would, shown pressed for a moment first.
        if (box)
            QTRY_COMPARE(box->isChecked(), !checked);
    }

    // A window of another name is left as it is.
    void otherFormsUntouched()
    {
        // MarkingHost marks anything it translates, so an unchanged title proves LocalizeForm
        // skipped the frmAbout form entirely.
        MarkingHost ui;
        cPluginInterface host;
        host.UI = &ui;
        QDialog other;
        other.setObjectName(QStringLiteral("frmAbout"));
        other.setWindowTitle(QStringLiteral("About..."));
        LocalizeForm(&other, &host);
        QCOMPARE(other.windowTitle(), QStringLiteral("About..."));
    }
};

ZALTOR_TEST_MAIN(TestFtpDialogs)

#include "tst_ftpdialogs.moc"
