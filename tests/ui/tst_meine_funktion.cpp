// The fish button with a function of one's own: the array shown as the function left it, an
// out-of-range position in the error box, the memo on the Ausgabeseite, the busy cursor. The
// test defines MeineFunktion itself and sets what it does case by case.
#include "FormFixture.h"

#include "MeineFunktion.h"
#include "SysUtils.h"

#include <QAccessible>
#include <QClipboard>
#include <QCursor>
#include <QMessageBox>
#include <QTextBlock>
#include <QTimer>

#include <functional>

namespace {

std::function<void(CountedArray &, TGroupBox &)> functionUnderTest;

} // namespace

void MeineFunktion(CountedArray &Feld, TGroupBox &Ausgabeseite)
{
    functionUnderTest(Feld, Ausgabeseite);
}

namespace {

void Click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

std::vector<std::string> ListLines()
{
    std::vector<std::string> lines;
    for (int line = 0; line < Form1->ListBox1->Items().Count(); ++line) {
        lines.push_back(Form1->ListBox1->Items().Strings(line));
    }
    return lines;
}

// What a function must leave alone: the selection read-out, the status bar, the scroll bars.
struct Untouched
{
    std::string label;
    std::vector<std::string> panels;
    std::vector<int> positions;

    static Untouched Now()
    {
        TForm1 &f = *Form1;
        Untouched now{f.Label1->Caption(), {}, {}};
        for (int panel = 0; panel < 4; ++panel) {
            now.panels.push_back(f.StatusBar1->Panels(panel).Text());
        }
        for (TScrollBar *bar : {f.ScrollBar1, f.ScrollBar2, f.ScrollBar3}) {
            now.positions.push_back(bar->Position());
        }
        return now;
    }
    bool operator==(const Untouched &) const = default;
};

// Clicks the fish button and answers the error box it opens, if any; returns its text.
QString ClickFishAndReadErrorBox()
{
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    Click(Form1->BitBtn6);
    QCoreApplication::processEvents();
    return shown;
}

std::vector<TMemo *> MemosOnAusgabeseite()
{
    std::vector<TMemo *> memos;
    for (TControl *control : Form1->GroupBox2->Controls()) {
        if (auto *memo = dynamic_cast<TMemo *>(control)) {
            memos.push_back(memo);
        }
    }
    return memos;
}

} // namespace

