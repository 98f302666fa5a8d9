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

// Reads the settings' wire format, each field checked against what is left of the data.
class SettingsReader
{
public:
    explicit SettingsReader(const QByteArray &data) : data_(data) {}

    QString Find(const QByteArray &wanted)
    {
        if (data_.size() < 12) {
            return {};
        }
        bigEndian_ = data_.at(0) == 1;
        at_ = 8;
        const uint32_t count = Card32();
        for (uint32_t setting = 0; setting < count && ok_; ++setting) {
            const uint32_t type = Number(1);
            Bytes(1);
            const QByteArray name = Padded(Card16());
            Card32(); // when it last changed
            switch (type) {
            case 0: // an integer
                Card32();
                break;
            case 1: { // a string
                const QByteArray value = Padded(Card32());
                if (ok_ && name == wanted) {
                    return QString::fromUtf8(value);
                }
                break;
            }
            case 2: // a colour
                Bytes(8);
                break;
            default:
                return {};
            }
        }
        return {};
    }

private:
    QByteArray Bytes(qsizetype count)
    {
        if (!ok_ || count < 0 || count > data_.size() - at_) {
            ok_ = false;
            return {};
        }
        const QByteArray bytes = data_.mid(at_, count);
        at_ += count;
        return bytes;
    }
    uint32_t Number(int size)
    {
        const QByteArray bytes = Bytes(size);
        uint32_t value = 0;
        for (int i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<uint8_t>(bytes.at(bigEndian_ ? i : bytes.size() - 1 - i));
            value = (value << 8) | byte;
        }
        return value;
    }
    uint32_t Card16() { return Number(2); }
    uint32_t Card32() { return Number(4); }
    // A string of the length given, padded to a multiple of four bytes.
    QByteArray Padded(uint32_t length)
    {
        if (length > static_cast<uint32_t>(data_.size())) {
            ok_ = false;
            return {};
        }
        const QByteArray text = Bytes(length);
        Bytes((4 - length % 4) % 4);
        return text;
    }

    const QByteArray &data_;
    qsizetype at_ = 0;
    bool bigEndian_ = false;
    bool ok_ = true;
};

} // namespace

QString XSettingsString(const QString &name)
{
    xcb_connection_t *connection = QtXcbConnection();
    if (connection == nullptr) {
        return {};
    }
    return FindXSetting(PublishedSettings(connection), name);
}

QString FindXSetting(const QByteArray &settings, const QString &name)
{
    return SettingsReader(settings).Find(name.toUtf8());
}
