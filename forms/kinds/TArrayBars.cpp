#include "TArrayBars.h"

#include "../events/Events.h"
#include "../look/Contrast.h"
#include "TStatusBar.h"
#include "TWinControl.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Below this contrast between the desktop's text and face no colour stands at 3:1 against both,
// so the bars are drawn in black or white instead of the text's colour.
constexpr double barsOnFace = 9.0;
// The hues of the marks, by TBarMark: read bluish green, write vermilion, swap reddish purple,
// comparison blue, the hues of a palette chosen for colour-blind eyes. At one luminance red and
// green, or blue and magenta, look alike to many of them; these four stay apart.
constexpr std::array<int, 4> markHues{160, 10, 320, 240};
// A mark is at least this wide and high, so that it shows among 10,000 bars and on a bar of the
// lowest value.
constexpr int markMinimum = 3;
// The frame around the bars and, inside it, the ring where the focus is shown.
constexpr int focusRing = 3;

const char *const keysDescription =
    "Tasten: Pos1 zum Anfang, Pfeil links einen Schritt zur\u00FCck, Leertaste abspielen oder "
    "anhalten, Pfeil rechts einen Schritt vor, Ende zum Ende, Minus langsamer, Plus schneller";

// A button's name, with its key, as its tooltip and for a screen reader.
void Name(QToolButton *button, const QString &name)
{
    button->setToolTip(name);
    button->setAccessibleName(name);
}

QToolButton *TransportButton(QWidget *parent, const char *text, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setText(QString::fromUtf8(text));
    // The control keeps the focus, and with it the keys; the buttons are for the mouse.
    button->setFocusPolicy(Qt::NoFocus);
    Name(button, name);
    return button;
}

} // namespace

TBarColors BarColorsFor(const QPalette &palette)
{
    TBarColors colors;
    colors.face = palette.color(QPalette::Base);
    colors.bars = palette.color(QPalette::Text);
    if (ContrastRatio(colors.bars, colors.face) < barsOnFace) {
        const QColor black(Qt::black);
        const QColor white(Qt::white);
        colors.bars =
            ContrastRatio(black, colors.face) > ContrastRatio(white, colors.face) ? black : white;
    }
    for (std::size_t kind = 0; kind < markHues.size(); ++kind) {
        colors.marks[kind] =
            MidwayInContrast(QColor::fromHsv(markHues[kind], 255, 255), colors.face, colors.bars);
    }
    return colors;
}

