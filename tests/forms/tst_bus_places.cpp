// The places the guard tells on the accessibility bus, at the scale factor the run is given
// (QT_SCALE_FACTOR): every extent, position, size and text extent in the screen's pixels, where
// the window paints the object, in each frame a client can ask for; a point a client names in
// the screen's pixels reaches Qt's bridge as the point of the same object.
#include "TApplication.h"
#include "TBitBtn.h"
#include "TEdit.h"
#include "TForm.h"
#include "TListBox.h"
#include "TMemo.h"
#include "TPanel.h"
#include "TStringGrid.h"
#include "accessibility/Accessibility.h"
#include "accessibility/AccessibilityBusRules.h"
#include "accessibility/BusPlaces.h"

#include <QAccessible>
#include <QTest>
#include <QWindow>
#include <QtGui/qpa/qplatformwindow.h>

#include <memory>

namespace {

const QString component = QStringLiteral("org.a11y.atspi.Component");
const QString text = QStringLiteral("org.a11y.atspi.Text");
constexpr uint onScreen = 0;
constexpr uint inWindow = 1;
constexpr uint inParent = 2;

QString PathOf(QAccessibleInterface *object)
{
    return accessibleObjectsPath + '/' + QString::number(QAccessible::uniqueId(object));
}

// The answer the guard gives to a call it judges fit.
QVariantList Told(QAccessibleInterface *object, const QString &interface, const char *member,
                  const QString &signature, const QVariantList &arguments)
{
    const BusCall call{PathOf(object), interface, QLatin1String(member), signature, arguments};
    const BusVerdict verdict = JudgeBusCall(call);
    if (verdict.refusal || verdict.rule->answer != Answer::Places) {
        qWarning("%s was not answered with a place", member);
        return {};
    }
    return PlaceAnswer(call, *verdict.object).value_or(QVariantList());
}

QRect Extents(QAccessibleInterface *object, uint frame)
{
    return Told(object, component, "GetExtents", "u", {frame}).value(0).toRect();
}

QRect FourIntegers(const QVariantList &answer)
{
    return answer.size() == 4
               ? QRect(answer[0].toInt(), answer[1].toInt(), answer[2].toInt(), answer[3].toInt())
               : QRect();
}

} // namespace

class TestBusPlaces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const TApplicationScope qt = Application->Initialize();
        InstallAccessibleRoles();
        form_ = std::make_unique<TForm>();
        form_->SetBounds(37, 53, 500, 300);
        auto *panel = new TPanel(form_.get());
        panel->SetBounds(3, 5, 480, 280);
        edit_ = new TEdit(panel);
        edit_->SetBounds(11, 9, 80, 21);
        edit_->SetText("1234");
        button_ = new TBitBtn(panel);
        button_->SetBounds(13, 41, 101, 25);
        button_->SetCaption("Knopf");
        list_ = new TListBox(panel);
        list_->SetBounds(17, 77, 103, 101);
        for (int i = 0; i < 3; ++i) {
            list_->Items().Add(std::to_string(i));
        }
        list_->Items().Publish();
        grid_ = new TStringGrid(panel);
        grid_->SetBounds(131, 77, 201, 101);
        grid_->SetColCount(2);
        grid_->SetRowCount(3);
        grid_->SetCells(1, 0, "7");
        memo_ = new TMemo(panel);
        memo_->SetBounds(229, 9, 111, 61);
        memo_->Lines().Add("Zeile");
        memo_->Lines().Publish();
        form_->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        scale_ = form_->windowHandle()->devicePixelRatio();
        qInfo("scale factor %.2f", scale_);
    }
    void cleanupTestCase() { form_.reset(); }

    void extentsWhereTheWindowPaints_data();
    void extentsWhereTheWindowPaints();
    void textExtentsWhereTheCharactersArePainted_data();
    void textExtentsWhereTheCharactersArePainted();
    void pointsReachTheBridgeInQtPixels();
    void unknownFrameRefused();

