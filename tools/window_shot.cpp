// Saves a picture of the main window as the program starts it, in the format the file name's
// ending names (PNG for .png):
//   window_shot FILE [Qt options]
// -platform offscreen (or QT_QPA_PLATFORM=offscreen) draws it without a display; Qt's offscreen
// screen is smaller than the window unless a configfile names a larger one.
#include "Startup.h"
#include "Unit1.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QString>

#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "Aufruf: window_shot DATEI [Qt-Optionen]\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    // The rest is the program's own command line, which Qt reads its options from.
    std::vector<char *> programArguments{argv[0]};
    programArguments.insert(programArguments.end(), argv + 2, argv + argc + 1);
    int programCount = argc - 1;
    const TApplicationScope qt = StartProgram(
        programCount, programArguments.data(),
        {.name = "window_shot", .version = {}, .summary = "Ein Bild des Hauptfensters."}, Form1);
    Form1->Show();
    QCoreApplication::processEvents();
    if (!Form1->grab().save(file)) {
        std::fprintf(stderr, "window_shot: %s l\u00E4sst sich nicht schreiben\n", qPrintable(file));
        return 1;
    }
    std::printf("%s\n", qPrintable(file));
    return 0;
}
