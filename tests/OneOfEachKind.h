#pragma once

// A function of one's own that places one control of every kind on the Ausgabeseite, after the
// window is on screen, the way a learner writes it: a panel and a group box with a control
// inside each, and a status bar, which docks on the form that holds the Ausgabeseite. The
// offscreen test and the real-window test run it behind the fish button.
#include "TArrayBars.h"
#include "TBitBtn.h"
#include "TCheckBox.h"
#include "TEdit.h"
#include "TForm.h"
#include "TGroupBox.h"
#include "TGrowthChart.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TMemo.h"
#include "TPanel.h"
#include "TScrollBar.h"
#include "TStaticText.h"
#include "TStatusBar.h"
#include "TStringGrid.h"

#include <string>
#include <vector>

// The accessible names of the controls it places that are tab stops, in the order they are
// made, which is not the order of their containers; Tab reaches them in this order after the
// window's own.
inline const std::vector<std::string> &OneOfEachKindStops()
{
    static const std::vector<std::string> stops{
        "Neue Bildlaufleiste", "Neues Eingabefeld", "Neues Kontrollkästchen",
        "Neuer Knopf",         "Neue Liste",        "Neue Tabelle",
        "Neues Memo",          "Neues Diagramm",    "Haken in der Gruppe",
        "Eingabe im Rahmen",   "Neue Balken"};
    return stops;
}

// The accessible names of all the controls it places; the status bar has none.
inline const std::vector<std::string> &OneOfEachKindNames()
{
    static const std::vector<std::string> names{"Neue Beschriftung",
                                                "Neuer Text",
                                                "Neue Bildlaufleiste",
                                                "Neues Eingabefeld",
                                                "Neues Kontrollkästchen",
                                                "Neuer Knopf",
                                                "Neue Liste",
                                                "Neue Tabelle",
                                                "Neues Memo",
                                                "Neues Diagramm",
                                                "Neuer Rahmen",
                                                "Eingabe im Rahmen",
                                                "Neue Gruppe",
                                                "Haken in der Gruppe",
                                                "Neue Balken",
                                                ""};
    return names;
}

// Places the controls; the form is the one the Ausgabeseite is on.
inline void PlaceOneOfEachKind(TGroupBox &Ausgabeseite, TForm &form)
{
    TLabel *Label = new TLabel(&Ausgabeseite);
    Label->SetBounds(8, 16, 100, 13);
    Label->SetCaption("Neue Beschriftung");

    // Made before the controls below it, filled after them.
    TPanel *Panel = new TPanel(&Ausgabeseite);
    Panel->SetBounds(8, 316, 150, 60);
    Panel->SetAccessibleName("Neuer Rahmen");

    TStaticText *StaticText = new TStaticText(&Ausgabeseite);
    StaticText->SetBounds(200, 16, 100, 17);
    StaticText->SetCaption("Neuer Text");

    TScrollBar *ScrollBar = new TScrollBar(&Ausgabeseite);
    ScrollBar->SetBounds(8, 36, 300, 17);
    ScrollBar->SetMax(10);
    ScrollBar->SetAccessibleName("Neue Bildlaufleiste");

    TEdit *Edit = new TEdit(&Ausgabeseite);
    Edit->SetBounds(8, 60, 120, 21);
    Edit->SetText("12");
    Edit->SetAccessibleName("Neues Eingabefeld");

    TCheckBox *CheckBox = new TCheckBox(&Ausgabeseite);
    CheckBox->SetBounds(140, 60, 180, 17);
    CheckBox->SetCaption("Neues Kontrollkästchen");

    TBitBtn *BitBtn = new TBitBtn(&Ausgabeseite);
    BitBtn->SetBounds(8, 88, 120, 25);
    BitBtn->SetCaption("Neuer Knopf");

    TListBox *ListBox = new TListBox(&Ausgabeseite);
    ListBox->SetBounds(8, 120, 100, 100);
    ListBox->SetAccessibleName("Neue Liste");
    ListBox->Items().Add("eins");
    ListBox->Items().Add("zwei");

    TStringGrid *StringGrid = new TStringGrid(&Ausgabeseite);
    StringGrid->SetBounds(120, 120, 200, 100);
    StringGrid->SetColCount(2);
    StringGrid->SetRowCount(2);
    StringGrid->SetAccessibleName("Neue Tabelle");
    StringGrid->SetCells(0, 0, "1");
    StringGrid->SetCells(1, 0, "eins");
    StringGrid->SetUsedRowCount(1);

    TMemo *Memo = new TMemo(&Ausgabeseite);
    Memo->SetBounds(8, 228, 312, 80);
    Memo->SetAccessibleName("Neues Memo");
    Memo->Lines().Add("erste Zeile");
    Memo->Lines().Add("zweite Zeile");

    TGrowthChart *Chart = new TGrowthChart(&Ausgabeseite);
    Chart->SetBounds(8, 552, 312, 80);
    Chart->SetAccessibleName("Neues Diagramm");
    Chart->SetAxisNames("n", "Anzahl");
    Chart->SetPoints({10, 100}, {{"Vergleiche", {45, 4950}}});

    TGroupBox *GroupBox = new TGroupBox(&Ausgabeseite);
    GroupBox->SetBounds(170, 316, 150, 60);
    GroupBox->SetCaption("Neue Gruppe");
    TCheckBox *CheckBoxInGroup = new TCheckBox(GroupBox);
    CheckBoxInGroup->SetBounds(8, 20, 130, 17);
    CheckBoxInGroup->SetCaption("Haken in der Gruppe");

    TEdit *EditInPanel = new TEdit(Panel);
    EditInPanel->SetBounds(8, 8, 120, 21);
    EditInPanel->SetText("34");
    EditInPanel->SetAccessibleName("Eingabe im Rahmen");

    TArrayBars *ArrayBars = new TArrayBars(&Ausgabeseite);
    ArrayBars->SetBounds(8, 384, 312, 160);
    ArrayBars->SetAccessibleName("Neue Balken");
    ArrayBars->SetValues(std::vector<std::int32_t>{3, 1, 2});
    ArrayBars->SetStepCount(2);

    TStatusBar *StatusBar = new TStatusBar(&form);
    StatusBar->SetBounds(0, 0, 300, 19);
    StatusBar->AddPanel(100, "Neue Statuszeile");
}