private:
    // Where the window paints a place of its own pixels (Qt's, from the window's corner): the
    // window's place on the screen, as its platform window has it, and the place at the
    // window's scale.
    QRect Painted(const QRect &inWindowPixels) const
    {
        const QPoint window = form_->windowHandle()->handle()->geometry().topLeft();
        const QPoint topLeft = window + inWindowPixels.topLeft() * scale_;
        const QPoint end = window + (inWindowPixels.bottomRight() + QPoint(1, 1)) * scale_;
        return {topLeft, end - QPoint(1, 1)};
    }
    QRect PaintedWidget(const QWidget &widget) const
    {
        return Painted(QRect(widget.mapTo(form_.get(), QPoint()), widget.size()));
    }
    // A place on the screen in Qt's pixels, painted.
    QRect PaintedGlobal(const QRect &global) const
    {
        return Painted(global.translated(-form_->mapToGlobal(QPoint())));
    }

    std::unique_ptr<TForm> form_;
    TEdit *edit_ = nullptr;
    TBitBtn *button_ = nullptr;
    TListBox *list_ = nullptr;
    TStringGrid *grid_ = nullptr;
    TMemo *memo_ = nullptr;
    qreal scale_ = 1;
};

void TestBusPlaces::extentsWhereTheWindowPaints_data()
{
    QTest::addColumn<QString>("object");
    for (const char *name :
         {"form", "edit", "button", "list", "grid", "memo", "list line 1", "grid cell 1,1"}) {
        QTest::newRow(name) << QString(name);
    }
}

// Each object's extents in the three frames, its position and size, and Contains at its edges.
void TestBusPlaces::extentsWhereTheWindowPaints()
{
    QFETCH(QString, object);
    QAccessibleInterface *accessible = nullptr;
    QRect painted;
    const auto ofWidget = [&](QWidget *widget) {
        accessible = QAccessible::queryAccessibleInterface(widget);
        painted = PaintedWidget(*widget);
    };
    if (object == "form") {
        ofWidget(form_.get());
    } else if (object == "edit") {
        ofWidget(edit_);
    } else if (object == "button") {
        ofWidget(button_);
    } else if (object == "list") {
        ofWidget(list_);
    } else if (object == "grid") {
        ofWidget(grid_);
    } else if (object == "memo") {
        ofWidget(memo_);
    } else {
        const bool line = object == "list line 1";
        QAbstractItemView *items = line ? static_cast<QAbstractItemView *>(list_)
                                        : static_cast<QAbstractItemView *>(grid_);
        const QModelIndex index = items->model()->index(1, line ? 0 : 1);
        const QRect cell = items->visualRect(index);
        painted =
            Painted(QRect(items->viewport()->mapTo(form_.get(), cell.topLeft()), cell.size()));
        accessible =
            QAccessible::queryAccessibleInterface(items)->tableInterface()->cellAt(1, line ? 0 : 1);
    }
    QVERIFY(accessible != nullptr);
    QCOMPARE(Extents(accessible, onScreen), painted);

    const QRect window = PaintedWidget(*form_);
    QCOMPARE(Extents(accessible, inWindow), painted.translated(-window.topLeft()));
    QAccessibleInterface *parent = accessible->parent();
    QCOMPARE(Extents(accessible, inParent),
             painted.translated(-Extents(parent, onScreen).topLeft()));

    const QVariantList position = Told(accessible, component, "GetPosition", "u", {onScreen});
    QCOMPARE(position, QVariantList({painted.x(), painted.y()}));
    const QVariantList size = Told(accessible, component, "GetSize", "", {});
    QCOMPARE(size, QVariantList({painted.width(), painted.height()}));

    const auto contains = [&](const QPoint &point) {
        return Told(accessible, component, "Contains", "iiu", {point.x(), point.y(), onScreen})
            .value(0)
            .toBool();
    };
    QVERIFY(contains(painted.topLeft()));
    QVERIFY(contains(painted.bottomRight()));
    QVERIFY(!contains(painted.bottomRight() + QPoint(1, 1)));
}

