#include "Unit1.h"

#include "Fills.h"
#include "PlacedControls.h"
#include "SysUtils.h"
#include "TApplication.h"

#include <QApplication>
#include <QTimer>

TForm1 *Form1 = nullptr;
ArrayStore Store;
Random RandomSource;

namespace {

// A run shorter than this shows nothing of itself: the shipped, empty function changes nothing
// visible.
constexpr int RunShownAfterMs = 150;
const std::string FishCaption = "... und ab der Fisch!!!";
const std::string StopCaption = "Anhalten (Esc)";

std::string AccessesText(const RunCounts &counts)
{
    return std::to_string(counts.Accesses()) + (counts.Accesses() == 1 ? " Zugriff" : " Zugriffen");
}

} // namespace

TForm1::TForm1()
{
    BuildControls();
    AttachEvents();
}

void TForm1::BuildControls()
{
    SetBounds(243, 205, 953, 578);
    SetCaption("Feldoperationen");
    SetColor(clBtnFace);
    SetFont({"MS Sans Serif", 8, {}, clWindowText});

    Panel1 = new TPanel(this);
    Panel1->SetBounds(0, 8, 929, 505);
    Panel1->SetTabOrder(0);

    GroupBox1 = new TGroupBox(Panel1);
    GroupBox1->SetBounds(8, 16, 377, 481);
    GroupBox1->SetCaption("Eingabeseite");
    GroupBox1->SetTabOrder(0);

    Label1 = new TLabel(GroupBox1);
    Label1->SetBounds(209, 456, 8, 19);
    Label1->SetFont({"Times New Roman", 12, fsBoldItalic, clGreen});
    Label1->SetAlignment(taRightJustify);
    Label1->SetCaption("0");
    // The label's text, the selected line's index, stays its accessible name.
    Label1->SetAccessibleDescription("Position im Feld");

    StaticText1 = new TStaticText(GroupBox1);
    StaticText1->SetBounds(8, 24, 104, 17);
    StaticText1->SetCaption("Anzahl der Elemente:");
    StaticText1->SetTabOrder(0);

    ScrollBar1 = new TScrollBar(GroupBox1);
    ScrollBar1->SetBounds(8, 64, 225, 17);
    ScrollBar1->SetMin(10);
    ScrollBar1->SetMax(10000);
    ScrollBar1->SetPosition(100);
    ScrollBar1->SetLargeChange(500);
    ScrollBar1->SetSmallChange(1);
    ScrollBar1->SetTabOrder(1);
    ScrollBar1->SetAccessibleName("Anzahl der Elemente");

    StaticText2 = new TStaticText(GroupBox1);
    StaticText2->SetBounds(8, 96, 16, 17);
    StaticText2->SetCaption("10");
    StaticText2->SetTabOrder(2);

    StaticText3 = new TStaticText(GroupBox1);
    StaticText3->SetBounds(200, 96, 37, 17);
    StaticText3->SetCaption("10.000");
    StaticText3->SetTabOrder(3);

    Edit1 = new TEdit(GroupBox1);
    Edit1->SetBounds(168, 24, 65, 21);
    Edit1->SetText("10");
    Edit1->SetEnabled(false);
    Edit1->SetTabOrder(4);
    Edit1->SetAccessibleName("Anzahl der Elemente");
    Edit1->SetDescribes(*ScrollBar1, "Anzeige: ");

    CheckBox1 = new TCheckBox(GroupBox1);
    CheckBox1->SetBounds(8, 224, 169, 17);
    CheckBox1->SetCaption("Negative Zahlen inbegriffen?");
    CheckBox1->SetChecked(true);
    CheckBox1->SetTabOrder(5);

    BitBtn2 = new TBitBtn(GroupBox1);
    BitBtn2->SetBounds(8, 248, 225, 25);
    BitBtn2->SetKind(bkOK);
    BitBtn2->SetCaption("Zufallszahlen");
    BitBtn2->SetTabOrder(6);

    BitBtn3 = new TBitBtn(GroupBox1);
    BitBtn3->SetBounds(8, 280, 225, 25);
    BitBtn3->SetKind(bkOK);
    BitBtn3->SetCaption("Aufsteigend");
    BitBtn3->SetTabOrder(7);

    BitBtn4 = new TBitBtn(GroupBox1);
    BitBtn4->SetBounds(8, 312, 225, 25);
    BitBtn4->SetKind(bkOK);
    BitBtn4->SetCaption("Absteigend");
    BitBtn4->SetTabOrder(8);

    BitBtn5 = new TBitBtn(GroupBox1);
    BitBtn5->SetBounds(8, 344, 225, 25);
    BitBtn5->SetKind(bkOK);
    BitBtn5->SetCaption("Alle gleich");
    BitBtn5->SetTabOrder(9);

    ScrollBar2 = new TScrollBar(GroupBox1);
    ScrollBar2->SetBounds(8, 400, 217, 17);
    ScrollBar2->SetMin(0);
    ScrollBar2->SetMax(10000);
    ScrollBar2->SetPosition(10);
    ScrollBar2->SetLargeChange(500);
    ScrollBar2->SetSmallChange(1);
    ScrollBar2->SetTabOrder(10);
    ScrollBar2->SetAccessibleName("Wert der gleichen Elemente");

    Edit2 = new TEdit(GroupBox1);
    Edit2->SetBounds(160, 368, 65, 21);
    Edit2->SetText("10");
    Edit2->SetEnabled(false);
    Edit2->SetTabOrder(11);
    Edit2->SetAccessibleName("Wert der gleichen Elemente");
    Edit2->SetDescribes(*ScrollBar2, "Anzeige: ");

    StaticText4 = new TStaticText(GroupBox1);
    StaticText4->SetBounds(8, 424, 10, 17);
    StaticText4->SetCaption("0");
    StaticText4->SetTabOrder(12);

    StaticText5 = new TStaticText(GroupBox1);
    StaticText5->SetBounds(184, 424, 37, 17);
    StaticText5->SetCaption("10.000");
    StaticText5->SetTabOrder(13);

    ListBox1 = new TListBox(GroupBox1);
    ListBox1->SetBounds(246, 15, 121, 418);
    ListBox1->SetColor(clNavy);
    ListBox1->SetFont({"Courier New", 12, fsBold, clYellow});
    ListBox1->SetItemHeight(18);
    ListBox1->SetTabOrder(14);
    ListBox1->SetAccessibleName("Feldelemente");
    Label1->SetDescribes(*ListBox1, "Position im Feld: ");

    StaticText6 = new TStaticText(GroupBox1);
    StaticText6->SetBounds(8, 376, 138, 17);
    StaticText6->SetCaption("Wert der gleichen Elemente:");
    StaticText6->SetTabOrder(15);

    StaticText7 = new TStaticText(GroupBox1);
    StaticText7->SetBounds(8, 456, 80, 17);
    StaticText7->SetCaption("Position im Feld:");
    StaticText7->SetTabOrder(16);

    StaticText9 = new TStaticText(GroupBox1);
    StaticText9->SetBounds(8, 120, 118, 17);
    StaticText9->SetCaption("Zahlennbereich absolut:");
    StaticText9->SetTabOrder(17);

    ScrollBar3 = new TScrollBar(GroupBox1);
    ScrollBar3->SetBounds(8, 144, 217, 17);
    ScrollBar3->SetMin(10);
    ScrollBar3->SetMax(10000);
    ScrollBar3->SetPosition(10);
    ScrollBar3->SetLargeChange(100);
    ScrollBar3->SetSmallChange(1);
    ScrollBar3->SetTabOrder(18);
    ScrollBar3->SetAccessibleName("Zahlennbereich absolut");

    StaticText10 = new TStaticText(GroupBox1);
    StaticText10->SetBounds(8, 176, 16, 17);
    StaticText10->SetCaption("10");
    StaticText10->SetTabOrder(19);

    StaticText11 = new TStaticText(GroupBox1);
    StaticText11->SetBounds(192, 176, 34, 17);
    StaticText11->SetCaption("10000");
    StaticText11->SetTabOrder(20);

    Edit3 = new TEdit(GroupBox1);
    Edit3->SetBounds(168, 112, 65, 21);
    Edit3->SetText("10");
    Edit3->SetMaxLength(5); // nothing reads it; the range bar writes at most five digits
    Edit3->SetTabOrder(21);
    Edit3->SetAccessibleName("Zahlennbereich absolut");
    Edit3->SetDescribes(*ScrollBar3, "Anzeige: ");

    GroupBox2 = new TGroupBox(Panel1);
    GroupBox2->SetBounds(576, 16, 337, 313);
    GroupBox2->SetCaption("Ausgabeseite");
    GroupBox2->SetTabOrder(1);

    GroupBox3 = new TGroupBox(Panel1);
    GroupBox3->SetBounds(576, 352, 337, 105);
    GroupBox3->SetCaption("Steuerung");
    GroupBox3->SetTabOrder(2);

    BitBtn1 = new TBitBtn(GroupBox3);
    BitBtn1->SetBounds(8, 72, 145, 25);
    BitBtn1->SetKind(bkClose);
    BitBtn1->SetTabOrder(0);

    StaticText8 = new TStaticText(GroupBox3);
    StaticText8->SetBounds(16, 16, 154, 26);
    StaticText8->SetCaption("... meine Funktion");
    StaticText8->SetFont({"Times New Roman", 14, fsBoldItalic, clMaroon});
    StaticText8->SetTabOrder(1);

    BitBtn6 = new TBitBtn(GroupBox3);
    BitBtn6->SetBounds(8, 40, 145, 25);
    BitBtn6->SetKind(bkOK);
    BitBtn6->SetCaption(FishCaption);
    BitBtn6->SetTabOrder(2);

    StringGrid1 = new TStringGrid(Panel1);
    StringGrid1->SetBounds(407, 24, 153, 425);
    StringGrid1->SetColCount(2);
    StringGrid1->SetRowCount(10000);
    StringGrid1->SetDefaultRowHeight(15);
    StringGrid1->SetDefaultColWidth(64);
    StringGrid1->SetScrollBars(ssVertical);
    StringGrid1->SetTabOrder(3);
    StringGrid1->SetAccessibleName("Position und Wert");
    StringGrid1->SetAccessibleColumnName(0, "Position");
    StringGrid1->SetAccessibleColumnName(1, "Wert");

    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetBounds(0, 521, 937, 19);
    StatusBar1->AddPanel(110, "Anzahl der Elemente:");
    StatusBar1->AddPanel(50, "10");
    StatusBar1->AddPanel(115, "Verfahren zum Füllen:");
    StatusBar1->AddPanel(100);
    for (int panel = 4; panel <= 9; ++panel) {
        StatusBar1->AddPanel(50);
    }

    Runner = new FunctionRunner(this);
}

