#pragma once

// Starts the main window the way the program does, from the state the program has at load,
// and tears it down after each test.
#include "TApplication.h"
#include "Unit1.h"

#include <QApplication>
#include <QTest>

#include <string>

inline bool StartForm1()
{
    Store = ArrayStore{};
    const TApplicationScope qt = Application->Initialize();
    Application->CreateForm(Form1);
    Form1->Show();
    return QTest::qWaitForWindowActive(Form1);
}

inline void StopForm1()
{
    delete Form1;
    Form1 = nullptr;
}

inline QString Q(const std::string &text)
{
    return QString::fromStdString(text);
}

inline QString PanelText(int panel)
{
    return Q(Form1->StatusBar1->Panels(panel).Text());
}

inline QWidget *Focused()
{
    return QApplication::focusWidget();
}
