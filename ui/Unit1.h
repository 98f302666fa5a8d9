#pragma once

#include "ArrayStore.h"
#include "CountedArray.h"
#include "FunctionRunner.h"
#include "Random.h"
#include "ReplayedRun.h"
#include "TBitBtn.h"
#include "TCheckBox.h"
#include "TEdit.h"
#include "TForm.h"
#include "TGroupBox.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TMemo.h"
#include "TPanel.h"
#include "TScrollBar.h"
#include "TStaticText.h"
#include "TStatusBar.h"
#include "TStringGrid.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class TForm1 : public TForm
{
public:
    TForm1();

    TPanel *Panel1;
    TGroupBox *GroupBox1;
    TLabel *Label1;
    TStaticText *StaticText1;
    TScrollBar *ScrollBar1;
    TStaticText *StaticText2;
    TStaticText *StaticText3;
    TEdit *Edit1;
    TCheckBox *CheckBox1;
    TBitBtn *BitBtn2;
    TBitBtn *BitBtn3;
    TBitBtn *BitBtn4;
    TBitBtn *BitBtn5;
    TScrollBar *ScrollBar2;
    TEdit *Edit2;
    TStaticText *StaticText4;
    TStaticText *StaticText5;
    TListBox *ListBox1;
    TStaticText *StaticText6;
    TStaticText *StaticText7;
    TStaticText *StaticText9;
    TScrollBar *ScrollBar3;
    TStaticText *StaticText10;
    TStaticText *StaticText11;
    TEdit *Edit3;
    TGroupBox *GroupBox2;
    TGroupBox *GroupBox3;
    TBitBtn *BitBtn1;
    TStaticText *StaticText8;
    TBitBtn *BitBtn6;
    TStringGrid *StringGrid1;
    TStatusBar *StatusBar1;

    // Runs the function behind the fish button apart from the window.
    FunctionRunner *Runner;

    void FormCreate(TObject *Sender);
    void BitBtn2Click(TObject *Sender);
    void BitBtn3Click(TObject *Sender);
    void BitBtn4Click(TObject *Sender);
    void BitBtn5Click(TObject *Sender);
    void BitBtn6Click(TObject *Sender);
    void ScrollBar1Change(TObject *Sender);
    void ScrollBar2Change(TObject *Sender);
    void ScrollBar3Change(TObject *Sender);
    void ListBox1Click(TObject *Sender);
    void ViewCopy(TObject *Sender, const std::string &Message);
    void FunctionProgress(const RunCounts &Counts);
    void FunctionOutput(const std::string &Line);
    void FunctionEnded(const RunEnding &Ending);
    void ArrayBarsChange(TObject *Sender);

private:
    void BuildControls();
    void AttachEvents();
    // Shows the element just stored at a position as a list line and a table row. The fills
    // store the positions in order, so the table's used rows end with the last one shown.
    void ShowElement(int position, std::int32_t value);
    // Takes the array a function of one's own left, and shows it, where it has written to it.
    void ShowArrayIfWritten(const RunEnding &ending);
    void ShowArray(const std::vector<std::int32_t> &elements);
    // Where the function placed bars, they replay its run, and the list, the table and the
    // store show the array at the step the bars stand at, until the next fill or run.
    void WatchRun(const RunEnding &ending);
    void EndWatching();
    // An element of the step the bars show, in the store, the list line and the table row.
    void ShowReplayedElement(int position, std::int32_t value);
    std::unique_ptr<ReplayedRun> Replay;
    // While a function runs: the fills refuse, the fish button stops it (Esc too), and the
    // status bar shows its counts. Shown only once a run lasts long enough to be seen, or
    // when a refused fill asks for it.
    void ShowRunning(bool running);
    // Tells that a fill waits for the run to end, and shows the run.
    bool RefusedDuringRun();
    // The memo on the Ausgabeseite for what the function writes to std::cout and std::cerr
    // and how its run ended; made when first needed.
    TMemo &RunMemo();
    // What the function wrote to std::cout goes into its own memo where it placed one.
    void JoinRunMemoToPlacedMemo();
    QPointer<TMemo> RunMemo_;
    int RunNumber = 0;
    // Tells a screen reader what the fill just done has shown: the count and the method.
    void AnnounceFill();
    // ShowElement as the sink the fills hand each stored element to.
    auto ElementDisplay()
    {
        return [this](int position, std::int32_t value) { ShowElement(position, value); };
    }
};

extern TForm1 *Form1;
extern ArrayStore Store;
extern Random RandomSource;