void TForm1::AttachEvents()
{
    OnCreate = [this](TObject *Sender) { FormCreate(Sender); };
    ScrollBar1->OnChange = [this](TObject *Sender) { ScrollBar1Change(Sender); };
    ScrollBar2->OnChange = [this](TObject *Sender) { ScrollBar2Change(Sender); };
    ScrollBar3->OnChange = [this](TObject *Sender) { ScrollBar3Change(Sender); };
    BitBtn2->OnClick = [this](TObject *Sender) { BitBtn2Click(Sender); };
    BitBtn3->OnClick = [this](TObject *Sender) { BitBtn3Click(Sender); };
    BitBtn4->OnClick = [this](TObject *Sender) { BitBtn4Click(Sender); };
    BitBtn5->OnClick = [this](TObject *Sender) { BitBtn5Click(Sender); };
    BitBtn6->OnClick = [this](TObject *Sender) { BitBtn6Click(Sender); };
    ListBox1->OnClick = [this](TObject *Sender) { ListBox1Click(Sender); };
    ListBox1->OnCopy = [this](TObject *Sender, const std::string &Message) {
        ViewCopy(Sender, Message);
    };
    StringGrid1->OnCopy = ListBox1->OnCopy;
    Runner->OnProgress = [this](const RunCounts &Counts) { FunctionProgress(Counts); };
    Runner->OnOutputLine = [this](const std::string &Line) { FunctionOutput(Line); };
    Runner->OnEnded = [this](const RunEnding &Ending) { FunctionEnded(Ending); };
}

