/*
 * Checks how stored texts are read as truth values and how settings reach the store. Values are
 * kept as strings, so "False" is written and read back as text.
 */
#include "shell/settings.h"
#include "support/testsupport.h"

#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void truthValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // 1 true, 0 false, -1 not a truth value
        QTest::newRow("True") << "True" << 1;
        QTest::newRow("FALSE") << "FALSE" << 0;
        QTest::newRow("tRuE") << "tRuE" << 1;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("one") << "1" << 1;
        // Any number other than zero is true. The text -1 here is unrelated to the expected value
        // -1, which marks text that is no truth value.
        QTest::newRow("negative") << "-1" << 1;
        QTest::newRow("decimal") << "2.5" << 1;
        QTest::newRow("decimal zero") << "0.0" << 0;
        QTest::newRow("yes is not a truth value") << "Yes" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("word") << "Truthy" << -1;
        // The whole text must be a number; a leading digit is not enough.
        QTest::newRow("number and text") << "1x" << -1;
    }
    void truthValues()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const auto value = Settings::parseTruth(text);
        QCOMPARE(value.has_value() ? int(*value) : -1, expected);
    }

    void storeUsesApplicationSectionAndStrings()
    {
        // The private store is set up before Settings, so that what is written lands where
        // contents can read it.
        PrivateSettings store;
        Settings settings;
        // A key never written gives no value, which differs from an empty string.
        QVERIFY(!settings.read(QStringLiteral("UserYes")).has_value());
        settings.write(QStringLiteral("UserYes"), QStringLiteral("False"));
        settings.write(QStringLiteral("UserBrowse1"), QStringLiteral("/tmp/a b/"));
        // Writes are synced before contents reads the stored text.
        settings.sync();
        QCOMPARE(settings.read(QStringLiteral("UserYes")).value_or(QString()), QStringLiteral("False"));
        QCOMPARE(settings.read(QStringLiteral("UserBrowse1")).value_or(QString()), QStringLiteral("/tmp/a b/"));
        const QString text = store.contents();
        QVERIFY2(text.contains(QStringLiteral("[Datainfo]")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("UserYes=False")), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
