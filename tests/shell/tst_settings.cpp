/*
 * Checks how truth values are parsed from text and how settings reach the file on disk and come
 * back from it. The parsing test is driven by a table of rows; the store tests each begin with a
 * PrivateSettings, which moves the store to a temporary folder, and compare what Settings reads
 * with the file's raw text.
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
        // The text "-1" is a nonzero number, hence true; it is unrelated to the -1 in the expected
        // column.
        QTest::newRow("negative") << "-1" << 1;
        QTest::newRow("decimal") << "2.5" << 1;
        QTest::newRow("decimal zero") << "0.0" << 0;
        QTest::newRow("yes is not a truth value") << "Yes" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("word") << "Truthy" << -1;
        QTest::newRow("number and text") << "1x" << -1;
    }
    void truthValues()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const auto value = Settings::parseTruth(text);
        // Folds the optional into one int: "0.0" holds false and gives 0, "Yes" holds nothing and
        // gives -1.
        QCOMPARE(value.has_value() ? int(*value) : -1, expected);
    }

    void storeUsesApplicationSectionAndStrings()
    {
        // Must come before the Settings object, so that the store's folder is already redirected
        // when that one is made.
        PrivateSettings store;
        Settings settings;
        QVERIFY(!settings.read(QStringLiteral("UserYes")).has_value());
        settings.write(QStringLiteral("UserYes"), QStringLiteral("False"));
        settings.write(QStringLiteral("UserBrowse1"), QStringLiteral("/tmp/a b/"));
        // The raw file is read below, so pending writes must be on disk first.
        settings.sync();
        QCOMPARE(settings.read(QStringLiteral("UserYes")).value_or(QString()), QStringLiteral("False"));
        QCOMPARE(settings.read(QStringLiteral("UserBrowse1")).value_or(QString()), QStringLiteral("/tmp/a b/"));
        const QString text = store.contents();
        QVERIFY2(text.contains(QStringLiteral("[Datainfo]")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("UserYes=False")), qPrintable(text));
    }

    // The window keeps its Settings for its whole life: a change another
    // program makes to the file is seen at its next read. An object of one
    // look reads every key it is asked from that one look.
    void aChangeByAnotherProgramIsSeen()
    {
        PrivateSettings store;
        store.write(QStringLiteral("[Datainfo]\nUserYes=1\n"));
        const Settings kept;
        const Settings oneLook(Settings::OneLook);
        QCOMPARE(kept.read(QStringLiteral("UserYes")).value_or(QString()), QStringLiteral("1"));
        QCOMPARE(oneLook.read(QStringLiteral("UserYes")).value_or(QString()), QStringLiteral("1"));
        QTest::qWait(20); // a later change time
        // Replaces the whole file, so the section header is written again.
        store.write(QStringLiteral("[Datainfo]\nUserYes=22\nUserNo=3\n"));
        QCOMPARE(kept.read(QStringLiteral("UserYes")).value_or(QString()), QStringLiteral("22"));
        // Made after the change, so its one look finds the new text.
        const Settings later(Settings::OneLook);
        QCOMPARE(later.read(QStringLiteral("UserNo")).value_or(QString()), QStringLiteral("3"));
        QCOMPARE(later.read(QStringLiteral("UserYes")).value_or(QString()), QStringLiteral("22"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
