#include "PlacedControls.h"

#include "TEdit.h"
#include "TLabel.h"
#include "TMemo.h"
#include "TStaticText.h"
#include "TWinControl.h"

#include <typeinfo>

namespace {

PlacedControl Described(const TControl &control, PlacedControl::Kind kind,
                        std::vector<std::string> lines)
{
    const QRect bounds = control.DesignBounds();
    return {kind,
            bounds.left(),
            bounds.top(),
            bounds.width(),
            bounds.height(),
            control.Widget().accessibleName().toStdString(),
            std::move(lines)};
}

} // namespace

std::vector<PlacedControl> DescribePlacedControls(const TWinControl &page,
                                                  std::vector<std::string> &notCarried)
{
    std::vector<PlacedControl> described;
    for (TControl *control : page.Controls()) {
        if (described.size() == MaxPlacedControls) {
            notCarried.push_back("mehr als " + std::to_string(MaxPlacedControls) +
                                 " Steuerelemente");
            break;
        }
        if (auto *memo = dynamic_cast<TMemo *>(control)) {
            std::vector<std::string> lines;
            for (int line = 0; line < memo->Lines().Count() && line < int{MaxPlacedLines}; ++line) {
                lines.push_back(memo->Lines().Strings(line).substr(0, MaxRunTextBytes));
            }
            described.push_back(Described(*memo, PlacedControl::Memo, std::move(lines)));
        } else if (auto *label = dynamic_cast<TLabel *>(control)) {
            described.push_back(Described(*label, PlacedControl::Label, {label->Caption()}));
        } else if (auto *edit = dynamic_cast<TEdit *>(control)) {
            described.push_back(Described(*edit, PlacedControl::Edit, {edit->Text()}));
        } else if (auto *text = dynamic_cast<TStaticText *>(control)) {
            described.push_back(
                Described(*text, PlacedControl::StaticText, {text->text().toStdString()}));
        } else {
            notCarried.push_back(typeid(*control).name());
        }
    }
    return described;
}

void PlaceControls(const std::vector<PlacedControl> &controls, TWinControl &page)
{
    for (const PlacedControl &placed : controls) {
        TControl *control = nullptr;
        const std::string line = placed.lines.empty() ? std::string() : placed.lines.front();
        switch (placed.kind) {
        case PlacedControl::Memo: {
            auto *memo = new TMemo(&page);
            for (const std::string &text : placed.lines) {
                memo->Lines().Add(text);
            }
            control = memo;
            break;
        }
        case PlacedControl::Label: {
            auto *label = new TLabel(&page);
            label->SetCaption(line);
            control = label;
            break;
        }
        case PlacedControl::Edit: {
            auto *edit = new TEdit(&page);
            edit->SetText(line);
            control = edit;
            break;
        }
        case PlacedControl::StaticText: {
            auto *text = new TStaticText(&page);
            text->SetCaption(line);
            control = text;
            break;
        }
        case PlacedControl::Bars:
            continue; // made with the run's record, which is not known here
        }
        control->SetBounds(placed.left, placed.top, placed.width, placed.height);
        if (!placed.accessibleName.empty()) {
            control->SetAccessibleName(placed.accessibleName);
        }
        control->Widget().show();
    }
}
