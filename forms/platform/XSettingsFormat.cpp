#include "XSettings.h"

#include <QByteArray>

#include <cstdint>

// XSETTINGS' wire format, read without an X server: on every system, for the tests.

namespace {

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

QString FindXSetting(const QByteArray &settings, const QString &name)
{
    return SettingsReader(settings).Find(name.toUtf8());
}
