// The messages between the window and the runner of a function of one's own: every kind comes
// back as it was sent, also in pieces; anything outside the kinds, sizes and ranges is a breach;
// and seeded random bytes and damaged messages never pass as something else or crash the reader.
#include "ArrayStore.h"
#include "RunMessages.h"

#include <QTest>

#include <cstring>
#include <random>

namespace {

const RunCounts Counts{45, 90, 36, 18, 12000};

std::vector<RunMessage> Samples()
{
    RunFinished finished{Counts, {5, -3, 2147483647}, {}};
    finished.controls.push_back(
        {PlacedControl::Memo, 8, 16, 321, 289, "Ausgabe", {"a", "", "\u00FC"}});
    finished.controls.push_back({PlacedControl::Label, -5, 0, 10, 10, "", {"Text"}});
    finished.controls.push_back({PlacedControl::Grid,
                                 8,
                                 16,
                                 321,
                                 100,
                                 "Wachstum",
                                 {"18\t64", "n\tVergleiche", "10\t45", "20\t"}});
    finished.controls.push_back({PlacedControl::Chart,
                                 8,
                                 120,
                                 321,
                                 120,
                                 "Wachstum im Diagramm",
                                 {"Vergleiche wachsen etwa wie n^2,00", "n\tAnzahl", "10\t20",
                                  "Vergleiche\t45\t190", "Lesen\t0\t18446744073709551615"}});
    return {RunRequest{std::vector<std::int32_t>(MaxElementCount, -7)},
            RunReady{},
            RunProgress{Counts},
            RunOutput{RunOutput::Error, "Zeile\n"},
            finished,
            RunFault{Counts, "Division durch null", "a.cpp:3", {0x1234, 0}}};
}

std::vector<RunMessage> ReadAll(RunMessageReader &reader)
{
    std::vector<RunMessage> messages;
    while (auto message = reader.Next()) {
        messages.push_back(std::move(*message));
    }
    return messages;
}

// A message whose body has been changed at one byte.
std::string Damaged(std::string bytes, std::size_t at, char value)
{
    bytes[at] = value;
    return bytes;
}

// A finished run that placed the one control.
std::string FinishedWith(PlacedControl::Kind kind, std::vector<std::string> lines)
{
    RunFinished finished{Counts, {}, {}};
    finished.controls.push_back({kind, 8, 16, 321, 100, "", std::move(lines)});
    return EncodeRunMessage(finished);
}

template <class T> std::string Bytes(T value)
{
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

} // namespace

class TestRunMessages : public QObject
{
    Q_OBJECT

private slots:
    // Each kind as sent, whole and split at every tenth byte boundary.
    void sentAsReceived()
    {
        const std::vector<RunMessage> sent = Samples();
        std::string stream;
        for (const RunMessage &message : sent) {
            stream += EncodeRunMessage(message);
        }
        for (std::size_t piece : {stream.size(), std::size_t{1}, std::size_t{7}}) {
            RunMessageReader reader;
            std::vector<RunMessage> received;
            for (std::size_t at = 0; at < stream.size(); at += piece) {
                reader.Append(stream.data() + at, std::min(piece, stream.size() - at));
                for (RunMessage &message : ReadAll(reader)) {
                    received.push_back(std::move(message));
                }
            }
            QVERIFY(reader.Breach().empty());
            QVERIFY(received == sent);
        }
    }

    // The fault a signal handler writes without allocating reads as the same fault.
    void faultWithoutAllocating()
    {
        const std::uint64_t addresses[] = {1, 2, 3};
        char buffer[512];
        const std::size_t size =
            EncodeRunFault(buffer, sizeof buffer, Counts, "Stapel", "b.cpp:9", addresses, 3);
        QVERIFY(size > 0);
        QCOMPARE(std::string(buffer, size),
                 EncodeRunMessage(RunFault{Counts, "Stapel", "b.cpp:9", {1, 2, 3}}));
        QCOMPARE(EncodeRunFault(buffer, 16, Counts, "Stapel", "", addresses, 3), std::size_t{0});
    }

