/*
 * Checks the three command line helpers against each other and against fixed strings. Text that
 * quoteArgument wraps must come back unchanged from splitCommandLine, whose word rules are also
 * tested on hand-written lines. splitProgram first takes the program path off a full line, and its
 * rest then goes through splitCommandLine. Each _data slot supplies the rows for the slot of the
 * same name.
 */
#include "convert/commandline.h"

#include <QTest>

using namespace commandline;

class TestCommandLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void quotedArgumentsComeBackWhole_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("plain") << "C:\\Out\\song.mp3";
        QTest::newRow("blanks") << "/home/u/My Music/a b.mp3";
        QTest::newRow("quote inside") << "/out/He said \"hi\".mp3";
        // The backslash needs doubling as well as the quote escaping: with only the quote escaped,
        // two backslashes before it would read as one, and the quote would close the word early.
        QTest::newRow("backslash before quote") << "C:\\a\\\"b.mp3";
        // An undoubled last backslash would escape the closing quote, and the word would run on
        // into -y.
        QTest::newRow("trailing backslash") << "C:\\Out\\";
        QTest::newRow("leading dash") << "-y.mp3";
        // Without a pair of quotes the empty argument would vanish, leaving three words instead of
        // five.
        QTest::newRow("empty") << "";
        QTest::newRow("only quotes") << "\"\"\"";
        QTest::newRow("tab and unicode") << "/m/\tЖ ü.flv";
    }
    void quotedArgumentsComeBackWhole()
    {
        QFETCH(QString, argument);
        // The argument stands both mid-line and last, so a quote left open by the first copy shows
        // up as a swallowed -y.
        const QString line = QStringLiteral("prog -i ") + quoteArgument(argument) + QStringLiteral(" -y ")
            + quoteArgument(argument);
        QCOMPARE(splitCommandLine(line), QStringList({"prog", "-i", argument, "-y", argument}));
    }

    void plainPathsAreQuotedAsTheyAre()
    {
        QCOMPARE(quoteArgument(QStringLiteral("C:\\Out\\a.mp3")), QStringLiteral("\"C:\\Out\\a.mp3\""));
        QCOMPARE(quoteArgument(QStringLiteral("a\"b")), QStringLiteral("\"a\\\"b\""));
    }

    void splittingFollowsTheRuntimeRules_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("blanks separate") << "a  b\tc" << QStringList{"a", "b", "c"};
        QTest::newRow("unquoted value with blank is two words") << "-s 320x240 extra" << QStringList{"-s", "320x240", "extra"};
        QTest::newRow("backslashes without quote kept") << "C:\\x\\\\y" << QStringList{"C:\\x\\\\y"};
        QTest::newRow("quotes join") << "\"a b\"c" << QStringList{"a bc"};
        // Inside quotes, two quotes in a row give one literal quote, so the word is a"b.
        QTest::newRow("doubled quote inside quotes") << "\"a\"\"b\"" << QStringList{"a\"b"};
        QTest::newRow("empty quoted word") << "a \"\" b" << QStringList{"a", "", "b"};
    }
    void splittingFollowsTheRuntimeRules()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, words);
        QCOMPARE(splitCommandLine(line), words);
    }

    // The program's own path is split as the system does it, also where it
    // is quoted and holds blanks (Windows paths without short names).
    void theProgramPathIsSplitOffWhole_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("quoted with blanks")
            << R"("C:\Program Files\Vornik 9\avformat.dll" -i "C:\My Videos\a b.flv" -y "C:\Out\a b.mp3")"
            << R"(C:\Program Files\Vornik 9\avformat.dll)"
            << QStringList({"-i", R"(C:\My Videos\a b.flv)", "-y", R"(C:\Out\a b.mp3)"});
        QTest::newRow("short name") << R"(C:\PROGRA~1\VORNIK~1\AVFORM~1.DLL -i "a.flv" "b.mp3")"
                                    << R"(C:\PROGRA~1\VORNIK~1\AVFORM~1.DLL)" << QStringList({"-i", "a.flv", "b.mp3"});
        // In the program path a backslash does not escape a quote, unlike in the arguments: the
        // path ends at the second quote and keeps its backslash.
        QTest::newRow("folder ending in a backslash before the quote")
            << R"("C:\Odd\"  -i x y)" << R"(C:\Odd\)" << QStringList({"-i", "x", "y"});
        QTest::newRow("program alone") << R"("/opt/v 9/avformat.dll")" << "/opt/v 9/avformat.dll" << QStringList();
    }
    void theProgramPathIsSplitOffWhole()
    {
        QFETCH(QString, line);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        const commandline::ProgramAndRest parts = commandline::splitProgram(line);
        QCOMPARE(parts.program, program);
        // Only the split words are compared, so blanks at the start of rest must not yield an
        // empty word.
        QCOMPARE(commandline::splitCommandLine(parts.rest), arguments);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
