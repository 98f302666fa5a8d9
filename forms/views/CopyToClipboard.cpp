#include "CopyToClipboard.h"

#include "../platform/XClipboard.h"
#include "CopiedData.h"

#include <QClipboard>
#include <QGuiApplication>

bool CopyToClipboard(const std::string &text)
{
    if (text.empty()) {
        return false;
    }
    QGuiApplication::clipboard()->setMimeData(new CopiedData(text));
    // Where the X server refused Qt's time, once more with the server's own.
    if (!OwnsXClipboard() && CatchUpWithXServerTime()) {
        QGuiApplication::clipboard()->setMimeData(new CopiedData(text));
    }
    return OwnsXClipboard();
}