    void breach_data()
    {
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<std::string>("reason");
        const std::string output = EncodeRunMessage(RunOutput{RunOutput::Out, "ab"});
        const std::string finished = EncodeRunMessage(Samples()[4]);
        const std::size_t kindOfFirstControl = 8 + 40 + 4 + 3 * 4 + 4;
        QTest::newRow("unknown kind") << Damaged(output, 0, 9) << std::string("header");
        QTest::newRow("kind 0") << Damaged(output, 0, 0) << std::string("header");
        QTest::newRow("unknown stream") << Damaged(output, 8, 3) << std::string("stream");
        QTest::newRow("text longer than the message")
            << Damaged(output, 9, 100) << std::string("shorter");
        QTest::newRow("bytes after the contents")
            << Damaged(output, 4, 12) + "xxxx" << std::string("after");
        QTest::newRow("length beyond every limit")
            << Bytes(std::uint32_t{4}) + Bytes(std::uint32_t{0xFFFFFFFF}) << std::string("header");
        QTest::newRow("unknown control")
            << Damaged(finished, kindOfFirstControl, 9) << std::string("kind of control");
        QTest::newRow("coordinate out of range")
            << finished.substr(0, kindOfFirstControl + 1) + Bytes(std::int32_t{10001}) +
                   finished.substr(kindOfFirstControl + 5)
            << std::string("coordinate");
        QTest::newRow("more elements than the store holds")
            << Bytes(std::uint32_t{1}) + Bytes(std::uint32_t{4}) +
                   Bytes(std::uint32_t{MaxElementCount + 1})
            << std::string("elements");
        QTest::newRow("a label of two lines")
            << Bytes(std::uint32_t{5}) + Bytes(std::uint32_t{40 + 4 + 4 + 1 + 16 + 4 + 4 + 4 + 4}) +
                   std::string(40, '\0') + Bytes(std::uint32_t{0}) + Bytes(std::uint32_t{1}) +
                   std::string(1, '\2') + std::string(16, '\0') + Bytes(std::uint32_t{0}) +
                   Bytes(std::uint32_t{2}) + Bytes(std::uint32_t{0}) + Bytes(std::uint32_t{0})
            << std::string("lines");
        using enum PlacedControl::Kind;
        QTest::newRow("a grid without its column names")
            << FinishedWith(Grid, {"18\t64"}) << std::string("column names");
        QTest::newRow("a grid row of another width")
            << FinishedWith(Grid, {"18\t64", "n\tVergleiche", "10\t45", "20"})
            << std::string("width");
        QTest::newRow("a grid of 33 columns")
            << FinishedWith(Grid, {"18\t64", std::string(32, '\t')}) << std::string("columns");
        for (const char *sizes : {"18", "18\t64\t1", "18\t10001", "-1\t64", "\t64"}) {
            QTest::addRow("a grid of the sizes '%s'", sizes)
                << FinishedWith(Grid, {sizes, "n"}) << std::string("sizes");
        }
        const auto chart = [](std::string xs, std::string series) {
            return FinishedWith(Chart, {"", "n\tAnzahl", std::move(xs), std::move(series)});
        };
        QTest::newRow("a chart without axes")
            << FinishedWith(Chart, {"", "n"}) << std::string("axes");
        QTest::newRow("a chart series longer than its x values")
            << chart("10\t20", "Lesen\t1\t2\t3") << std::string("length");
        for (const char *value :
             {"", "-1", "4x", "1.5", " 7", "18446744073709551616", "000000000000000000001"}) {
            QTest::addRow("the chart value '%s'", value)
                << chart("10", std::string("Lesen\t") + value) << std::string("whole number");
            QTest::addRow("the x value '%s'", value)
                << chart(value, "Lesen\t1") << std::string("whole number");
        }
        std::string xs = "1";
        for (std::size_t x = 1; x <= MaxPlacedChartPoints; ++x) {
            xs += "\t1";
        }
        QTest::newRow("a chart of 101 points") << chart(xs, "x") << std::string("points");
    }

    // A breach ends the reading: nothing after it is taken, the good message before it is.
    void breach()
    {
        QFETCH(std::string, bytes);
        QFETCH(std::string, reason);
        const std::string good = EncodeRunMessage(RunReady{});
        const std::string after = EncodeRunMessage(RunProgress{Counts});
        RunMessageReader reader;
        const std::string stream = good + bytes + after;
        reader.Append(stream.data(), stream.size());
        const std::vector<RunMessage> read = ReadAll(reader);
        QCOMPARE(read.size(), std::size_t{1});
        QVERIFY(std::holds_alternative<RunReady>(read.front()));
        QVERIFY2(reader.Breach().find(reason) != std::string::npos, reader.Breach().c_str());
        reader.Append(after.data(), after.size());
        QVERIFY(!reader.Next().has_value());
    }

    // Seeded random damage to good messages, and random bytes: the reader answers each with
    // messages that encode back to the bytes they came from, or a breach, and never more.
    void seededDamage()
    {
        std::mt19937 random(20261219);
        const std::vector<RunMessage> samples = Samples();
        for (int round = 0; round < 20000; ++round) {
            std::string bytes = EncodeRunMessage(samples[random() % samples.size()]);
            if (round % 4 == 0) {
                bytes.resize(random() % 64);
                for (char &byte : bytes) {
                    byte = static_cast<char>(random());
                }
            } else {
                for (unsigned damage = 0; damage <= random() % 3; ++damage) {
                    bytes[random() % bytes.size()] = static_cast<char>(random());
                }
            }
            RunMessageReader reader;
            reader.Append(bytes.data(), bytes.size());
            std::string reencoded;
            for (const RunMessage &message : ReadAll(reader)) {
                reencoded += EncodeRunMessage(message);
            }
            QVERIFY(bytes.starts_with(reencoded));
        }
    }
};

QTEST_APPLESS_MAIN(TestRunMessages)
#include "tst_run_messages.moc"
