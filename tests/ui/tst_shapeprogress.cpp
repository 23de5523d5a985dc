/*
 * Checks the arithmetic and the refusals of a progress bar measured in twips. A written value is
 * first held within the bounds, then turned into a fill width as its share of the frame width, and
 * both numbers go out with ProgressChanged. Bounds that would cross are answered with a message,
 * while a fill that cannot be computed throws and leaves the old value standing. Each test builds
 * its own bar, so all start from the same defaults: 0 to 100, at 75.
 */
#include "shell/dialogs.h"
#include "ui/shapeprogress.h"

#include <QSignalSpy>
#include <QTest>

class TestShapeProgress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aNewControlShowsThreeQuarters()
    {
        ScriptedDialogs dialogs;
        ShapeProgress bar(dialogs);
        QCOMPARE(bar.Maximum(), qint16(100));
        QCOMPARE(bar.Minimum(), qint16(0));
        QCOMPARE(bar.Value(), 75);
        QCOMPARE(bar.frameTwips(), QSize(5535, 375));
        QCOMPARE(bar.fillTwips(), QSize(4151, 325)); // 75 % of 5535, rounded
        // The stored colour is 0 while the bar is drawn orange; the two agree only once setColor
        // has been called.
        QCOMPARE(bar.Color(), 0u);
        QCOMPARE(bar.fillColor(), QColor(255, 128, 0));
    }

    // The fill is (stored - minimum) / (maximum - minimum) of the 5535 twip frame. With bounds 50
    // and 100, -7 is stored as 50 and fills 0; with 0 and 3, a value of 1 fills 1845.
    void values_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("fill");
        QTest::newRow("minimum gives an empty fill") << 50 << 100 << 50 << 50 << 0;
        QTest::newRow("maximum fills the frame") << 50 << 100 << 100 << 100 << 5535;
        QTest::newRow("below the minimum") << 50 << 100 << -7 << 50 << 0;
        QTest::newRow("above the maximum") << 50 << 100 << 1000 << 100 << 5535;
        QTest::newRow("middle") << 0 << 100 << 50 << 50 << 2768; // 2767.5, to the even neighbour
        QTest::newRow("third") << 0 << 3 << 1 << 1 << 1845;
    }
    void values()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, written);
        QFETCH(int, stored);
        QFETCH(int, fill);
        ScriptedDialogs dialogs;
        ShapeProgress bar(dialogs);
        bar.setMaximum(qint16(maximum));
        bar.setMinimum(qint16(minimum));
        // Attached after the bounds are set, so the count covers the one setValue call.
        QSignalSpy changed(&bar, &ShapeProgress::ProgressChanged);
        bar.setValue(written);
        QCOMPARE(bar.Value(), stored);
        QCOMPARE(bar.fillTwips().width(), fill);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toInt(), stored);
        QCOMPARE(changed[0][1].toInt(), fill);
        QVERIFY(dialogs.shown.empty());
    }

    void boundsThatCrossAreRefused()
    {
        ScriptedDialogs dialogs;
        ShapeProgress bar(dialogs);
        bar.setMinimum(20);
        // 10 lies below the minimum of 20, so the maximum stays 100; 200 lies above that, so the
        // minimum stays 20.
        bar.setMaximum(10);
        QCOMPARE(bar.Maximum(), qint16(100));
        bar.setMinimum(200);
        QCOMPARE(bar.Minimum(), qint16(20));
        QCOMPARE(dialogs.messageTexts(), QStringList({"Max<Min", "Min>Max"}));
    }

    void equalBoundsFailTheWriteAndChangeNothing()
    {
        ScriptedDialogs dialogs;
        ShapeProgress bar(dialogs);
        bar.setMinimum(100); // equal to the maximum
        QSignalSpy changed(&bar, &ShapeProgress::ProgressChanged);
        // Equal bounds make the divisor zero. The value stays 75 although it now lies below the
        // minimum.
        QVERIFY_THROWS_EXCEPTION(std::domain_error, bar.setValue(30));
        QCOMPARE(bar.Value(), 75);
        QCOMPARE(bar.fillTwips().width(), 4151);
        QCOMPARE(changed.count(), 0);
    }

    void aFillBeyondSixteenBitsFails()
    {
        ScriptedDialogs dialogs;
        ShapeProgress bar(dialogs);
        // The frame is 15 twips narrower than the control, here 39985, so a full fill exceeds the
        // 32767 that a signed 16-bit number holds.
        bar.resizeTwips(40000, 390);
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, bar.setValue(100));
        QCOMPARE(bar.Value(), 75);
    }

    void shapes()
    {
        ScriptedDialogs dialogs;
        ShapeProgress bar(dialogs);
        QSignalSpy shaped(&bar, &ShapeProgress::ShapeChanged);
        bar.setShape(4);
        QVERIFY(bar.rounded());
        bar.setShape(2); // stored, drawing unchanged
        QCOMPARE(bar.Shape(), qint16(2));
        QVERIFY(bar.rounded());
        bar.setShape(0);
        QVERIFY(!bar.rounded());
        QCOMPARE(shaped.count(), 3);
        // The second signal carries 2, so a shape that leaves the drawing unchanged is announced
        // too.
        QCOMPARE(shaped[1][0].toInt(), 2);
        bar.setColor(0x0000ff); // red in the low byte
        QCOMPARE(bar.Color(), 0xffu);
        QCOMPARE(bar.fillColor(), QColor(255, 0, 0));
    }

    void resizeRules()
    {
        ScriptedDialogs dialogs;
        ShapeProgress bar(dialogs);
        bar.resizeTwips(300, 50);
        // The size is raised to at least 500 by 100. The frame is 15 less each way, and the fill
        // is 50 lower than the frame: 85 - 50 = 35.
        QCOMPARE(bar.sizeTwips(), QSize(500, 100));
        QCOMPARE(bar.frameTwips(), QSize(485, 85));
        QCOMPARE(bar.fillTwips().height(), 35);
        QCOMPARE(bar.fillTwips().width(), 4151); // not recomputed until the next value
        bar.setValue(75);
        // 75 % of the new 485 twip frame, rounded up.
        QCOMPARE(bar.fillTwips().width(), 364); // 363.75
    }
};

QTEST_MAIN(TestShapeProgress)
#include "tst_shapeprogress.moc"
