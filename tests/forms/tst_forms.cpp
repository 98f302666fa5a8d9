// The forms layer on its own: decimal text, the list and grid models, self-sizing texts, error
// boxes for exceptions that escape a handler and a window that fits its screen.
#include "SysUtils.h"
#include "TApplication.h"
#include "TBitBtn.h"
#include "TForm.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TScrollBar.h"
#include "TStaticText.h"
#include "TStringGrid.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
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
    void initTestCase() { Application->Initialize(); }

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

    void fitIntoArea_data();
    void fitIntoArea();
    void formFitsItsScreen_data();
    void formFitsItsScreen();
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

void TestForms::fitIntoArea_data()
{
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("fitted");
    const QRect design(243, 205, 953, 578);
    QTest::newRow("fits: kept") << design << QRect(0, 0, 1280, 1024) << design;
    QTest::newRow("touches the edges: kept")
        << QRect(0, 0, 1024, 768) << QRect(0, 0, 1024, 768) << QRect(0, 0, 1024, 768);
    QTest::newRow("out right and below: moved back just enough")
        << design << QRect(0, 0, 1024, 768) << QRect(71, 190, 953, 578);
    QTest::newRow("out left and above: moved to the edges")
        << QRect(-50, -20, 400, 300) << QRect(0, 0, 1024, 768) << QRect(0, 0, 400, 300);
    QTest::newRow("wider than the area: left edge, area's width")
        << design << QRect(0, 0, 800, 600) << QRect(0, 22, 800, 578);
    QTest::newRow("larger both ways: top-left corner, area's size")
        << design << QRect(0, 0, 640, 480) << QRect(0, 0, 640, 480);
    QTest::newRow("area below a panel")
        << QRect(243, 0, 953, 578) << QRect(0, 32, 1024, 736) << QRect(71, 32, 953, 578);
    QTest::newRow("area on a second screen")
        << design << QRect(1280, 0, 1024, 768) << QRect(1280, 190, 953, 578);
}

void TestForms::fitIntoArea()
{
    QFETCH(QRect, bounds);
    QFETCH(QRect, area);
    QFETCH(QRect, fitted);
    QCOMPARE(FitIntoArea(bounds, area), fitted);
}

// The form on the screen it runs on: its outer bounds are the design's where they fit the
// screen's available area, and within that area where they do not.
void TestForms::formFitsItsScreen_data()
{
    QTest::addColumn<int>("widthBeyond");
    QTest::addColumn<int>("heightBeyond");
    QTest::newRow("fits") << -300 << -200;
    QTest::newRow("too wide") << 150 << -200;
    QTest::newRow("too tall") << -300 << 90;
    QTest::newRow("too large") << 150 << 90;
}

void TestForms::formFitsItsScreen()
{
    QFETCH(int, widthBeyond);
    QFETCH(int, heightBeyond);
    if (DesignScale() != 1.0) {
        QSKIP("the cases are worked out for 96 dpi");
    }
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize frame(16, 38); // the design's 8-pixel borders and 30-pixel caption bar
    const QRect design(area.left() + 40, area.top() + 30, area.width() + widthBeyond,
                       area.height() + heightBeyond);
    TForm form;
    form.SetBounds(design.left(), design.top(), design.width(), design.height());
    const QRect outer(form.pos(), form.size() + frame);
    QVERIFY2(area.contains(outer), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                  .arg(outer.x())
                                                  .arg(outer.y())
                                                  .arg(outer.width())
                                                  .arg(outer.height())
                                                  .arg(area.width())
                                                  .arg(area.height())));
    QCOMPARE(outer.size(), design.size().boundedTo(area.size()));
    if (area.contains(design)) {
        QCOMPARE(outer, design);
    }
}

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