void TestBusPlaces::textExtentsWhereTheCharactersArePainted_data()
{
    QTest::addColumn<bool>("memo");
    QTest::newRow("edit box") << false;
    QTest::newRow("memo") << true;
}

void TestBusPlaces::textExtentsWhereTheCharactersArePainted()
{
    QFETCH(bool, memo);
    QWidget *widget = memo ? static_cast<QWidget *>(memo_) : static_cast<QWidget *>(edit_);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QAccessibleTextInterface *characters = accessible->textInterface();
    QVERIFY(characters != nullptr && characters->characterCount() >= 4);

    const QRect second = characters->characterRect(1);
    QVERIFY(!second.isEmpty());
    QCOMPARE(FourIntegers(Told(accessible, text, "GetCharacterExtents", "iu", {1, onScreen})),
             PaintedGlobal(second));
    const QRect window = PaintedWidget(*form_);
    QCOMPARE(FourIntegers(Told(accessible, text, "GetCharacterExtents", "iu", {1, inWindow})),
             PaintedGlobal(second).translated(-window.topLeft()));

    // The characters of the range and no more.
    const QRect firstThree =
        characters->characterRect(0) | characters->characterRect(1) | characters->characterRect(2);
    QCOMPARE(FourIntegers(Told(accessible, text, "GetRangeExtents", "iiu", {0, 3, onScreen})),
             PaintedGlobal(firstThree));
    QCOMPARE(FourIntegers(Told(accessible, text, "GetRangeExtents", "iiu", {2, 2, onScreen})),
             QRect(-1, -1, 0, 0));
}

// A point in the screen's pixels, in any frame, is handed on as the point in Qt's pixels that
// lies in the same object.
void TestBusPlaces::pointsReachTheBridgeInQtPixels()
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form_.get());
    for (QWidget *widget : std::initializer_list<QWidget *>{edit_, button_, list_, grid_, memo_}) {
        const QRect painted = PaintedWidget(*widget);
        const QRect logical(widget->mapToGlobal(QPoint()), widget->size());
        for (const QPoint &corner : {painted.topLeft(), painted.bottomRight(), painted.center()}) {
            for (const auto &[frame, origin] :
                 {std::pair{onScreen, QPoint()},
                  std::pair{inWindow, PaintedWidget(*form_).topLeft()}}) {
                const QPoint given = corner - origin;
                const BusCall call{PathOf(window),
                                   component,
                                   "GetAccessibleAtPoint",
                                   "iiu",
                                   {given.x(), given.y(), frame}};
                const BusVerdict verdict = JudgeBusCall(call);
                QVERIFY(!verdict.refusal);
                QCOMPARE(verdict.rule->answer, Answer::PointInQtPixels);
                const QVariantList handed = PointInQtPixels(call, *verdict.object);
                QCOMPARE(handed.value(2).toUInt(), onScreen);
                const QPoint inQt(handed.value(0).toInt(), handed.value(1).toInt());
                QVERIFY2(logical.contains(inQt),
                         qPrintable(QString("(%1, %2) in frame %3 became (%4, %5), outside %6")
                                        .arg(given.x())
                                        .arg(given.y())
                                        .arg(frame)
                                        .arg(inQt.x())
                                        .arg(inQt.y())
                                        .arg(widget->metaObject()->className())));
            }
        }
    }
}

void TestBusPlaces::unknownFrameRefused()
{
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(button_);
    for (const auto &[member, signature, arguments] :
         {std::tuple{"GetExtents", "u", QVariantList{3u}},
          std::tuple{"GetPosition", "u", QVariantList{4294967295u}},
          std::tuple{"Contains", "iiu", QVariantList{0, 0, 3u}},
          std::tuple{"GetAccessibleAtPoint", "iiu", QVariantList{0, 0, 7u}}}) {
        const BusVerdict verdict =
            JudgeBusCall({PathOf(button), component, member, signature, arguments});
        QVERIFY2(verdict.refusal, member);
        QCOMPARE(verdict.refusal->type, QDBusError::InvalidArgs);
    }
}

QTEST_MAIN(TestBusPlaces)
#include "tst_bus_places.moc"