TArrayBars::TArrayBars(TWinControl *parent)
    : QWidget(nullptr), TControl(*this, ClientOf(parent), true),
      stepLine_(new QLabel(QStringLiteral("Keine Schritte aufgezeichnet."), this)),
      countsLine_(new QLabel(this)), speedShown_(new QLabel(this)),
      toStart_(TransportButton(this, "|\u25C4", QStringLiteral("Zum Anfang (Pos1)"))),
      back_(TransportButton(this, "\u25C4|",
                            QStringLiteral("Einen Schritt zur\u00FCck (Pfeil links)"))),
      play_(TransportButton(this, "\u25BA", QStringLiteral("Abspielen (Leertaste)"))),
      forward_(
          TransportButton(this, "|\u25BA", QStringLiteral("Einen Schritt vor (Pfeil rechts)"))),
      toEnd_(TransportButton(this, "\u25BA|", QStringLiteral("Zum Ende (Ende)"))),
      slower_(TransportButton(this, "\u2212", QStringLiteral("Langsamer (Minus)"))),
      faster_(TransportButton(this, "+", QStringLiteral("Schneller (Plus)"))),
      notice_(new TStatusMessage(this))
{
    setAccessibleName(QStringLiteral("Feld als Balken"));
    setAccessibleDescription(QString::fromUtf8(keysDescription));
    for (QLabel *line : {stepLine_, countsLine_}) {
        line->setWordWrap(true);
        line->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    auto *transport = new QHBoxLayout;
    transport->setSpacing(Scaled(2));
    for (QToolButton *button : {toStart_, back_, play_, forward_, toEnd_}) {
        transport->addWidget(button);
    }
    transport->addStretch(1);
    transport->addWidget(slower_);
    transport->addWidget(speedShown_);
    transport->addWidget(faster_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Scaled(2));
    layout->addStretch(1); // the bars
    layout->addWidget(stepLine_);
    layout->addWidget(countsLine_);
    layout->addLayout(transport);

    connect(toStart_, &QToolButton::clicked, this, [this] { MoveTo(0, true); });
    connect(back_, &QToolButton::clicked, this,
            [this] { MoveTo(position_ > 0 ? position_ - 1 : 0, true); });
    connect(play_, &QToolButton::clicked, this, [this] { TogglePlay(); });
    connect(forward_, &QToolButton::clicked, this, [this] { MoveTo(position_ + 1, true); });
    connect(toEnd_, &QToolButton::clicked, this, [this] { MoveTo(stepCount_, true); });
    connect(slower_, &QToolButton::clicked, this, [this] { ChangeSpeed(-1); });
    connect(faster_, &QToolButton::clicked, this, [this] { ChangeSpeed(+1); });

    // Nothing to see and not in the way of the mouse: what a screen reader hears of a step.
    notice_->setAttribute(Qt::WA_TransparentForMouseEvents);
    notice_->setGeometry(0, 0, 1, 1);
    notice_->hide();

    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    colors_ = BarColorsFor(palette());
    ShowTransport();
}

void TArrayBars::SetValues(std::span<const std::int32_t> values)
{
    if (values.size() > MaxBars) {
        throw std::length_error("Balken zeigen h\u00F6chstens " + std::to_string(MaxBars) +
                                " Elemente, nicht " + std::to_string(values.size()));
    }
    values_.assign(values.begin(), values.end());
    const auto [lowest, highest] = std::minmax_element(values_.begin(), values_.end());
    lowest_ = values_.empty() ? 0 : *lowest;
    highest_ = values_.empty() ? 0 : *highest;
    marks_.erase(std::remove_if(
                     marks_.begin(), marks_.end(),
                     [this](int position) { return position > static_cast<int>(values_.size()); }),
                 marks_.end());
    columnsCurrent_ = false;
    update(Plot());
}

void TArrayBars::SetMarks(TBarMark kind, const std::vector<int> &positions)
{
    for (const int position : positions) {
        if (position < 1 || position > static_cast<int>(values_.size())) {
            throw std::out_of_range("Position " + std::to_string(position) + " ist keiner der " +
                                    std::to_string(values_.size()) + " Balken");
        }
    }
    markKind_ = kind;
    marks_ = positions;
    update(Plot());
}

void TArrayBars::ClearMarks()
{
    marks_.clear();
    update(Plot());
}

void TArrayBars::SetStepLine(const std::string &line)
{
    stepLine_->setText(QString::fromStdString(line));
}

std::string TArrayBars::StepLine() const
{
    return stepLine_->text().toStdString();
}

void TArrayBars::SetCountsLine(const std::string &line)
{
    countsLine_->setText(QString::fromStdString(line));
}

std::string TArrayBars::CountsLine() const
{
    return countsLine_->text().toStdString();
}

void TArrayBars::SetStepCount(std::size_t count)
{
    stepCount_ = count;
    if (count == 0) {
        Pause();
    }
    if (position_ > count) {
        MoveTo(count, false);
    }
    ShowTransport();
}

void TArrayBars::SetPosition(std::size_t position)
{
    MoveTo(position, false);
}

void TArrayBars::MoveTo(std::size_t position, bool byUser)
{
    position = std::min(position, stepCount_);
    if (byUser) {
        Pause();
    }
    if (position != position_) {
        position_ = position;
        ShowTransport();
        FireEvent(OnChange, this);
    }
    if (byUser) {
        Announce(StepLine());
    }
}

void TArrayBars::Play()
{
    if (stepCount_ == 0 || Playing()) {
        return;
    }
    if (position_ == stepCount_) {
        MoveTo(0, false);
    }
    const int perSecond = StepsPerSecond();
    timer_.start(static_cast<int>(std::lround(1000.0 / perSecond)));
    ShowTransport();
}

void TArrayBars::Pause()
{
    if (!Playing()) {
        return;
    }
    timer_.stop();
    ShowTransport();
}

void TArrayBars::TogglePlay()
{
    if (Playing()) {
        Pause();
        Announce(StepLine());
    } else {
        Play();
    }
}

void TArrayBars::Tick()
{
    MoveTo(position_ + 1, false);
    if (position_ >= stepCount_) {
        Pause();
        Announce(StepLine());
    }
}

int TArrayBars::StepsPerSecond() const
{
    if (speed_ < static_cast<int>(Speeds.size())) {
        return Speeds[static_cast<std::size_t>(speed_)];
    }
    const QScreen *shownOn = screen();
    const double rate = shownOn != nullptr ? shownOn->refreshRate() : 60.0;
    return std::max(Speeds.back() + 1, static_cast<int>(std::lround(rate)));
}

void TArrayBars::Slower()
{
    ChangeSpeed(-1);
}

void TArrayBars::Faster()
{
    ChangeSpeed(+1);
}

void TArrayBars::ChangeSpeed(int by)
{
    const int speed = std::clamp(speed_ + by, 0, static_cast<int>(Speeds.size()));
    if (speed != speed_) {
        speed_ = speed;
        if (Playing()) {
            timer_.start(static_cast<int>(std::lround(1000.0 / StepsPerSecond())));
        }
        ShowTransport();
    }
    Announce(speedShown_->accessibleName().toStdString());
}

void TArrayBars::ShowTransport()
{
    const bool hasSteps = stepCount_ > 0;
    toStart_->setEnabled(position_ > 0);
    back_->setEnabled(position_ > 0);
    forward_->setEnabled(position_ < stepCount_);
    toEnd_->setEnabled(position_ < stepCount_);
    play_->setEnabled(hasSteps);
    play_->setText(Playing() ? QStringLiteral("||") : QStringLiteral("\u25BA"));
    Name(play_, Playing() ? QStringLiteral("Anhalten (Leertaste)")
                          : QStringLiteral("Abspielen (Leertaste)"));
    slower_->setEnabled(speed_ > 0);
    faster_->setEnabled(speed_ < static_cast<int>(Speeds.size()));
    const int perSecond = StepsPerSecond();
    speedShown_->setText(QString::number(perSecond) + QStringLiteral("/s"));
    speedShown_->setAccessibleName(
        speed_ == static_cast<int>(Speeds.size())
            ? QStringLiteral("Tempo: ein Schritt je Bild, %1 je Sekunde").arg(perSecond)
            : QStringLiteral("Tempo: %1 %2 je Sekunde")
                  .arg(perSecond)
                  .arg(perSecond == 1 ? QStringLiteral("Schritt") : QStringLiteral("Schritte")));
}

// A screen reader speaks a notification as it appears.
void TArrayBars::Announce(const std::string &line)
{
    notice_->hide();
    notice_->setAccessibleName(QString::fromStdString(line));
    notice_->show();
}

void TArrayBars::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        MoveTo(0, true);
        break;
    case Qt::Key_Left:
        MoveTo(position_ > 0 ? position_ - 1 : 0, true);
        break;
    case Qt::Key_Space:
        TogglePlay();
        break;
    case Qt::Key_Right:
        MoveTo(position_ + 1, true);
        break;
    case Qt::Key_End:
        MoveTo(stepCount_, true);
        break;
    case Qt::Key_Minus:
        ChangeSpeed(-1);
        break;
    case Qt::Key_Plus:
        ChangeSpeed(+1);
        break;
    default:
        // Left to the form: Tab, mnemonics, Ctrl+Q.
        event->ignore();
        return;
    }
    event->accept();
}

