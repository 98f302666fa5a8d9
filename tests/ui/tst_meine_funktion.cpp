// The fish button with a function of one's own, run in a runner process as in the program:
// the array shown as the function left it, an out-of-range position in the error box with the
// array from before the run, the memo on the Ausgabeseite, std::cout in a memo, a run stopped
// by Esc. The test program is its own runner: MeineFunktion below picks what it does from the
// test case, which the window's runners inherit in their environment.
#include "FormFixture.h"

#include "MeineFunktion.h"
#include "Runner.h"
#include "SysUtils.h"
#include "TCheckBox.h"

#include <QAccessible>
#include <QClipboard>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextBlock>

#include <functional>
#include <iostream>
#include <map>

namespace {

constexpr int RunDeadlineMs = 30000;

// Clicks the fish button and waits for the run to end.
#define RUN_FISH()                                                                                 \
    do {                                                                                           \
        QTest::mouseClick(Form1->BitBtn6, Qt::LeftButton);                                         \
        QTRY_VERIFY_WITH_TIMEOUT(!Form1->Runner->Running(), RunDeadlineMs);                        \
    } while (false)

TMemo *PlacedMemo(TGroupBox &Ausgabeseite)
{
    TMemo *Memo1 = new TMemo(&Ausgabeseite);
    Memo1->SetBounds(8, 16, 321, 289);
    Memo1->SetAccessibleName("Ausgabe");
    return Memo1;
}

// "read 101" or "write -1": what the case does at which position.
void AccessOutside(CountedArray &Feld, const std::string &row)
{
    const std::size_t space = row.find(' ');
    const int position = std::stoi(row.substr(space + 1));
    Feld.Write(1, 4711);
    if (row.starts_with("write")) {
        Feld.Write(position, 1);
    } else {
        (void)Feld.Read(position);
    }
}

const std::map<std::string, std::function<void(CountedArray &, TGroupBox &)>> Functions = {
    {"arrayShownAsTheFunctionLeftIt",
     [](CountedArray &Feld, TGroupBox &) {
         for (int i = 1; i <= Feld.ElementCount() / 2; ++i) {
             Feld.Swap(i, Feld.ElementCount() + 1 - i);
         }
     }},
    {"readingLeavesTheDisplayAlone",
     [](CountedArray &Feld, TGroupBox &Ausgabeseite) {
         std::int64_t sum = 0;
         for (int i = 1; i <= Feld.ElementCount(); ++i) {
             sum += Feld.Read(i);
         }
         PlacedMemo(Ausgabeseite)->Lines().Add(std::to_string(sum));
     }},
    {"memoOnTheAusgabeseite",
     [](CountedArray &Feld, TGroupBox &Ausgabeseite) {
         TMemo *Memo1 = PlacedMemo(Ausgabeseite);
         Memo1->Lines().Add("Anzahl: " + std::to_string(Feld.ElementCount()));
         Memo1->Lines().Add("zweite Zeile");
         Memo1->Lines().Add(Feld.Report() + " " + Feld.Report());
     }},
    {"memoLinesAddedAndCleared",
     [](CountedArray &, TGroupBox &Ausgabeseite) {
         TMemo *Memo1 = PlacedMemo(Ausgabeseite);
         Memo1->Lines().Add("weg");
         Memo1->Lines().Publish();
         Memo1->Lines().Clear();
         for (int line = 1; line <= 10000; ++line) {
             Memo1->Lines().Add(std::to_string(line));
         }
     }},
    {"standardOutputOnTheAusgabeseite",
     [](CountedArray &Feld, TGroupBox &Ausgabeseite) {
         std::cout << "Anzahl " << Feld.ElementCount() << "\nohne Zeilenende";
         std::cerr << "Fehlerkanal" << std::endl;
         if (Feld.Read(1) > 0) {
             PlacedMemo(Ausgabeseite)->Lines().Add("eigene Zeile");
         }
     }},
    {"labelAndEditOnTheAusgabeseite",
     [](CountedArray &Feld, TGroupBox &Ausgabeseite) {
         TLabel *Label1 = new TLabel(&Ausgabeseite);
         Label1->SetBounds(8, 16, 200, 17);
         Label1->SetCaption("Anzahl: " + std::to_string(Feld.ElementCount()));
         TEdit *Edit1 = new TEdit(&Ausgabeseite);
         Edit1->SetBounds(8, 40, 100, 21);
         Edit1->SetText("4711");
         Edit1->SetAccessibleName("Ergebnis");
         new TCheckBox(&Ausgabeseite);
     }},
    {"escapeStopsAnEndlessRun",
     [](CountedArray &Feld, TGroupBox &) {
         for (;;) {
             Feld.Write(1, Feld.Read(2));
         }
     }},
};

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

QMessageBox *ErrorBox()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(window); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

} // namespace

