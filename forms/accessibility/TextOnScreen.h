#pragma once

class QAccessibleInterface;

// A range of a text control's characters, from start up to end.
struct TextSpan
{
    int start;
    int end;
};

// The range start..end of a memo's or an edit box's text (end -1 for the end of the text) cut
// down to the characters on screen: the lines the box shows, from its top left corner to its
// bottom right one. A range's place is measured one character at a time (BusPlaces.h), so a
// range the length of a long text would cost as much as laying out all of it; cut down, it
// costs what the part on screen costs. Empty (start == end) where nothing of the range is on
// screen; the range as it is for any other object.
TextSpan RangeOnScreen(QAccessibleInterface &object, int start, int end);
