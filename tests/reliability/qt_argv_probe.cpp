// Starts Qt with its command line and prints what Qt left of it, one argument a line: what the
// options test compares with what the program lets through to Qt.
#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    const QApplication qt(argc, argv);
    for (int i = 1; i < argc; ++i) {
        std::printf("%s\n", argv[i]);
    }
    return 0;
}