class TestMeineFunktion : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(StartForm1());
        SetCount(100);
        Click(Form1->BitBtn2);
        QCoreApplication::processEvents();
    }
    void cleanup()
    {
        functionUnderTest = nullptr;
        StopForm1();
    }

    void arrayShownAsTheFunctionLeftIt()
    {
        Form1->ListBox1->setCurrentIndex(Form1->ListBox1->model()->index(3, 0));
        QCOMPARE(Q(Form1->Label1->Caption()), QString("3"));
        const Untouched before = Untouched::Now();
        std::vector<std::int32_t> expected;
        for (int position = 100; position >= 1; --position) {
            expected.push_back(Store.At(position));
        }
        functionUnderTest = [](CountedArray &Feld, TGroupBox &) {
            for (int i = 1; i <= Feld.ElementCount() / 2; ++i) {
                Feld.Swap(i, Feld.ElementCount() + 1 - i);
            }
        };
        QCOMPARE(ClickFishAndReadErrorBox(), QString());
        const std::vector<std::string> lines = ListLines();
        QCOMPARE(lines.size(), std::size_t{100});
        for (int row = 0; row < 100; ++row) {
            const std::string value = IntToStr(expected[static_cast<std::size_t>(row)]);
            QCOMPARE(lines[static_cast<std::size_t>(row)], value);
            QCOMPARE(Form1->StringGrid1->Cells(0, row), IntToStr(row + 1));
            QCOMPARE(Form1->StringGrid1->Cells(1, row), value);
        }
        QVERIFY(Untouched::Now() == before);
        QVERIFY(MemosOnAusgabeseite().empty());
    }

    // A function that only reads leaves the list as it was, its selection too.
    void readingLeavesTheDisplayAlone()
    {
        Form1->ListBox1->setCurrentIndex(Form1->ListBox1->model()->index(5, 0));
        const std::vector<std::string> before = ListLines();
        std::int64_t sum = 0;
        functionUnderTest = [&](CountedArray &Feld, TGroupBox &) {
            for (int i = 1; i <= Feld.ElementCount(); ++i) {
                sum += Feld.Read(i);
            }
        };
        QCOMPARE(ClickFishAndReadErrorBox(), QString());
        QCOMPARE(ListLines(), before);
        QCOMPARE(Form1->ListBox1->ItemIndex(), 5);
        std::int64_t expected = 0;
        for (int position = 1; position <= 100; ++position) {
            expected += Store.At(position);
        }
        QCOMPARE(sum, expected);
    }

    void positionOutsideTheFill_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("write");
        QTest::newRow("read 0") << 0 << false;
        QTest::newRow("read n + 1") << 101 << false;
        QTest::newRow("write n + 1") << 101 << true;
        QTest::newRow("read 10001") << 10001 << false;
        QTest::newRow("write -1") << -1 << true;
    }

    // The error box names the position and the range; what was written before is shown, what
    // lies beyond the fill is untouched, and the program goes on.
    void positionOutsideTheFill()
    {
        QFETCH(int, position);
        QFETCH(bool, write);
        const Untouched before = Untouched::Now();
        const std::int32_t beyond = Store.At(101);
        functionUnderTest = [&](CountedArray &Feld, TGroupBox &) {
            Feld.Write(1, 4711);
            if (write) {
                Feld.Write(position, 1);
            } else {
                (void)Feld.Read(position);
            }
        };
        const int exceptions = Application->ExceptionCount();
        QCOMPARE(ClickFishAndReadErrorBox(),
                 QString("Position %1 liegt au\u00DFerhalb des Feldes: g\u00FCltig sind die "
                         "Positionen 1 bis 100")
                     .arg(position));
        QCOMPARE(Application->ExceptionCount(), exceptions + 1);
        QCOMPARE(Form1->ListBox1->Items().Strings(0), std::string("4711"));
        QCOMPARE(Form1->StringGrid1->Cells(1, 0), std::string("4711"));
        QCOMPARE(Form1->ListBox1->Items().Count(), 100);
        QCOMPARE(Store.At(101), beyond);
        QVERIFY(Untouched::Now() == before);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);

        Click(Form1->BitBtn5);
        QCOMPARE(Form1->ListBox1->Items().Strings(0), std::string("10"));
    }

    // Each run starts on an empty Ausgabeseite; the memo's lines reach the box, the clipboard
    // and a screen reader.
    void memoOnTheAusgabeseite()
    {
        functionUnderTest = [](CountedArray &Feld, TGroupBox &Ausgabeseite) {
            TMemo *Memo1 = new TMemo(&Ausgabeseite);
            Memo1->SetBounds(8, 16, 321, 289);
            Memo1->SetAccessibleName("Ausgabe");
            Memo1->Lines().Add("Anzahl: " + std::to_string(Feld.ElementCount()));
            Memo1->Lines().Add("zweite Zeile");
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        };
        for (int run = 1; run <= 2; ++run) {
            QCOMPARE(ClickFishAndReadErrorBox(), QString());
            const std::vector<TMemo *> memos = MemosOnAusgabeseite();
            QCOMPARE(memos.size(), std::size_t{1});
            TMemo &memo = *memos.front();
            QVERIFY(memo.isVisible());
            QCOMPARE(memo.toPlainText(), QString("Anzahl: 100\nzweite Zeile"));
            QCOMPARE(memo.Lines().Count(), 2);
        }
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);

        TMemo &memo = *MemosOnAusgabeseite().front();
        memo.setFocus();
        QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Anzahl: 100\nzweite Zeile"));
        QVERIFY(Form1->isVisible());

        // A tab stop after the last of the window.
        Form1->StringGrid1->setFocus();
        QTest::keyClick(Form1->StringGrid1, Qt::Key_Tab);
        QCOMPARE(Focused(), &memo);

        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(&memo);
        QVERIFY(reader != nullptr);
        QCOMPARE(reader->text(QAccessible::Name), QString("Ausgabe"));
        QVERIFY(reader->textInterface() != nullptr);
        QCOMPARE(reader->textInterface()->text(0, reader->textInterface()->characterCount()),
                 QString("Anzahl: 100\nzweite Zeile"));
    }

    // Many lines, Clear and Add in one run: the box gets them in one piece per pass of the
    // event loop and ends with what Lines holds.
    void memoLinesAddedAndCleared()
    {
        functionUnderTest = [](CountedArray &, TGroupBox &Ausgabeseite) {
            TMemo *Memo1 = new TMemo(&Ausgabeseite);
            Memo1->SetBounds(8, 16, 321, 289);
            Memo1->Lines().Add("weg");
            Memo1->Lines().Publish();
            Memo1->Lines().Clear();
            for (int line = 1; line <= 10000; ++line) {
                Memo1->Lines().Add(std::to_string(line));
            }
        };
        QCOMPARE(ClickFishAndReadErrorBox(), QString());
        TMemo &memo = *MemosOnAusgabeseite().front();
        QCOMPARE(memo.blockCount(), 10000);
        QCOMPARE(memo.document()->firstBlock().text(), QString("1"));
        QCOMPARE(memo.document()->lastBlock().text(), QString("10000"));
        QCOMPARE(Q(memo.Lines().Text()), memo.toPlainText());
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, memo.Lines().Strings(10000));
    }
};

QTEST_MAIN(TestMeineFunktion)
#include "tst_meine_funktion.moc"