void TForm1::FormCreate(TObject *)
{
    Store.SetElementCount(10);
    if (const auto seed = Application->Seed()) {
        RandomSource.Seed(*seed);
    } else {
        RandomSource.SeedFromTimeOfDay();
    }
}

void TForm1::ShowElement(int position, std::int32_t value)
{
    ListBox1->Items().Add(IntToStr(value));
    StringGrid1->SetCells(0, position - 1, IntToStr(position));
    StringGrid1->SetCells(1, position - 1, IntToStr(value));
    StringGrid1->SetUsedRowCount(position);
}

void TForm1::ShowArrayIfWritten(const RunEnding &ending)
{
    if (ending.counts.writes != 0) {
        ShowArray(ending.elements);
    }
}

void TForm1::ShowArray(const std::vector<std::int32_t> &elements)
{
    ListBox1->Items().Clear();
    int position = 0;
    for (const std::int32_t value : elements) {
        Store.At(++position) = value;
        ShowElement(position, value);
    }
}

void TForm1::WatchRun(const RunEnding &ending)
{
    TArrayBars *bars = nullptr;
    for (TControl *control : GroupBox2->Controls()) {
        if (bars == nullptr) {
            bars = dynamic_cast<TArrayBars *>(control);
        }
    }
    if (bars == nullptr || ending.record == nullptr) {
        return;
    }
    // The list shows the array the run was given, which is not the one shown where the count
    // was changed without a fill.
    if (ListBox1->Items().Count() != static_cast<int>(ending.elements.size())) {
        ShowArray(ending.elements);
    }
    Replay = std::make_unique<ReplayedRun>(
        ending.record, ending.elements, *bars,
        [this](int position, std::int32_t value) { ShowReplayedElement(position, value); });
    bars->OnChange = [this](TObject *Sender) { ArrayBarsChange(Sender); };
}

