#pragma once

#include <functional>

// The common base of everything that can send an event, so handlers share one signature.
class TObject
{
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject *Sender)>;
