/*
 * Checks that the class factory builds plug-in objects from "Module.Class" names in one set
 * folder, and that every other request throws the factory's Error with number 429 and a
 * description naming the class. Each refusal row pairs a folder with a class name that must fail.
 */
#include "platform/ClassFactory.h"
#include "tests/support/TestMain.h"

using namespace zaltor;

class TestClassFactory : public QObject
{
    Q_OBJECT

private slots:
    void createsByClassName()
    {
        ClassFactory factory;
        factory.setFolder(QStringLiteral(ZALTOR_TEST_PLUGIN_DIR));
        iPCPtr first = factory.create(QStringLiteral("ZaltorTest.Connection"));
        QVERIFY(first);
        QCOMPARE(first->Properties().Name, QStringLiteral("Test Plugin"));
        // A second create with the same name must give a distinct object, so instances are not
        // cached.
        iPCPtr second = factory.create(QStringLiteral("ZaltorTest.Connection"));
        QVERIFY(second && second != first); // a new object every time
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("className");
        const QString plugins = QStringLiteral(ZALTOR_TEST_PLUGIN_DIR);
        QTest::newRow("no module") << plugins << "ZaltorMissing.Connection";
        QTest::newRow("no factory") << plugins << "ZaltorBroken.Connection";
        QTest::newRow("no such class") << plugins << "ZaltorTest.Other";
        QTest::newRow("no dot") << plugins << "ZaltorTest";
        QTest::newRow("path in the name") << plugins << "../plugins/ZaltorTest.Connection";
        QTest::newRow("no folder") << QString() << "ZaltorTest.Connection";
        QTest::newRow("other folder") << QDir::tempPath() << "ZaltorTest.Connection";
    }

    void refusals()
    {
        QFETCH(QString, folder);
        QFETCH(QString, className);
        ClassFactory factory;
        factory.setFolder(folder);
        try {
            // Reaching QFAIL means create returned instead of throwing; the catch takes only
            // Error, so any other exception also fails the test.
            factory.create(className);
            QFAIL("created");
        } catch (const Error &e) {
            QCOMPARE(e.number(), 429);
            QVERIFY(e.description().contains(className));
        }
    }
};

ZALTOR_TEST_MAIN(TestClassFactory)
#include "tst_classfactory.moc"
