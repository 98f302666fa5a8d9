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
    return OwnsXClipboard();
}