void MeineFunktion(CountedArray &Feld, TGroupBox &Ausgabeseite)
{
    const std::string test = qEnvironmentVariable("FELD_TESTFALL").toStdString();
    const std::string function = test.substr(0, test.find('/'));
    if (function == "positionOutsideTheFill") {
        AccessOutside(Feld, test.substr(test.find('/') + 1));
        return;
    }
    Functions.at(function)(Feld, Ausgabeseite);
}

class TestMeineFunktion : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The case's runners inherit it, the warm one too: it starts with the window.
        qputenv("FELD_TESTFALL",
                QByteArray(QTest::currentTestFunction()) + '/' + QTest::currentDataTag());
        QVERIFY(StartForm1());
        QVERIFY(Form1->Runner->Available());
        SetCount(100);
        Click(Form1->BitBtn2);
        QCoreApplication::processEvents(); // the list's rows reach its view
    }
    void cleanup()
    {
        if (QMessageBox *box = ErrorBox()) {
            delete box;
        }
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
        // The run is recorded, but without bars to show it the record stays in the runner.
        bool recordCame = true;
        Form1->Runner->OnEnded = [shown = Form1->Runner->OnEnded,
                                  &recordCame](const RunEnding &ending) {
            recordCame = ending.record != nullptr;
            shown(ending);
        };
        RUN_FISH();
        QVERIFY(!recordCame);
        QVERIFY(ErrorBox() == nullptr);
        const std::vector<std::string> lines = ListLines();
        QCOMPARE(lines.size(), std::size_t{100});
        for (int row = 0; row < 100; ++row) {
            const std::string value = IntToStr(expected[static_cast<std::size_t>(row)]);
            QCOMPARE(lines[static_cast<std::size_t>(row)], value);
            QCOMPARE(Form1->StringGrid1->Cells(0, row), IntToStr(row + 1));
            QCOMPARE(Form1->StringGrid1->Cells(1, row), value);
            QCOMPARE(Store.At(row + 1), expected[static_cast<std::size_t>(row)]);
        }
        QVERIFY(Untouched::Now() == before);
        QVERIFY(MemosOnAusgabeseite().empty());
    }

    // A function that only reads leaves the list as it was, its selection too.
    void readingLeavesTheDisplayAlone()
    {
        Form1->ListBox1->setCurrentIndex(Form1->ListBox1->model()->index(5, 0));
        const std::vector<std::string> before = ListLines();
        RUN_FISH();
        QCOMPARE(ListLines(), before);
        QCOMPARE(Form1->ListBox1->ItemIndex(), 5);
        std::int64_t expected = 0;
        for (int position = 1; position <= 100; ++position) {
            expected += Store.At(position);
        }
        QCOMPARE(MemosOnAusgabeseite().size(), std::size_t{1});
        QCOMPARE(MemosOnAusgabeseite().front()->Lines().Strings(0), std::to_string(expected));
    }

    void positionOutsideTheFill_data()
    {
        QTest::addColumn<int>("position");
        QTest::newRow("read 0") << 0;
        QTest::newRow("read 101") << 101;
        QTest::newRow("write 101") << 101;
        QTest::newRow("read 10001") << 10001;
        QTest::newRow("write -1") << -1;
    }

    // The error box names the position and the range; the array is the one from before the
    // run, also what the function wrote before the fault; the program goes on.
    void positionOutsideTheFill()
    {
        QFETCH(int, position);
        const Untouched before = Untouched::Now();
        const std::vector<std::string> lines = ListLines();
        const ArrayStore stored = Store;
        const int exceptions = Application->ExceptionCount();
        RUN_FISH();
        QTRY_VERIFY(ErrorBox() != nullptr);
        const QString message = QString("Position %1 liegt au\u00DFerhalb des Feldes: "
                                        "g\u00FCltig sind die Positionen 1 bis 100")
                                    .arg(position);
        QCOMPARE(ErrorBox()->text(), message);
        QCOMPARE(Application->ExceptionCount(), exceptions + 1);
        QCOMPARE(ListLines(), lines);
        QVERIFY(Store.Elements == stored.Elements);
        QVERIFY(Untouched::Now() == before);
        QCOMPARE(Q(MemosOnAusgabeseite().front()->Lines().Strings(0)), message);

        ErrorBox()->accept();
        Click(Form1->BitBtn5);
        QCOMPARE(Form1->ListBox1->Items().Strings(0), std::string("10"));
    }

    // Each run starts on an empty Ausgabeseite; the memo's lines reach the box, the clipboard
    // and a screen reader; a line longer than the box wraps.
    void memoOnTheAusgabeseite()
    {
        for (int run = 1; run <= 2; ++run) {
            RUN_FISH();
            const std::vector<TMemo *> memos = MemosOnAusgabeseite();
            QCOMPARE(memos.size(), std::size_t{1});
            TMemo &memo = *memos.front();
            QVERIFY(memo.isVisible());
            QCOMPARE(memo.Lines().Count(), 3);
            QVERIFY(memo.toPlainText().startsWith("Anzahl: 100\nzweite Zeile\nVergleiche: 0"));
        }
        TMemo &memo = *MemosOnAusgabeseite().front();
        QTRY_VERIFY(memo.document()->lastBlock().layout()->lineCount() > 1);
        QCOMPARE(memo.horizontalScrollBar()->maximum(), 0);

        memo.setFocus();
        QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), memo.toPlainText());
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
                 memo.toPlainText());
    }

    // Many lines, Clear and Add in one run: the window's memo ends with what the function's
    // Lines held.
    void memoLinesAddedAndCleared()
    {
        RUN_FISH();
        TMemo &memo = *MemosOnAusgabeseite().front();
        QTRY_COMPARE(memo.blockCount(), 10000);
        QCOMPARE(memo.document()->firstBlock().text(), QString("1"));
        QCOMPARE(memo.document()->lastBlock().text(), QString("10000"));
        QCOMPARE(Q(memo.Lines().Text()), memo.toPlainText());
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, memo.Lines().Strings(10000));
    }

    // std::cout and std::cerr reach a memo of their own where the function placed none, and
    // the function's memo, after its lines, where it placed one.
    void standardOutputOnTheAusgabeseite()
    {
        const bool placesMemo = Store.At(1) > 0;
        RUN_FISH();
        const std::vector<TMemo *> memos = MemosOnAusgabeseite();
        QCOMPARE(memos.size(), std::size_t{1});
        QStringList lines = Q(memos.front()->Lines().Text()).split('\n');
        if (placesMemo) {
            QCOMPARE(lines.takeFirst(), QString("eigene Zeile"));
        }
        // The two streams arrive each in its order; a last line without its end comes too.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.indexOf("Anzahl 100") < lines.indexOf("ohne Zeilenende"));
        QVERIFY(lines.contains("Fehlerkanal"));
    }

    // A label and an edit box the function placed are the window's, where it placed them; a
    // kind the window does not take over is named in a memo.
    void labelAndEditOnTheAusgabeseite()
    {
        RUN_FISH();
        const std::vector<TControl *> placed = Form1->GroupBox2->Controls();
        QCOMPARE(placed.size(), std::size_t{3});
        auto *memo = dynamic_cast<TMemo *>(placed[0]);
        QVERIFY(memo != nullptr);
        QCOMPARE(memo->Lines().Text(), std::string("Die Ausgabeseite zeigt nicht: TCheckBox"));
        auto *label = dynamic_cast<TLabel *>(placed[1]);
        auto *edit = dynamic_cast<TEdit *>(placed[2]);
        QVERIFY(label != nullptr && edit != nullptr);
        QCOMPARE(label->Caption(), std::string("Anzahl: 100"));
        QCOMPARE(edit->Text(), std::string("4711"));
        QCOMPARE(edit->DesignBounds(), QRect(8, 40, 100, 21));
        QCOMPARE(edit->accessibleName(), QString("Ergebnis"));
        QVERIFY(label->isVisible() && edit->isVisible());
    }

    // Esc stops a run that never ends, after a refused fill; the array stays as before, the
    // Ausgabeseite says after how many accesses, and a fill works again.
    void escapeStopsAnEndlessRun()
    {
        const std::vector<std::string> before = ListLines();
        Click(Form1->BitBtn6);
        QVERIFY(Form1->Runner->Running());
        Click(Form1->BitBtn2);
        QCOMPARE(PanelText(9), QString("Erst anhalten: meine Funktion l\u00E4uft noch"));
        QVERIFY(!Form1->BitBtn2->isEnabled());
        QCOMPARE(Form1->BitBtn6->Caption(), std::string("Anhalten (Esc)"));
        QTRY_VERIFY_WITH_TIMEOUT(PanelText(9).startsWith("L\u00E4uft: "), RunDeadlineMs);
        QTest::keyClick(Form1->ListBox1, Qt::Key_Escape);
        QVERIFY(!Form1->Runner->Running());
        QCOMPARE(ListLines(), before);
        QCOMPARE(Form1->BitBtn6->Caption(), std::string("... und ab der Fisch!!!"));
        const std::string stopped = MemosOnAusgabeseite().front()->Lines().Strings(0);
        QVERIFY2(stopped.starts_with("Angehalten nach ") && stopped.ends_with(" Zugriffen.") &&
                     stopped != "Angehalten nach 0 Zugriffen.",
                 stopped.c_str());
        Click(Form1->BitBtn2);
        QVERIFY(ListLines() != before);
    }
};

QTEST_MAIN_WRAPPER(TestMeineFunktion, if (const auto status = ServeAsRunner()) return *status;
                   QTEST_MAIN_SETUP())
#include "tst_meine_funktion.moc"
