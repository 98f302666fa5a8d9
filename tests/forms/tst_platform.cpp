// What differs between Linux and Windows, checked on the system the test is built for: the
// options of Qt's platform plugin, the help's words, why Qt found no platform, and the style the
// window starts with.
#include "TApplication.h"
#include "platform/CommandLine.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QStyle>
#include <QSysInfo>
#include <QTest>

#include <vector>

namespace {

bool OnWindows()
{
    return QSysInfo::kernelType() == QLatin1String("winnt");
}

TCommandLine Read(const std::vector<const char *> &arguments)
{
    std::vector<const char *> argv{"feldoperationen"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return ReadCommandLine(static_cast<int>(argv.size()), argv.data());
}

} // namespace

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void x11OptionsOnlyWhereQtTakesThem_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        for (const char *option : {"-display", "-name", "-geometry", "-title", "-visual"}) {
            QTest::newRow(option) << option << "x";
        }
        QTest::newRow("-nograb") << "-nograb" << QString();
    }

    // Qt's X11 options are taken on Linux; on Windows Qt leaves them, so they are unknown there.
    void x11OptionsOnlyWhereQtTakesThem()
    {
        QFETCH(QString, option);
        QFETCH(QString, value);
        const QByteArray optionText = option.toUtf8(), valueText = value.toUtf8();
        std::vector<const char *> arguments{optionText.constData()};
        if (!value.isEmpty()) {
            arguments.push_back(valueText.constData());
        }
        const TCommandLine line = Read(arguments);
        QCOMPARE(line.request, OnWindows() ? TCommandLine::Refuse : TCommandLine::Run);
        if (OnWindows()) {
            QVERIFY2(line.problem.find("unbekannte Option") != std::string::npos,
                     line.problem.c_str());
        }
    }

    void styleOptionIsNoted()
    {
        QVERIFY(!Read({"-platform", "offscreen"}).styleGiven);
        QVERIFY(Read({"-style", "Fusion"}).styleGiven);
        QVERIFY(Read({"--style=Fusion"}).styleGiven);
    }

    // The help names this system's plugins and where the full description is, and nothing of
    // the other system.
    void helpSpeaksOfThisSystem()
    {
        const QString help = QString::fromStdString(UsageText("feldoperationen", "Zweck."));
        const QStringList own = OnWindows()
                                    ? QStringList{"windows, offscreen", "LIESMICH.txt"}
                                    : QStringList{"xcb (X11)", "-display", "man feldoperationen"};
        const QStringList other = OnWindows() ? QStringList{"xcb", "DISPLAY", "man "}
                                              : QStringList{"LIESMICH", "windows"};
        for (const QString &word : own) {
            QVERIFY2(help.contains(word), qPrintable(word + " missing in:\n" + help));
        }
        for (const QString &word : other) {
            QVERIFY2(!help.contains(word), qPrintable(word + " in:\n" + help));
        }
    }

    void noPlatformSaysWhatIsMissing()
    {
        if (OnWindows()) {
            // The zip without its platforms folder: Qt lists only what it found elsewhere.
            const std::string missing = NoPlatformReason({}, {}, {"offscreen"}, {});
            QVERIFY2(missing.find("qwindows.dll") != std::string::npos, missing.c_str());
            const std::string failed = NoPlatformReason({}, {}, {"windows"}, {});
            QVERIFY2(failed.find("\u201Ewindows\u201C nicht starten") != std::string::npos,
                     failed.c_str());
        } else {
            const std::string display = NoPlatformReason("xcb", {"xcb"}, {"xcb"}, ":47");
            QVERIFY2(display.find("\u201E:47\u201C") != std::string::npos, display.c_str());
        }
        const std::string source = GermanTextsSource();
        QVERIFY2(source.find(OnWindows() ? "translations" : "qt6-translations-l10n") !=
                     std::string::npos,
                 source.c_str());
    }

    // On Windows the window starts in Fusion, which draws every face from the palette; on Linux
    // in the desktop's style, which Qt chose.
    void styleTheWindowStartsWith()
    {
        int argc = 1;
        char name[] = "tst_platform";
        char *argv[] = {name, nullptr};
        QApplication qt(argc, argv);
        const QString chosenByQt = QApplication::style()->name();
        const TApplicationScope scope = Application->Initialize();
        QCOMPARE(QApplication::style()->name(),
                 OnWindows() ? QStringLiteral("fusion") : chosenByQt);
    }
};

QTEST_APPLESS_MAIN(TestPlatform)
#include "tst_platform.moc"
