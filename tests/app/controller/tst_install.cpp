#include "tests/support/TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

// Installs the build into a temporary prefix staged under DESTDIR, as a packager does, and checks
// what lands where: every path under the prefix given at install time, the link on the PATH, and a
// desktop entry that starts the installed program and that desktop-file-validate accepts.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void install_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain prefix") << QStringLiteral("/opt/zaltor-test") << QStringLiteral("%1 %f");
        // A blank in the path quotes the program in the entry.
        QTest::newRow("prefix with a blank")
            << QStringLiteral("/opt/Zaltor Test") << QStringLiteral("\"%1\" %f");
    }

    void install()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, exec);
        QTemporaryDir stage;
        QVERIFY(stage.isValid());
        QProcess cmake;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DESTDIR"), stage.path());
        cmake.setProcessEnvironment(environment);
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(ZALTOR_CMAKE),
                    {QStringLiteral("--install"), QStringLiteral(ZALTOR_BUILD_DIR),
                     QStringLiteral("--prefix"), prefix});
        QVERIFY(cmake.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(cmake.readAll());
        QVERIFY2(cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0, qPrintable(output));

        // Nothing outside the prefix, and everything there that the program and the desktop need.
        const QString root = stage.path() + prefix;
        QStringList installed;
        QDirIterator walk(stage.path(), QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            QVERIFY2(path.startsWith(root + u'/'), qPrintable(path));
            installed.append(path.mid(root.size() + 1));
        }
        // The manifest (what an uninstall removes) names each of them at its final place.
        QFile manifest(QStringLiteral(ZALTOR_BUILD_DIR "/install_manifest.txt"));
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        QStringList listed = QString::fromUtf8(manifest.readAll()).split(u'\n', Qt::SkipEmptyParts);
        for (QString &path : listed) {
            QVERIFY2(path.startsWith(prefix + u'/'), qPrintable(path));
            path.remove(0, prefix.size() + 1);
        }
        listed.sort();
        installed.sort();
        QCOMPARE(listed, installed);
        const QString program = QStringLiteral(ZALTOR_PROGRAM_DIR "/Zaltor");
        const QString link = QStringLiteral(ZALTOR_BIN_SUBDIR "/zaltor");
        const QString entry = QStringLiteral(ZALTOR_DATA_SUBDIR "/applications/zaltor.desktop");
        for (const QString &expected :
             {program, link, entry, QStringLiteral(ZALTOR_PROGRAM_DIR "/libZaltorInterface.so"),
              QStringLiteral(ZALTOR_PROGRAM_DIR "/libZaltorPluginInterface.so"),
              QStringLiteral(ZALTOR_PROGRAM_DIR "/plugins/ZaltorFS.so"),
              QStringLiteral(ZALTOR_PROGRAM_DIR "/plugins/ZaltorFS.zlr"),
              QStringLiteral(ZALTOR_PROGRAM_DIR "/plugins/ZaltorFTP.so"),
              QStringLiteral(ZALTOR_PROGRAM_DIR "/plugins/ZaltorFTP.zlr"),
              QStringLiteral(ZALTOR_PROGRAM_DIR "/languages/Zaltor.tlq"),
              QStringLiteral(ZALTOR_PROGRAM_DIR "/help/index.html"),
              QStringLiteral(ZALTOR_DATA_SUBDIR "/mime/packages/zaltor.xml"),
              QStringLiteral(ZALTOR_DATA_SUBDIR "/icons/hicolor/scalable/apps/zaltor.svg")})
            QVERIFY2(installed.contains(expected),
                     qPrintable(expected + QStringLiteral(" in ") + installed.join(u' ')));

        // The link is relative, so it names the program wherever the staged tree is moved to.
        const QFileInfo linkInfo(root + u'/' + link);
        QVERIFY(linkInfo.isSymLink());
        const QString target = QFile(root + u'/' + link).symLinkTarget();
        QCOMPARE(QFileInfo(target).canonicalFilePath(), QFileInfo(root + u'/' + program).canonicalFilePath());
        char raw[4096];
        const ssize_t length = ::readlink(QFile::encodeName(root + u'/' + link).constData(), raw, sizeof raw);
        QVERIFY(length > 0);
        QVERIFY2(!QString::fromLocal8Bit(raw, length).startsWith(u'/'), raw);

        // The entry starts the program at its final place, not at the staged one.
        QFile desktop(root + u'/' + entry);
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(desktop.readAll());
        const QRegularExpressionMatch line =
            QRegularExpression(QStringLiteral("^Exec=(.*)$"), QRegularExpression::MultilineOption)
                .match(text);
        QVERIFY(line.hasMatch());
        QCOMPARE(line.captured(1), exec.arg(prefix + u'/' + program));

        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is missing (scripts/setup.sh installs desktop-file-utils)");
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {root + u'/' + entry});
        QVERIFY(validate.waitForFinished(30000));
        const QString complaints = QString::fromLocal8Bit(validate.readAll());
        QVERIFY2(validate.exitCode() == 0 && complaints.trimmed().isEmpty(), qPrintable(complaints));
    }
};

ZALTOR_TEST_MAIN(TestInstall)
#include "tst_install.moc"
