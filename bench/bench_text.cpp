// What a screen reader's text calls cost on the memo and on an edit box, each beside a floor
// doing the same work, in the same process:
//   (a) GetRangeExtents(0, -1) on a memo of 10000 lines, one a line as a function writes them,
//       as the guard answers it (PlaceAnswer): the range cut down to the characters on screen,
//       their places joined one after the other, in the screen's pixels. Beside it the same on
//       a memo that holds just the lines the long one shows (the floor: every line on screen),
//       and on a memo of 5 lines; once, for comparison, every character of the long memo
//       measured, as without the cut.
//   (b) the text around every offset and boundary (textAtOffset, textBeforeOffset,
//       textAfterOffset) of an edit box of 300 characters, per call, beside the floor: reading
//       the box's whole text, the most a query looks at;
//   (c) GetRangeExtents(0, -1) on an edit box of 32767 characters (its longest text) after a
//       caret move, beside the floor: laying out that text once and placing the caret in it,
//       as the box itself does after each change; and beside an edit box of 5 characters.
// Targets: (a) at most 10 ms, and (a) to (c) at most 2x their floors.
//
// Usage: bench_text [--rounds=N] [--x11]
#include "BenchSupport.h"

#include "TApplication.h"
#include "TEdit.h"
#include "TForm.h"
#include "TMemo.h"
#include "accessibility/Accessibility.h"
#include "accessibility/BusPlaces.h"
#include "accessibility/TextOnScreen.h"

#include <QAccessible>
#include <QTest>
#include <QTextLayout>

#include <functional>

namespace {

constexpr double longMemoTargetMs = 10.0;
constexpr double perCallTarget = 2.0;

double Milliseconds(double nanoseconds)
{
    return nanoseconds / 1e6;
}

// The places of the characters start to end (end -1: the text's end), joined one after the
// other, as without the cut to the characters on screen.
QRect EveryCharacter(QAccessibleInterface &object, int start, int end)
{
    QAccessibleTextInterface &text = *object.textInterface();
    if (end == -1) {
        end = text.characterCount();
    }
    QRect joined;
    for (int offset = start; offset < end; ++offset) {
        joined |= text.characterRect(offset);
    }
    return joined;
}

// GetRangeExtents in the screen's frame as the program answers it.
QRect RangeExtents(QAccessibleInterface &object, int start, int end)
{
    const BusCall call{{},
                       QStringLiteral("org.a11y.atspi.Text"),
                       QStringLiteral("GetRangeExtents"),
                       QStringLiteral("iiu"),
                       {start, end, 0u}};
    const QVariantList corners = PlaceAnswer(call, object).value_or(QVariantList{0, 0, 0, 0});
    return {corners.at(0).toInt(), corners.at(1).toInt(), corners.at(2).toInt(),
            corners.at(3).toInt()};
}

void Keep(const QRect &rect)
{
    bench::KeepStores(&rect);
}

double MedianNanoseconds(int rounds, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const auto start = bench::Clock::now();
        work();
        times.push_back(bench::NanosecondsSince(start));
    }
    return bench::Median(times);
}

void Compare(const std::string &name, double longNs, double floorNs, double target)
{
    bench::Figure((name + "_ns").c_str(), longNs, "ns");
    bench::Figure((name + "_floor_ns").c_str(), floorNs, "ns");
    bench::Figure((name + "_ratio").c_str(), longNs / floorNs, "x");
    char key[96];
    std::snprintf(key, sizeof key, "%s_target_%.1fx", name.c_str(), target);
    bench::Verdict(key, longNs / floorNs, target);
}

struct Memo
{
    TForm form;
    TMemo *memo = new TMemo(&form);

    explicit Memo(int lines)
    {
        memo->SetBounds(8, 16, 321, 281);
        for (int line = 1; line <= lines; ++line) {
            memo->Lines().Add("Element " + std::to_string(line) + ": " +
                              std::to_string(line * 7919 % 20001 - 10000));
        }
        memo->Lines().Publish();
        form.Show();
    }

    QAccessibleInterface &Accessible() const
    {
        return *QAccessible::queryAccessibleInterface(memo);
    }
};

struct Edit
{
    TForm form;
    TEdit *edit = new TEdit(&form);

    explicit Edit(const QString &text)
    {
        edit->SetBounds(168, 112, 65, 21);
        edit->setMaxLength(32767);
        edit->setText(text);
        edit->setCursorPosition(0);
        form.Show();
    }

    QAccessibleInterface &Accessible() const
    {
        return *QAccessible::queryAccessibleInterface(edit);
    }
};

using Query = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int *,
                                                    int *) const;

// Every query at every offset and boundary; how many calls that made.
int AskEverywhere(QAccessibleTextInterface &text)
{
    int calls = 0;
    for (const Query query :
         {&QAccessibleTextInterface::textAtOffset, &QAccessibleTextInterface::textBeforeOffset,
          &QAccessibleTextInterface::textAfterOffset}) {
        for (int boundary = QAccessible::CharBoundary; boundary <= QAccessible::NoBoundary;
             ++boundary) {
            for (int offset = 0; offset <= text.characterCount(); ++offset) {
                int start = 0;
                int end = 0;
                bench::KeepStores(
                    (text.*query)(offset, static_cast<QAccessible::TextBoundaryType>(boundary),
                                  &start, &end)
                        .constData());
                ++calls;
            }
        }
    }
    return calls;
}

