/*
 * Checks that DesktopFileType writes and removes a desktop entry, a MIME package and an icon for
 * the project file type, and builds the Exec line with the desktop-entry quoting rules. With
 * install(true) it also edits the user's mimeapps.list so that only the project type's line
 * changes, and remove brings back any default that was there before. init deletes mimeapps.list
 * before each test, so every case starts from no file or from what its row writes. makeType fills
 * the type with fixed values and a chosen program path.
 */
#include "platform/DesktopFileType.h"
#include "tests/support/TestMain.h"

#include <QFileInfo>

using namespace zaltor;

namespace {

DesktopFileType makeType(const QString &program = QStringLiteral("/opt/zaltor/Zaltor"))
{
    // The MIME type, glob, entry name and icon name given here are the ones the expected texts
    // below look for, e.g. the glob in <glob pattern="*.zlp"/> and the icon bytes as the icon
    // file's whole content.
    return DesktopFileType({QStringLiteral("application/x-zaltor-project"), QStringLiteral("*.zlp"),
                            QStringLiteral("Zaltor Project File"), QStringLiteral("zaltor.desktop"),
                            QStringLiteral("Zaltor"), program, QStringLiteral("zaltor"),
                            QByteArray("<svg/>")});
}

QString read(const QString &path)
{
    // A missing file gives empty text here, because open fails and readAll then returns nothing;
    // the defaults rows compare whole file texts.
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

void write(const QString &path, const QString &text)
{
    // The parent folders are made first, since the folder of mimeapps.list may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
}

} // namespace

class TestDesktopFileType : public QObject
{
    Q_OBJECT

private slots:
    void init() { QFile::remove(DesktopFileType::mimeAppsPath()); }

    void execLine_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "/usr/lib/zaltor/Zaltor"
                               << "/usr/lib/zaltor/Zaltor %f";
        // A blank in the path makes the whole program quoted; the %f field code is always appended
        // after a blank.
        QTest::newRow("blank") << "/opt/My Apps/Zaltor"
                               << "\"/opt/My Apps/Zaltor\" %f";
        // A literal percent sign is doubled, so a path holding %f is not read as the file field
        // code.
        QTest::newRow("percent") << "/opt/100%/Zaltor"
                                 << "/opt/100%%/Zaltor %f";
        QTest::newRow("field code") << "/opt/%f/Zaltor"
                                    << "/opt/%%f/Zaltor %f";
        // Inside the quotes, each double quote, backquote, dollar sign and backslash gets a
        // backslash before it; the next row shows that a single quote alone still leads to quoting
        // but is not escaped.
        QTest::newRow("escaped in quotes") << "/opt/a\"b`c$d\\e/Zaltor"
                                           << "\"/opt/a\\\"b\\`c\\$d\\\\e/Zaltor\" %f";
        QTest::newRow("quote only") << "/opt/it's/Zaltor"
                                    << "\"/opt/it's/Zaltor\" %f";
    }
    void execLine()
    {
        QFETCH(QString, program);
        QFETCH(QString, expected);
        QCOMPARE(DesktopFileType::execLine(program), expected);
    }

    void writesEntryPackageAndIcon()
    {
        const DesktopFileType type = makeType(QStringLiteral("/opt/back\\slash/Zaltor"));
        // install(false) writes the entry, the package and the icon but does not touch the user's
        // defaults, as the check below shows.
        type.install(false);
        const QString entry = read(type.entryPath());
        // The string escape comes on top of the quoting: four backslashes for one.
        QVERIFY2(entry.contains(QStringLiteral("\nExec=\"/opt/back\\\\\\\\slash/Zaltor\" %f\n")),
                 qPrintable(entry));
        QVERIFY(entry.contains(QStringLiteral("\nMimeType=application/x-zaltor-project;\n")));
        QVERIFY(entry.contains(QStringLiteral("\nIcon=zaltor\n")));
        const QString package = read(type.packagePath());
        QVERIFY(package.contains(QStringLiteral("<glob pattern=\"*.zlp\"/>")));
        QVERIFY(package.contains(QStringLiteral("<mime-type type=\"application/x-zaltor-project\">")));
        QCOMPARE(read(type.iconPath()), QStringLiteral("<svg/>"));
        // Not asked to: the user's defaults stay as they were.
        QVERIFY(!QFileInfo::exists(DesktopFileType::mimeAppsPath()));

        // remove deletes all three files that install wrote.
        type.remove();
        for (const QString &path : {type.entryPath(), type.packagePath(), type.iconPath()})
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
    }

    // The user's mimeapps.list changes in our type's line only; a default chosen earlier comes back.
    void defaults_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("removed");
        // With no file, install creates one holding only the Default Applications section, and
        // remove leaves that section header behind, empty.
        QTest::newRow("no file") << QString()
                                 << "[Default Applications]\napplication/x-zaltor-project=zaltor.desktop;\n"
                                 << "[Default Applications]\n";
        const QString others =
            QStringLiteral("[Added Associations]\napplication/x-zaltor-project=other.desktop;\n\n"
                           "[Default Applications]\ntext/plain=gedit.desktop;\n\n"
                           "[Removed Associations]\nimage/png=gimp.desktop;\n");
        QTest::newRow("other sections")
            << others
            << "[Added Associations]\napplication/x-zaltor-project=other.desktop;\n\n"
               "[Default "
               "Applications]\ntext/plain=gedit.desktop;\napplication/x-zaltor-project=zaltor.desktop;\n\n"
               "[Removed Associations]\nimage/png=gimp.desktop;\n"
            << others;
        const QString earlier = QStringLiteral(
            "[Default Applications]\napplication/x-zaltor-project=other.desktop;\nimage/png=gimp.desktop;\n");
        // The project type's entry goes in front of the existing handler on the same line, and
        // remove takes it out, giving back the file as it was.
        QTest::newRow("earlier default kept behind")
            << earlier
            << "[Default Applications]\napplication/x-zaltor-project=zaltor.desktop;other.desktop;\n"
               "image/png=gimp.desktop;\n"
            << earlier;
        // An entry already present but not first is moved to the front, and remove then drops it,
        // leaving only the other handler.
        QTest::newRow("already ours")
            << "[Default Applications]\napplication/x-zaltor-project=other.desktop;zaltor.desktop;\n"
            << "[Default Applications]\napplication/x-zaltor-project=zaltor.desktop;other.desktop;\n"
            << "[Default Applications]\napplication/x-zaltor-project=other.desktop;\n";
    }
    void defaults()
    {
        QFETCH(QString, before);
        QFETCH(QString, installed);
        QFETCH(QString, removed);
        // A null "before" means no file is written, which differs from writing an empty one.
        if (!before.isNull())
            write(DesktopFileType::mimeAppsPath(), before);
        const DesktopFileType type = makeType();
        type.install(true);
        QCOMPARE(read(DesktopFileType::mimeAppsPath()), installed);
        type.remove();
        QCOMPARE(read(DesktopFileType::mimeAppsPath()), removed);
    }
};

ZALTOR_TEST_MAIN(TestDesktopFileType)
#include "tst_desktopfiletype.moc"
