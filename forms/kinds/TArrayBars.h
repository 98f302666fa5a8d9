#pragma once

#include "TControl.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class QLabel;
class QToolButton;
class TWinControl;

// What a marked bar's element had done to it in the step shown; each kind has its own colour.
enum class TBarMark : std::uint8_t { Read, Write, Swap, Comparison };

// The colours of the bars against the face they stand on: the plain bars in the desktop's text
// colour, each kind of mark in a hue of its own halfway in contrast between face and bars, so
// that a mark reads against both, and against the plain bars beside it, at 3:1 or more.
struct TBarColors
{
    QColor face;
    QColor bars;
    std::array<QColor, 4> marks; // by TBarMark
};
TBarColors BarColorsFor(const QPalette &palette);

// An array shown as bars, one per element (up to MaxBars), with some of them marked, a line
// about the step shown and a line of counts; and the transport through a number of steps: to
// the start (Home), one back (Left), play and pause (Space), one forward (Right), to the end
// (End), slower (-) and faster (+), by keys while the control has the focus and by its buttons.
// Playing goes one step at a time, from one step a second up to one step every frame of the
// screen, whatever the number of bars. The control knows nothing of what the steps are: its
// owner hears OnChange for every change of the position, from whatever source, and sets the
// values, marks and lines that belong to it. When the user moves the position by a key or a
// button, a screen reader then hears the step line.
//
// With more bars than pixel columns each column shows the range of its elements, so that a frame
// costs as much at 10,000 bars as at 300.
class TArrayBars : public QWidget, public TControl
{
public:
    static constexpr std::size_t MaxBars = 10000;
    // Steps a second of the speeds below one step every frame; the fastest is the screen's rate.
    static constexpr std::array<int, 5> Speeds{1, 2, 5, 10, 20};

    explicit TArrayBars(TWinControl *parent);

    // At most MaxBars values; more is refused with std::length_error.
    void SetValues(std::span<const std::int32_t> values);
    std::span<const std::int32_t> Values() const { return values_; }
    // Marks positions 1..n of the values; a position outside them is refused with
    // std::out_of_range.
    void SetMarks(TBarMark kind, const std::vector<int> &positions);
    void ClearMarks();

    void SetStepLine(const std::string &line);
    std::string StepLine() const;
    void SetCountsLine(const std::string &line);
    std::string CountsLine() const;

    std::size_t StepCount() const { return stepCount_; }
    // The position stays within 0..count.
    void SetStepCount(std::size_t count);
    std::size_t Position() const { return position_; }
    void SetPosition(std::size_t position);

    bool Playing() const { return timer_.isActive(); }
    void Play();
    void Pause();
    // Steps a second now; the fastest speed is the screen's refresh rate.
    int StepsPerSecond() const;
    void Slower();
    void Faster();

    TBarColors Colors() const { return colors_; }
    // Where the bar of a position (1..n) is drawn, in the control's coordinates.
    QRect BarRect(int position) const;

    TNotifyEvent OnChange;

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Moves the position; where the user moved it, a screen reader hears the new step line.
    void MoveTo(std::size_t position, bool byUser);
    void Tick();
    void TogglePlay();
    void ChangeSpeed(int by);
    void ShowTransport();
    void Announce(const std::string &line);
    // The bars' area: above the lines and buttons.
    QRect Plot() const;
    // The lowest and highest values of each pixel column, where there are more bars than columns.
    void SummariseColumns() const;

    std::vector<std::int32_t> values_;
    std::int32_t lowest_ = 0;
    std::int32_t highest_ = 0;
    TBarMark markKind_ = TBarMark::Read;
    std::vector<int> marks_;
    std::size_t stepCount_ = 0;
    std::size_t position_ = 0;
    int speed_ = 2; // index into Speeds; Speeds.size() is one step every frame
    QTimer timer_;
    TBarColors colors_;
    mutable std::vector<std::pair<std::int32_t, std::int32_t>> columns_;
    mutable bool columnsCurrent_ = false;

    QLabel *stepLine_;
    QLabel *countsLine_;
    QLabel *speedShown_;
    QToolButton *toStart_;
    QToolButton *back_;
    QToolButton *play_;
    QToolButton *forward_;
    QToolButton *toEnd_;
    QToolButton *slower_;
    QToolButton *faster_;
    QWidget *notice_;
};