int Run(int rounds)
{
    const TApplicationScope qt = Application->Initialize();
    InstallAccessibleRoles();

    bench::PrintMachine();
    bench::Info("platform", QGuiApplication::platformName().toStdString());
    bench::Info("rounds", std::to_string(rounds));
    bench::Info("summary", "median of the rounds");
    bool allMet = true;

    {
        Memo longMemo(10000);
        Memo shortMemo(5);
        if (!QTest::qWaitForWindowExposed(&longMemo.form) ||
            !QTest::qWaitForWindowExposed(&shortMemo.form)) {
            std::fprintf(stderr, "bench_text: the memos were not shown\n");
            return EXIT_FAILURE;
        }
        QAccessibleInterface &longText = longMemo.Accessible();
        bench::Info("memo_long_characters",
                    std::to_string(longText.textInterface()->characterCount()));
        const TextSpan shown = RangeOnScreen(longText, 0, -1);
        const QString shownText = longText.textInterface()->text(shown.start, shown.end);
        Memo floorMemo(0);
        for (const QString &line : shownText.split(u'\n')) {
            floorMemo.memo->Lines().Add(line.toStdString());
        }
        floorMemo.memo->Lines().Publish();
        if (!QTest::qWaitForWindowExposed(&floorMemo.form)) {
            return EXIT_FAILURE;
        }
        const auto extents = [rounds](QAccessibleInterface &text) {
            return MedianNanoseconds(rounds, [&] { Keep(RangeExtents(text, 0, -1)); });
        };
        const double longNs = extents(longText);
        const double floorNs = extents(floorMemo.Accessible());
        const double shortNs = extents(shortMemo.Accessible());
        Compare("memo_range_extents", longNs, floorNs, perCallTarget);
        bench::Figure("memo_range_extents_five_lines_ns", shortNs, "ns");
        bench::Figure("memo_range_extents_ratio_to_five_lines", longNs / shortNs, "x");
        bench::Figure("memo_range_extents_long_ms", Milliseconds(longNs), "ms");
        bench::Verdict("memo_range_extents_long_target_10ms", Milliseconds(longNs),
                       longMemoTargetMs);
        allMet =
            allMet && Milliseconds(longNs) <= longMemoTargetMs && longNs / floorNs <= perCallTarget;
        const double everyCharacterNs =
            MedianNanoseconds(1, [&] { Keep(EveryCharacter(longText, 0, -1)); });
        bench::Figure("memo_range_extents_long_every_character_ms", Milliseconds(everyCharacterNs),
                      "ms");
    }

    {
        const Edit edit(QString("Wort, Zahl 42. ").repeated(20));
        QAccessibleTextInterface &text = *edit.Accessible().textInterface();
        int calls = 0;
        const double queriesNs = MedianNanoseconds(rounds, [&] { calls = AskEverywhere(text); });
        const double wholeNs = MedianNanoseconds(rounds, [&] {
            for (int call = 0; call < calls; ++call) {
                bench::KeepStores(text.text(0, -1).constData());
            }
        });
        Compare("edit_text_queries_per_call", queriesNs / calls, wholeNs / calls, perCallTarget);
        allMet = allMet && queriesNs / wholeNs <= perCallTarget;
    }

    {
        const Edit longEdit(QString("Wort, 42. ").repeated(3276) + "1234567");
        const Edit shortEdit(QStringLiteral("10000"));
        // Each call after a caret move, as a reader asks after a change: nothing measured before
        // is kept for it.
        const auto afterMove = [rounds](const Edit &edit) {
            int caret = 0;
            std::vector<double> times;
            for (int round = 0; round < rounds; ++round) {
                caret = 1 - caret;
                edit.edit->setCursorPosition(caret);
                const auto start = bench::Clock::now();
                Keep(RangeExtents(edit.Accessible(), 0, -1));
                times.push_back(bench::NanosecondsSince(start));
            }
            return bench::Median(times);
        };
        const double longNs = afterMove(longEdit);
        const double shortNs = afterMove(shortEdit);
        const QString longText = longEdit.edit->displayText();
        const QFont font = longEdit.edit->font();
        // As the box does after a change: lay its text out and place its caret in it.
        const double floorNs = MedianNanoseconds(rounds, [&] {
            QTextLayout layout(longText, font);
            layout.beginLayout();
            const QTextLine line = layout.createLine();
            layout.endLayout();
            const qreal caret = line.cursorToX(1);
            bench::KeepStores(&caret);
        });
        Compare("edit_range_extents", longNs, floorNs, perCallTarget);
        bench::Figure("edit_range_extents_five_characters_ns", shortNs, "ns");
        allMet = allMet && longNs / floorNs <= perCallTarget;
    }
    bench::Info("all_targets", allMet ? "met" : "missed");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::optional<int> rounds = bench::RoundsOnChosenPlatform(argc, argv, "bench_text", 21);
    return rounds ? Run(*rounds) : EXIT_FAILURE;
}
