// Qt started, ended and started again in one process: what the layer sets up for one Qt
// application object must be there for the next one too.
#include "Startup.h"
#include "TForm.h"
#include "TPanel.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QtCore/private/qobject_p.h>

#include <utility>

namespace {

// What the application object carries: its children and its event filters.
std::pair<qsizetype, qsizetype> ApplicationLoad()
{
    const QObjectPrivate *application = QObjectPrivate::get(qApp);
    const qsizetype filters =
        application->extraData != nullptr ? application->extraData->eventFilters.size() : 0;
    return {qApp->children().size(), filters};
}

} // namespace

class TestRestart : public QObject
{
    Q_OBJECT

private slots:
    void secondApplicationWorksLikeTheFirst();
};

void TestRestart::secondApplicationWorksLikeTheFirst()
{
    for (int round = 1; round <= 2; ++round) {
        QVERIFY(QApplication::instance() == nullptr);
        const TApplicationScope qt = StartApplication();
        QVERIFY(QApplication::instance() != nullptr);
        // Starting again while this Qt runs, as the tests' fixture does before every test,
        // adds nothing.
        const auto load = ApplicationLoad();
        QVERIFY(load.first > 0 && load.second > 0);
        for (int again = 0; again < 2; ++again) {
            const TApplicationScope same = StartApplication();
            QCOMPARE(ApplicationLoad(), load);
        }
        TForm *form = nullptr;
        Application->CreateForm(form);
        auto *panel = new TPanel(form);
        panel->SetBounds(0, 0, 100, 100);
        form->Show();

        // Messages still reach the handler that was there before Qt started (Qt Test's own).
        QTest::ignoreMessage(QtWarningMsg, "a warning in round " + QByteArray::number(round));
        qWarning("a warning in round %d", round);

        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form);
        QAccessibleInterface *pane = QAccessible::queryAccessibleInterface(panel);
        QVERIFY(window != nullptr && pane != nullptr);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(pane->role(), QAccessible::Pane);

        // Qt's German texts, which Qt drops with each application object.
        QCOMPARE(QCoreApplication::translate("QLineEdit", "Select All"),
                 QString("Alles auswählen"));
    }
    QVERIFY(QApplication::instance() == nullptr);
}

QTEST_APPLESS_MAIN(TestRestart)
#include "tst_restart.moc"
