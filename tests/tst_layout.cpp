#include "shell/mainwindowlayout.h"

#include <QTest>

class TestLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
};

void TestLayout::layout_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");
    QTest::addColumn<float>("frame3Height");
    QTest::addColumn<float>("frame2Width");
    QTest::addColumn<float>("panel2Width");
    QTest::addColumn<float>("command1Width");
    // Status bar 300 twips high in every row.
    QTest::newRow("designed size") << 11265.f << 9705.f << 3255.f << 7185.f << 4330.f << 2975.f;
    QTest::newRow("below the minimum snaps to 7000 x 5000")
        << 3000.f << 2000.f << 1450.f << 2920.f << 65.f << 1290.f;
    QTest::newRow("exactly the minimum") << 7000.f << 5000.f << 1450.f << 2920.f << 65.f << 1290.f;
    QTest::newRow("large") << 30000.f << 20000.f << 13550.f << 25920.f << 23065.f << 21710.f;
}

void TestLayout::layout()
{
    QFETCH(float, width);
    QFETCH(float, height);
    QFETCH(float, frame3Height);
    QFETCH(float, frame2Width);
    QFETCH(float, panel2Width);
    QFETCH(float, command1Width);

    const MainWindowLayout l = LayoutMainWindow({width, height, 300});
    QCOMPARE(l.frame3Height, frame3Height);
    QCOMPARE(l.lstPostsHeight, std::abs(frame3Height - 1700));
    QCOMPARE(l.lstPosts2Height, std::abs(frame3Height - 1580));
    QCOMPARE(l.frame2Height, 4995 + frame3Height);
    QCOMPARE(l.frame2Width, frame2Width);
    QCOMPARE(l.webBrowserWidth, std::abs(frame2Width - 240));
    QCOMPARE(l.webBrowserHeight, std::abs(4995 + frame3Height - 2140));
    QCOMPARE(l.panel1Width, 3735.f);
    QCOMPARE(l.panel2Width, panel2Width);
    QCOMPARE(l.text5Width, std::abs(frame2Width - 1535));
    QCOMPARE(l.command3Left, std::abs(frame2Width - 895));
    QCOMPARE(l.command1Width, command1Width);
    QCOMPARE(l.tabStrip2Height, std::max(height, 5000.f));
}

QTEST_GUILESS_MAIN(TestLayout)
#include "tst_layout.moc"
