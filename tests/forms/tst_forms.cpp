// The forms layer on its own: decimal text, the list and grid models, self-sizing texts and
// error boxes for exceptions that escape a handler.
#include "SysUtils.h"
#include "TApplication.h"
#include "TBitBtn.h"
#include "TForm.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TScrollBar.h"
#include "TStaticText.h"
#include "TStringGrid.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <climits>
#include <memory>
#include <stdexcept>

class TestForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { const TApplicationScope qt = Application->Initialize(); }

    void intToStr_data();
    void intToStr();

    void listTellsViewOncePerPass();
    void listAppendAfterPublishInsertsRows();
    void listIndexOutOfRangeThrows();
    void gridTellsViewOncePerPassAsOneRange();
    void gridCellOutsideThrows();

    void rightJustifiedLabelKeepsRightEdge();
    void staticTextGrowsInsteadOfClipping();
    void scrollBarFiresOnlyOnRealChange();

    void exceptionInHandlerShowsErrorBoxAndGoesOn();
};

void TestForms::intToStr_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("positive") << 10000 << "10000";
    QTest::newRow("negative") << -499999 << "-499999";
    QTest::newRow("minimum") << INT_MIN << "-2147483648";
    QTest::newRow("maximum") << INT_MAX << "2147483647";
}

void TestForms::intToStr()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(IntToStr(value)), text);
}

void TestForms::listTellsViewOncePerPass()
{
    TListBoxStrings lines;
    for (int i = 0; i < 5; ++i) {
        lines.Add("alt");
    }
    QCoreApplication::processEvents();
    QCOMPARE(lines.rowCount(), 5);

    QSignalSpy resets(&lines, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&lines, &QAbstractItemModel::rowsInserted);
    lines.Clear();
    for (int i = 0; i < 10000; ++i) {
        lines.Add(IntToStr(i));
    }
    QCOMPARE(lines.Count(), 10000);
    QCOMPARE(resets.count(), 0); // nothing told while the handler still runs
    QCOMPARE(lines.rowCount(), 5);

    QCoreApplication::processEvents();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
    QCOMPARE(lines.rowCount(), 10000);
    QCOMPARE(lines.data(lines.index(9999), Qt::DisplayRole).toString(), QString("9999"));
}

void TestForms::listAppendAfterPublishInsertsRows()
{
    TListBoxStrings lines;
    lines.Add("1");
    lines.Publish();
    QSignalSpy inserts(&lines, &QAbstractItemModel::rowsInserted);
    lines.Add("2");
    lines.Add("3");
    lines.Publish();
    QCOMPARE(inserts.count(), 1);
    QCOMPARE(inserts.at(0).at(1).toInt(), 1);
    QCOMPARE(inserts.at(0).at(2).toInt(), 2);
}

void TestForms::listIndexOutOfRangeThrows()
{
    TListBoxStrings lines;
    lines.Add("x");
    QCOMPARE(lines.Strings(0), std::string("x"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, lines.Strings(1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, lines.Strings(-1));
}

void TestForms::gridTellsViewOncePerPassAsOneRange()
{
    TStringGridCells cells;
    cells.Resize(2, 10000);
    QSignalSpy changes(&cells, &QAbstractItemModel::dataChanged);
    for (int row = 3; row < 10000; ++row) {
        cells.SetCell(0, row, IntToStr(row + 1));
        cells.SetCell(1, row, "7");
    }
    QCOMPARE(changes.count(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(changes.count(), 1);
    const auto topLeft = changes.at(0).at(0).value<QModelIndex>();
    const auto bottomRight = changes.at(0).at(1).value<QModelIndex>();
    QCOMPARE(topLeft.row(), 3);
    QCOMPARE(topLeft.column(), 0);
    QCOMPARE(bottomRight.row(), 9999);
    QCOMPARE(bottomRight.column(), 1);
    QCOMPARE(cells.data(cells.index(9999, 0), Qt::DisplayRole).toString(), QString("10000"));
    QCOMPARE(cells.data(cells.index(0, 0), Qt::DisplayRole).toString(), QString());
}

void TestForms::gridCellOutsideThrows()
{
    TStringGridCells cells;
    cells.Resize(2, 3);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, cells.SetCell(2, 0, "x"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, cells.SetCell(0, 3, "x"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, cells.Cell(-1, 0));
}

void TestForms::rightJustifiedLabelKeepsRightEdge()
{
    TForm form;
    auto *label = new TLabel(&form);
    label->SetBounds(209, 456, 8, 19);
    label->SetAlignment(taRightJustify);
    label->SetCaption("0");
    const int right = label->geometry().left() + label->geometry().width();
    QCOMPARE(right, Scaled(217));
    const int narrow = label->width();
    label->SetCaption("-1234567");
    QVERIFY(label->width() > narrow);
    QCOMPARE(label->geometry().left() + label->geometry().width(), right);
    QCOMPARE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
}

void TestForms::staticTextGrowsInsteadOfClipping()
{
    TForm form;
    auto *text = new TStaticText(&form);
    text->SetBounds(8, 24, 10, 17);
    text->SetCaption("Ein Text, der viel breiter ist als vorgesehen");
    QCOMPARE(text->x(), Scaled(8));
    QVERIFY(text->width() >= text->sizeHint().width());
    text->SetCaption("a");
    QCOMPARE(text->width(), Scaled(10)); // never narrower than designed
}

void TestForms::scrollBarFiresOnlyOnRealChange()
{
    TForm form;
    auto *bar = new TScrollBar(&form);
    bar->SetBounds(8, 64, 225, 17);
    bar->SetMin(10);
    bar->SetMax(10000);
    bar->SetPosition(10);
    int changes = 0;
    bar->OnChange = [&](TObject *sender) {
        QCOMPARE(sender, static_cast<TObject *>(bar));
        ++changes;
    };
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub); // already at the minimum
    QCOMPARE(changes, 0);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(changes, 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd); // clamped: stays at the maximum
    QCOMPARE(changes, 1);
    QCOMPARE(bar->Position(), 10000);
}

void TestForms::exceptionInHandlerShowsErrorBoxAndGoesOn()
{
    auto form = std::make_unique<TForm>();
    auto *failing = new TBitBtn(form.get());
    failing->SetBounds(8, 8, 100, 25);
    failing->SetCaption("Fehler");
    failing->OnClick = [](TObject *) { throw std::runtime_error("Division durch Null"); };
    auto *working = new TBitBtn(form.get());
    working->SetBounds(8, 40, 100, 25);
    working->SetCaption("Weiter");
    int worked = 0;
    working->OnClick = [&](TObject *) { ++worked; };
    form->Loaded();
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    QString shownText;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        shownText = box->text();
        box->accept();
    });
    const int before = Application->ExceptionCount();
    QTest::mouseClick(failing, Qt::LeftButton);
    QCOMPARE(shownText, QString("Division durch Null"));
    QCOMPARE(Application->ExceptionCount(), before + 1);

    QTest::mouseClick(working, Qt::LeftButton);
    QCOMPARE(worked, 1);
    QVERIFY(form->isVisible());
}

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