void TArrayBars::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        colors_ = BarColorsFor(palette());
        update();
    }
}

void TArrayBars::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    columnsCurrent_ = false;
}

QRect TArrayBars::Plot() const
{
    return {0, 0, width(), std::max(0, stepLine_->geometry().top() - Scaled(2))};
}

QRect TArrayBars::Bars() const
{
    return Plot().adjusted(focusRing, focusRing, -focusRing, -focusRing);
}

void TArrayBars::SummariseColumns() const
{
    if (columnsCurrent_) {
        return;
    }
    const QRect inner = Bars();
    const auto columns = static_cast<std::size_t>(std::max(0, inner.width()));
    columns_.assign(columns, {0, 0});
    std::vector<bool> seen(columns, false);
    const std::size_t n = values_.size();
    for (std::size_t i = 0; i < n && columns > 0; ++i) {
        auto &[low, high] = columns_[i * columns / n];
        const std::int32_t value = values_[i];
        if (!seen[i * columns / n]) {
            seen[i * columns / n] = true;
            low = high = value;
        }
        low = std::min(low, value);
        high = std::max(high, value);
    }
    columnsCurrent_ = true;
}

namespace {

// The vertical span of bars from one value to another (both taken with zero, where the bars
// stand), within an area whose bottom shows the lowest value and whose top the highest.
struct Scale
{
    QRect inner;
    std::int64_t lowest;
    std::int64_t highest;

