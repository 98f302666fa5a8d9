#pragma once

// Starts the main window the way the program does, from the state the program has at load,
// and tears it down after each test.
#include "Startup.h"
#include "Unit1.h"

#include <QApplication>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

inline bool StartForm1()
{
    Store = ArrayStore{};
    // Qt Test's application object runs already: the scope owns no Qt and ends nothing.
    const TApplicationScope qt = StartProgram(Form1);
    Form1->Show();
    return QTest::qWaitForWindowActive(Form1);
}

inline void StopForm1()
{
    delete Form1;
    Form1 = nullptr;
}

// Every control of the main window with its name, the form first, then in creation order.
inline std::vector<std::pair<QString, TControl *>> NamedControls()
{
    TForm1 &f = *Form1;
    return {
        {"Form1", &f},
        {"Panel1", f.Panel1},
        {"GroupBox1", f.GroupBox1},
        {"Label1", f.Label1},
        {"StaticText1", f.StaticText1},
        {"ScrollBar1", f.ScrollBar1},
        {"StaticText2", f.StaticText2},
        {"StaticText3", f.StaticText3},
        {"Edit1", f.Edit1},
        {"CheckBox1", f.CheckBox1},
        {"BitBtn2", f.BitBtn2},
        {"BitBtn3", f.BitBtn3},
        {"BitBtn4", f.BitBtn4},
        {"BitBtn5", f.BitBtn5},
        {"ScrollBar2", f.ScrollBar2},
        {"Edit2", f.Edit2},
        {"StaticText4", f.StaticText4},
        {"StaticText5", f.StaticText5},
        {"ListBox1", f.ListBox1},
        {"StaticText6", f.StaticText6},
        {"StaticText7", f.StaticText7},
        {"StaticText9", f.StaticText9},
        {"ScrollBar3", f.ScrollBar3},
        {"StaticText10", f.StaticText10},
        {"StaticText11", f.StaticText11},
        {"Edit3", f.Edit3},
        {"GroupBox2", f.GroupBox2},
        {"GroupBox3", f.GroupBox3},
        {"BitBtn1", f.BitBtn1},
        {"StaticText8", f.StaticText8},
        {"BitBtn6", f.BitBtn6},
        {"StringGrid1", f.StringGrid1},
        {"StatusBar1", f.StatusBar1},
    };
}

inline QString Q(const std::string &text)
{
    return QString::fromStdString(text);
}

inline QString PanelText(int panel)
{
    return Q(Form1->StatusBar1->Panels(panel).Text());
}

// Moves the count bar to a position, so that its handler runs even where it stands there already.
inline void SetCount(int count)
{
    if (Form1->ScrollBar1->Position() == count) {
        Form1->ScrollBar1->SetPosition(count + 1);
    }
    Form1->ScrollBar1->SetPosition(count);
    QCOMPARE(int(Store.ElementCount), count);
}

inline QWidget *Focused()
{
    return QApplication::focusWidget();
}