void TForm1::EndWatching()
{
    if (Replay != nullptr) {
        Replay->Unlink();
    }
}

void TForm1::ShowReplayedElement(int position, std::int32_t value)
{
    Store.At(position) = value;
    ListBox1->Items().SetStrings(position - 1, IntToStr(value));
    StringGrid1->SetCells(1, position - 1, IntToStr(value));
}

void TForm1::ArrayBarsChange(TObject *)
{
    Replay->Follow();
}

void TForm1::ShowRunning(bool running)
{
    for (TBitBtn *fill : {BitBtn2, BitBtn3, BitBtn4, BitBtn5}) {
        fill->SetEnabled(!running);
    }
    BitBtn6->SetCaption(running ? StopCaption : FishCaption);
    StatusBar1->Panels(9).SetText(running ? "Meine Funktion l\u00E4uft" : "");
}

bool TForm1::RefusedDuringRun()
{
    if (!Runner->Running()) {
        return false;
    }
    ShowRunning(true);
    StatusBar1->Panels(9).SetText("Erst anhalten: meine Funktion l\u00E4uft noch");
    StatusBar1->Announce(StatusBar1->Panels(9).Text());
    QApplication::beep();
    return true;
}

TMemo &TForm1::RunMemo()
{
    if (RunMemo_ == nullptr) {
        RunMemo_ = new TMemo(GroupBox2);
        RunMemo_->SetBounds(8, 16, 321, 289);
        RunMemo_->SetAccessibleName("Ausgabe");
    }
    return *RunMemo_;
}

void TForm1::AnnounceFill()
{
    StatusBar1->Announce(StatusBar1->Panels(1).Text() + " Elemente, " +
                         StatusBar1->Panels(3).Text());
}

void TForm1::BitBtn2Click(TObject *)
{
    if (RefusedDuringRun()) {
        return;
    }
    EndWatching();
    Store.NumberRange = ScrollBar3->Position();
    ListBox1->Items().Clear();
    StatusBar1->Panels(3).SetText("Zufallszahlen");
    FillRandom(Store, RandomSource, ScrollBar3->Position(), CheckBox1->Checked(), ElementDisplay());
    AnnounceFill();
}

void TForm1::BitBtn3Click(TObject *)
{
    if (RefusedDuringRun()) {
        return;
    }
    EndWatching();
    ListBox1->Items().Clear();
    StatusBar1->Panels(3).SetText("Austeigend Füllen");
    FillAscending(Store, RandomSource, ElementDisplay());
    AnnounceFill();
}

void TForm1::BitBtn4Click(TObject *)
{
    if (RefusedDuringRun()) {
        return;
    }
    EndWatching();
    ListBox1->Items().Clear();
    StatusBar1->Panels(3).SetText("Absteigend Füllen");
    FillDescending(Store, RandomSource, ElementDisplay());
    AnnounceFill();
}

