#include "contract/Error.h"
#include "engine/operations/ShellCommand.h"
#include "tests/support/TestMain.h"

#include <QProcess>

using namespace zaltor;

namespace {

// Everything a location could hold that the shell would act on, and a placeholder of its own.
const QString Nasty = QStringLiteral("it's \"q\" $HOME `echo hacked` \\ $(echo hacked) ; echo hacked & | * ~ "
                                     "# %TARGET% ${x} ' \\' \\\" \\`echo hacked\\` ) ;; esac");

std::optional<QString> values(const QString &placeholder)
{
    if (placeholder == u"%SOURCE%")
        return Nasty;
    if (placeholder == u"%TARGET%")
        return QStringLiteral("T");
    return std::nullopt;
}

// What /bin/sh prints for the filled command.
QString run(const QString &command)
{
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), fillShellPlaceholders(command, values)});
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    return QString::fromUtf8(shell.readAllStandardOutput());
}

} // namespace

class TestShellCommand : public QObject
{
    Q_OBJECT

private slots:
    // Each value reaches the command as the one word it stands for, wherever it stands.
    void valueStaysText_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("printed");

        const QString v = Nasty;
        QTest::newRow("outside quotes") << R"sh(printf '[%s]\n' %SOURCE%)sh" << u'[' + v + "]\n";
        QTest::newRow("inside a word") << R"sh(printf '[%s]\n' x%SOURCE%y)sh"
                                       << "[x" + v + "y]\n";
        QTest::newRow("inside double quotes") << R"sh(printf '[%s]\n' "a %SOURCE% b")sh"
                                              << "[a " + v + " b]\n";
        QTest::newRow("inside single quotes") << R"sh(printf '[%s]\n' 'a %SOURCE% b')sh"
                                              << "[a " + v + " b]\n";
        QTest::newRow("two placeholders") << R"sh(printf '[%s]\n' %TARGET% "%SOURCE%")sh"
                                          << "[T]\n[" + v + "]\n";
        QTest::newRow("command substitution in quotes")
            << R"sh(printf '[%s]\n' "$(printf '%s' %SOURCE%)")sh" << u'[' + v + "]\n";
        QTest::newRow("backquotes in quotes")
            << R"sh(printf '[%s]\n' "`printf '%s' "%SOURCE%"`")sh" << u'[' + v + "]\n";
        QTest::newRow("backquotes, single quotes inside")
            << R"sh(printf '[%s]\n' "`printf '%s' '%SOURCE%'`")sh" << u'[' + v + "]\n";
        QTest::newRow("backquotes outside quotes")
            << R"sh(x=`printf '%s' %SOURCE%`; printf '[%s]\n' "$x")sh" << u'[' + v + "]\n";
        // Plain literals below: moc misreads a raw string holding \" or a lone parenthesis.
        QTest::newRow("backquotes in quotes, escaped quotes inside")
            << "printf '[%s]\\n' \"`printf '%s' \\\"%SOURCE%\\\"`\"" << u'[' + v + "]\n";
        QTest::newRow("backquotes outside quotes, escaped quotes inside")
            << "x=`printf '%s' \\\"%SOURCE%\\\"`; printf '[%s]\\n' \"$x\""
            << "[\"" + v + "\"]\n";
        QTest::newRow("backquotes in backquotes in quotes")
            << "printf '[%s]\\n' \"`printf '%s' \\\"\\`printf '%s' %SOURCE%\\`\\\"`\"" << u'[' + v + "]\n";
        QTest::newRow("backquotes in backquotes in quotes, escaped quotes inside")
            << "printf '[%s]\\n' \"`printf '%s' \\\"\\`printf '%s' \\\\\\\"%SOURCE%\\\\\\\"\\`\\\"`\""
            << u'[' + v + "]\n";
        QTest::newRow("backquotes in backquotes outside quotes")
            << "x=`y=\\`printf '%s' %SOURCE%\\`; printf '%s' \"$y\"`; printf '[%s]\\n' \"$x\""
            << u'[' + v + "]\n";
        QTest::newRow("three levels of backquotes")
            << "x=`y=\\`z=\\\\\\`printf '%s' \"%SOURCE%\"\\\\\\`; printf '%s' \"\\\\\\$z\"\\`; printf '%s' "
               "\"\\$y\"`; printf '[%s]\\n' \"$x\""
            << u'[' + v + "]\n";
        QTest::newRow("command substitution in backquotes")
            << "printf '[%s]\\n' \"`printf '%s' \\\"$(printf '%s' %SOURCE%)\\\"`\"" << u'[' + v + "]\n";
        QTest::newRow("backquotes in a command substitution")
            << "printf '[%s]\\n' \"$(printf '%s' \"`printf '%s' \\\"%SOURCE%\\\"`\")\"" << u'[' + v + "]\n";
        QTest::newRow("backquotes in an expansion in quotes")
            << "printf '[%s]\\n' \"${UNSET_X:-`printf '%s' %SOURCE%`}\"" << u'[' + v + "]\n";
        QTest::newRow("case in a command substitution")
            << "printf '[%s]\\n' \"$(case a in (b) ;; a) printf '%s' %SOURCE%;; esac)\"" << u'[' + v + "]\n";
        QTest::newRow("case on the value in backquotes")
            << "printf '[%s]\\n' \"`case %SOURCE% in *) printf '%s' %SOURCE%;; esac`\"" << u'[' + v + "]\n";
        QTest::newRow("expansion in quotes")
            << R"sh(printf '[%s]\n' "${UNSET_X:-%SOURCE%}")sh" << u'[' + v + "]\n";
        QTest::newRow("expansion outside quotes")
            << R"sh(printf '[%s]\n' ${UNSET_X:-%SOURCE%})sh" << u'[' + v + "]\n";
        QTest::newRow("expansion with single quotes")
            << R"sh(printf '[%s]\n' ${UNSET_X:-'%SOURCE%'})sh" << u'[' + v + "]\n";
        QTest::newRow("here-document") << "cat <<EOF\n%SOURCE%\nEOF" << v + u'\n';
        QTest::newRow("here-document, quoted delimiter") << "cat <<'EOF'\n%SOURCE%\nEOF" << v + u'\n';
        QTest::newRow("here-document in backquotes")
            << "printf '[%s]\\n' \"`cat <<EOF\n%SOURCE%\nEOF`\"" << u'[' + v + "]\n";
        QTest::newRow("command substitution in a here-document")
            << "cat <<EOF\n$(printf '%s' %SOURCE%)\nEOF" << v + u'\n';
        QTest::newRow("backquotes in a here-document")
            << "cat <<EOF\n`printf '%s' \"%SOURCE%\"`\nEOF" << v + u'\n';
        QTest::newRow("expansion in a here-document") << "cat <<EOF\n${UNSET_X:-%SOURCE%}\nEOF" << v + u'\n';
        QTest::newRow("here-document, then a command")
            << "cat <<-EOF\n\t%SOURCE%\n\tEOF\nprintf '[%s]\\n' %SOURCE%" << v + "\n[" + v + "]\n";
        QTest::newRow("quote in a comment")
            << "printf '[%s]\\n' %SOURCE% # it's\nprintf '[%s]\\n' %SOURCE%" << u'[' + v + "]\n[" + v + "]\n";
        QTest::newRow("escaped outside quotes") << R"sh(printf '[%s]\n' \%SOURCE%)sh" << u'[' + v + "]\n";
        QTest::newRow("comment in backquotes")
            << "printf '[%s]\\n' \"`printf '%s' %SOURCE% # it's\"\n`\"" << u'[' + v + "]\n";
        QTest::newRow("escaped in backquotes")
            << "printf '[%s]\\n' \"`printf '%s' \\%SOURCE%`\"" << u'[' + v + "]\n";
        QTest::newRow("escaped inside double quotes") << R"sh(printf '[%s]\n' "\%SOURCE%")sh"
                                                      << "[\\" + v + "]\n";
        QTest::newRow("arithmetic shift is no here-document") << "printf '[%s]\\n' $((1<<2)) %SOURCE%"
                                                              << "[4]\n[" + v + "]\n";
        QTest::newRow("lines end in CR LF") << "printf a\r\nprintf '%s' %TARGET%\r\n" << QStringLiteral("aT");
        QTest::newRow("other percent signs stay") << R"sh(printf '[%s]\n' %source% 100% %SOURCE)sh"
                                                  << "[%source%]\n[100%]\n[%SOURCE]\n";
    }

    void valueStaysText()
    {
        QFETCH(QString, command);
        QTEST(run(command), "printed");
    }

    // Where no escaping keeps a value text, the command is refused before anything runs.
    void unplaceableValueIsRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("value");

        QTest::newRow("line break") << "echo %SOURCE%"
                                    << "a\nrm -rf x";
        QTest::newRow("here-document's delimiter") << "cat <<EOF\n%SOURCE%\nrm -rf x\nEOF"
                                                   << "EOF";
        QTest::newRow("quoted delimiter") << "cat <<'EOF'\n%SOURCE%\nrm -rf x\nEOF"
                                          << "EOF";
        QTest::newRow("delimiter after tabs") << "cat <<-EOF\n\t%SOURCE%\nrm -rf x\nEOF"
                                              << "\tEOF";
        QTest::newRow("delimiter on the last line") << "cat <<EOF\n%SOURCE%"
                                                    << "EOF";
        QTest::newRow("delimiter in backquotes") << "x=\"`cat <<EOF\n%SOURCE%\nrm -rf x\nEOF`\""
                                                 << "EOF";
    }

    void unplaceableValueIsRefused()
    {
        QFETCH(QString, command);
        QFETCH(QString, value);
        const auto valueOf = [&](const QString &placeholder) -> std::optional<QString> {
            if (placeholder == u"%SOURCE%")
                return value;
            return std::nullopt;
        };
        QVERIFY_THROWS_EXCEPTION(Error, fillShellPlaceholders(command, valueOf));
        // Without the placeholder nothing is looked at.
        QCOMPARE(fillShellPlaceholders(QStringLiteral("echo a\r\necho b"), valueOf),
                 QStringLiteral("echo a\necho b"));
    }
};

ZALTOR_TEST_MAIN(TestShellCommand)

#include "tst_shellcommand.moc"