    int Y(std::int64_t value) const
    {
        return inner.bottom() + 1 -
               static_cast<int>((value - lowest) * inner.height() / (highest - lowest));
    }
    std::pair<int, int> Span(std::int32_t low, std::int32_t high, int minimum) const
    {
        int top = Y(std::max<std::int64_t>(high, 0));
        const int bottom = Y(std::min<std::int64_t>(low, 0));
        if (bottom - top < minimum) {
            top = std::max(inner.top(), bottom - minimum);
        }
        return {top, bottom};
    }
};

Scale ScaleFor(const QRect &inner, std::int32_t lowest, std::int32_t highest)
{
    Scale scale{inner, std::min<std::int64_t>(lowest, 0), std::max<std::int64_t>(highest, 0)};
    if (scale.highest == scale.lowest) {
        ++scale.highest;
    }
    return scale;
}

} // namespace

QRect TArrayBars::BarRect(int position) const
{
    const QRect inner = Bars();
    const auto n = static_cast<std::int64_t>(values_.size());
    if (position < 1 || position > n || inner.width() <= 0 || inner.height() <= 0) {
        return {};
    }
    const std::int64_t width = inner.width();
    const std::int64_t at = position - 1;
    int left = inner.left() + static_cast<int>(at * width / n);
    int right = inner.left() + static_cast<int>((at + 1) * width / n); // exclusive
    if (right - left < markMinimum) {
        const int centre = n <= width ? (left + right) / 2 : left;
        left = std::max(inner.left(), centre - markMinimum / 2);
        right = std::min(inner.right() + 1, left + markMinimum);
    }
    const std::int32_t value = values_[static_cast<std::size_t>(at)];
    const auto [top, bottom] = ScaleFor(inner, lowest_, highest_).Span(value, value, markMinimum);
    return {left, top, right - left, bottom - top};
}

void TArrayBars::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect plot = Plot();
    painter.fillRect(plot, colors_.face);
    painter.setPen(colors_.bars);
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        DrawFocusFrame(painter, *this, plot.adjusted(1, 1, -1, -1), focusRing - 1);
    }
    const QRect inner = Bars();
    const auto n = static_cast<std::int64_t>(values_.size());
    if (n > 0 && inner.width() > 0 && inner.height() > 0) {
        const Scale scale = ScaleFor(inner, lowest_, highest_);
        const std::int64_t width = inner.width();
        std::vector<QRect> bars;
        if (n <= width) {
            bars.reserve(static_cast<std::size_t>(n));
            for (std::int64_t i = 0; i < n; ++i) {
                const int left = inner.left() + static_cast<int>(i * width / n);
                const int right = inner.left() + static_cast<int>((i + 1) * width / n);
                // A gap between bars that are wide enough to spare it.
                const int barWidth = right - left >= 4 ? right - left - 1 : right - left;
                const std::int32_t value = values_[static_cast<std::size_t>(i)];
                const auto [top, bottom] = scale.Span(value, value, 1);
                bars.emplace_back(left, top, barWidth, bottom - top);
            }
        } else {
            SummariseColumns();
            bars.reserve(columns_.size());
            for (std::size_t column = 0; column < columns_.size(); ++column) {
                const auto [top, bottom] =
                    scale.Span(columns_[column].first, columns_[column].second, 1);
                bars.emplace_back(inner.left() + static_cast<int>(column), top, 1, bottom - top);
            }
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors_.bars);
        painter.drawRects(bars.data(), static_cast<int>(bars.size()));
        painter.setBrush(colors_.marks[static_cast<std::size_t>(markKind_)]);
        for (const int position : marks_) {
            painter.drawRect(BarRect(position));
        }
    }
}