void TForm1::BitBtn5Click(TObject *)
{
    if (RefusedDuringRun()) {
        return;
    }
    EndWatching();
    ListBox1->Items().Clear();
    StatusBar1->Panels(3).SetText("Alle gleich");
    FillAllEqual(Store, ScrollBar2->Position(), ElementDisplay());
    AnnounceFill();
}

// Every run starts on an empty Ausgabeseite and runs apart from the window, which goes on
// meanwhile; while it runs, the same button stops it.
void TForm1::BitBtn6Click(TObject *)
{
    if (!Runner->Available()) {
        return;
    }
    if (Runner->Running()) {
        Runner->Stop();
        return;
    }
    Replay.reset();
    for (TControl *output : GroupBox2->Controls()) {
        delete output;
    }
    // Esc stops the run; set first, since a run that cannot start ends within Start.
    BitBtn6->SetCancel(true);
    Runner->Start({Store.Elements.begin(), Store.Elements.begin() + Store.ElementCount});
    QTimer::singleShot(RunShownAfterMs, this, [this, run = ++RunNumber] {
        if (Runner->Running() && run == RunNumber) {
            ShowRunning(true);
        }
    });
}

void TForm1::FunctionProgress(const RunCounts &Counts)
{
    if (BitBtn6->Caption() == StopCaption) {
        StatusBar1->Panels(9).SetText(
            "L\u00E4uft: " + std::to_string(Counts.Accesses()) + " Zugriffe, " +
            MillisecondsText(std::chrono::nanoseconds(Counts.nanoseconds)));
    }
}

void TForm1::JoinRunMemoToPlacedMemo()
{
    if (RunMemo_ == nullptr) {
        return;
    }
    for (TControl *control : GroupBox2->Controls()) {
        auto *placed = dynamic_cast<TMemo *>(control);
        if (placed != nullptr && placed != RunMemo_) {
            for (int line = 0; line < RunMemo_->Lines().Count(); ++line) {
                placed->Lines().Add(RunMemo_->Lines().Strings(line));
            }
            delete RunMemo_;
            return;
        }
    }
}

void TForm1::FunctionOutput(const std::string &Line)
{
    RunMemo().Lines().Add(Line);
}

// A run that ended otherwise than by returning leaves the array as it was before the run.
void TForm1::FunctionEnded(const RunEnding &Ending)
{
    BitBtn6->SetCancel(false);
    ShowRunning(false);
    switch (Ending.kind) {
    case RunEnding::Finished:
        PlaceControls(Ending.controls, *GroupBox2);
        JoinRunMemoToPlacedMemo();
        ShowArrayIfWritten(Ending);
        WatchRun(Ending);
        break;
    case RunEnding::Stopped: {
        const std::string line = "Angehalten nach " + AccessesText(Ending.counts) + ".";
        RunMemo().Lines().Add(line);
        StatusBar1->Panels(9).SetText(line);
        StatusBar1->Announce(line);
        break;
    }
    case RunEnding::Failed:
        RunMemo().Lines().Add(Ending.what +
                              (Ending.place.empty() ? "" : " (" + Ending.place + ")"));
        Application->ShowException(Ending.what,
                                   Ending.place.empty() ? "" : "In " + Ending.place + ".");
        break;
    }
}

void TForm1::ScrollBar1Change(TObject *)
{
    Edit1->SetText(IntToStr(ScrollBar1->Position()));
    StatusBar1->Panels(1).SetText(IntToStr(ScrollBar1->Position()));
    Store.SetElementCount(ScrollBar1->Position());
}

void TForm1::ScrollBar2Change(TObject *)
{
    Edit2->SetText(IntToStr(ScrollBar2->Position()));
}

void TForm1::ScrollBar3Change(TObject *)
{
    Edit3->SetText(IntToStr(ScrollBar3->Position()));
    Store.NumberRange = ScrollBar3->Position();
}

void TForm1::ListBox1Click(TObject *)
{
    Label1->SetCaption(IntToStr(ListBox1->ItemIndex()));
}

// Copying shows nothing in the window; a screen reader hears what was copied.
void TForm1::ViewCopy(TObject *, const std::string &Message)
{
    StatusBar1->Announce(Message);
}
