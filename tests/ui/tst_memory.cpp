// Many large fills in a row must not make the program grow: the list and the table reuse their
// storage, and nothing is kept per fill.
#include "FormFixture.h"

#include <QFile>

namespace {

long ResidentKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

} // namespace

class TestMemory : public QObject
{
    Q_OBJECT

private slots:
    void thousandLargeFillsKeepMemoryFlat()
    {
        QVERIFY(StartForm1());
        QTest::keyClick(Form1->ScrollBar1, Qt::Key_End);
        QTest::keyClick(Form1->ScrollBar3, Qt::Key_End);
        QCOMPARE(int(Store.ElementCount), 10000);

        auto fill = [] {
            Form1->BitBtn2->click();
            QCoreApplication::processEvents();
            Form1->repaint();
        };
        fill();
        const long afterFirst = ResidentKiB();
        QVERIFY(afterFirst > 0);
        for (int i = 1; i < 1000; ++i) {
            fill();
        }
        const long afterLast = ResidentKiB();
        qInfo("resident after first fill: %ld KiB, after fill 1000: %ld KiB", afterFirst,
              afterLast);
        QVERIFY2(afterLast - afterFirst < 1024, "resident memory grew by 1 MiB or more");
        QCOMPARE(Form1->ListBox1->Items().Count(), 10000);
        StopForm1();
    }
};

QTEST_MAIN(TestMemory)
#include "tst_memory.moc"
