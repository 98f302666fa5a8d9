// What a list and a grid tell a screen reader of their current cell and selection: nothing of
// their own, and the cells themselves once the accessibility code is installed.
#include "TApplication.h"
#include "TForm.h"
#include "TListBox.h"
#include "TStringGrid.h"
#include "accessibility/Accessibility.h"

#include <QAccessible>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <memory>

namespace {

struct Told
{
    QAccessible::Event type;
    QString cell;
};

std::vector<Told> told;

// Keeps what is told of the cells: Qt's own views tell of a cell by the view and an index,
// the accessibility code by the cell's own interface.
void Hear(QAccessibleEvent *event)
{
    switch (event->type()) {
    case QAccessible::Focus:
    case QAccessible::Selection:
    case QAccessible::SelectionAdd:
    case QAccessible::SelectionRemove:
    case QAccessible::SelectionWithin:
        break;
    default:
        return;
    }
    QAccessibleInterface *about = event->accessibleInterface();
    const bool cell =
        event->child() >= 0 || (about != nullptr && (about->role() == QAccessible::ListItem ||
                                                     about->role() == QAccessible::Cell));
    if (cell) {
        told.push_back({event->type(), about != nullptr ? about->text(QAccessible::Name) : ""});
    }
}

// A form with a list or a grid of three lines, the view focused on its first line.
struct ViewOnForm
{
    std::unique_ptr<TForm> form = std::make_unique<TForm>();
    QAbstractItemView *view = nullptr;

    explicit ViewOnForm(const QString &kind)
    {
        form->SetBounds(0, 0, 300, 300);
        if (kind == "list") {
            auto *list = new TListBox(form.get());
            list->SetBounds(8, 8, 200, 200);
            for (const char *line : {"a[0] = 7", "a[1] = 8", "a[2] = 9"}) {
                list->Items().Add(line);
            }
            view = list;
        } else {
            auto *grid = new TStringGrid(form.get());
            grid->SetBounds(8, 8, 200, 200);
            grid->SetColCount(2);
            grid->SetRowCount(3);
            for (int row = 0; row < 3; ++row) {
                grid->SetCells(0, row, std::to_string(row));
                grid->SetCells(1, row, std::to_string(7 + row));
            }
            grid->SetUsedRowCount(3);
            view = grid;
        }
        form->Loaded();
        form->Show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
        QCoreApplication::processEvents();
    }
};

} // namespace

class TestViewAnnouncements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const TApplicationScope qt = Application->Initialize();
        QAccessible::installUpdateHandler(Hear);
        // As when a screen reader is listening: Qt's offscreen platform has no bridge to turn
        // accessibility on.
        QPlatformAccessibility *platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform != nullptr);
        platform->setActive(true);
        QVERIFY(QAccessible::isActive());
    }
    void cleanupTestCase() { QAccessible::installUpdateHandler(nullptr); }

    void views_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("nextCell");
        QTest::newRow("list") << "list"
                              << "a[1] = 8";
        QTest::newRow("grid") << "grid"
                              << "1";
    }

    // Runs first: the accessibility code is not installed yet.
    void silentWithoutAccessibilityCode_data() { views_data(); }
    void silentWithoutAccessibilityCode()
    {
        QFETCH(QString, kind);
        ViewOnForm shown(kind);
        told.clear();
        QTest::keyClick(shown.view, Qt::Key_Down);
        QCoreApplication::processEvents();
        QCOMPARE(shown.view->currentIndex().row(), 1);
        QCOMPARE(told.size(), std::size_t(0));
    }

    void heardWithAccessibilityCode_data() { views_data(); }
    void heardWithAccessibilityCode()
    {
        QFETCH(QString, kind);
        QFETCH(QString, nextCell);
        InstallAccessibleRoles();
        ViewOnForm shown(kind);
        QVERIFY(QAccessible::queryAccessibleInterface(shown.view) != nullptr);
        told.clear();
        QTest::keyClick(shown.view, Qt::Key_Down);
        QCoreApplication::processEvents();
        QCOMPARE(shown.view->currentIndex().row(), 1);
        const auto heard = [&](QAccessible::Event type) {
            return std::count_if(told.begin(), told.end(), [&](const Told &t) {
                return t.type == type && t.cell == nextCell;
            });
        };
        QCOMPARE(heard(QAccessible::Focus), 1);
        QCOMPARE(heard(QAccessible::SelectionAdd), 1);
    }
};

QTEST_MAIN(TestViewAnnouncements)
#include "tst_view_announcements.moc"
