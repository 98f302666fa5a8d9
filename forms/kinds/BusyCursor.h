#pragma once

// While it lives, the pointer over the program's windows is the busy cursor: for work that
// keeps the event loop waiting long enough for the user to notice.
class TBusyCursor
{
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};
