#include "XSettings.h"

#include "XConnection.h"

#include <QByteArray>

#include <cstring>

namespace {

// The manager's settings as it publishes them: the property _XSETTINGS_SETTINGS on the window
// that owns the selection _XSETTINGS_S0 (of the first screen).
QByteArray PublishedSettings(xcb_connection_t *connection)
{
    const xcb_atom_t selection = InternAtom(connection, "_XSETTINGS_S0");
    const xcb_atom_t property = InternAtom(connection, "_XSETTINGS_SETTINGS");
    if (selection == XCB_NONE || property == XCB_NONE) {
        return {};
    }
    const auto owner = Owned(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr));
    if (!owner || owner->owner == XCB_NONE) {
        return {};
    }
    // Far more than any manager publishes; a longer list is cut and read as far as it goes.
    constexpr uint32_t longest = 1 << 16;
    const auto reply = Owned(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, false, owner->owner, property, property, 0, longest / 4),
        nullptr));
    if (!reply || reply->format != 8) {
        return {};
    }
    return {static_cast<const char *>(xcb_get_property_value(reply.get())),
            xcb_get_property_value_length(reply.get())};
}

} // namespace

QString XSettingsString(const QString &name)
{
    xcb_connection_t *connection = QtXcbConnection();
    if (connection == nullptr) {
        return {};
    }
    return FindXSetting(PublishedSettings(connection), name);
}
