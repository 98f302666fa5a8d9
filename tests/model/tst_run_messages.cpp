// The messages between the window and the runner of a function of one's own: every kind comes
// back as it was sent, also in pieces; anything outside the kinds, sizes and ranges is a breach,
// for a run's record also its steps out of order or outside its array; a record travels whole,
// cut or not; and seeded random bytes and damaged messages never pass as something else or
// crash the reader.
#include "ArrayStore.h"
#include "RunMessages.h"

#include <QTest>

#include <cstring>
#include <random>

namespace {

using Step = RecordedStep;

const RunCounts Counts{45, 90, 36, 18, 12000};
const RunRecordStart RecordStart{{5, 9, 1}};
// One step of each kind, a comparison with and without the positions of its values.
const RunRecordSteps RecordSteps{{{Step::Read, 2, 0, 9, 0},
                                  {Step::Write, 1, 0, 5, 7},
                                  {Step::Swap, 1, 3, 0, 0},
                                  {Step::Less, 2, 0, 9, 4},
                                  {Step::Equal, 0, 3, 1, 1}}};

// The messages of the kinds there are, a record's in their order at the end.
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
                                 {"18\t44\t64", "n\tVergleiche", "10\t45", "20\t"}});
    finished.controls.push_back({PlacedControl::Chart,
                                 8,
                                 120,
                                 321,
                                 120,
                                 "Wachstum im Diagramm",
                                 {"Vergleiche wachsen etwa wie n^2,00", "n\tAnzahl", "10\t20",
                                  "Vergleiche\t45\t190", "Lesen\t0\t18446744073709551615"}});
    finished.controls.push_back({PlacedControl::Bars, 8, 16, 321, 289, "Balken", {}});
    return {RunRequest{std::vector<std::int32_t>(MaxElementCount, -7)},
            RunReady{},
            RunProgress{Counts},
            RunOutput{RunOutput::Error, "Zeile\n"},
            finished,
            RunFault{Counts, "Division durch null", "a.cpp:3", {0x1234, 0}},
            RecordStart,
            RecordSteps,
            RunRecordEnd{}};
}

std::string Encoded(const std::vector<RunMessage> &messages)
{
    std::string bytes;
    for (const RunMessage &message : messages) {
        bytes += EncodeRunMessage(message);
    }
    return bytes;
}

// A record's messages, as a runner would send them.
std::string Encoded(const AccessRecord &record)
{
    std::string bytes;
    SendRecordMessages(record,
                       [&bytes](const RunMessage &message) { bytes += EncodeRunMessage(message); });
    return bytes;
}

// A record of this many reads of position 1, of an array of two elements.
AccessRecord Reads(std::size_t count)
{
    AccessRecord record({7, 8});
    for (std::size_t read = 0; read < count; ++read) {
        record.Add({Step::Read, 1, 0, 7, 0});
    }
    return record;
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
        const std::string stream = Encoded(sent);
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
        QTest::addColumn<int>("before"); // messages of the row read before its breach
        const std::string output = EncodeRunMessage(RunOutput{RunOutput::Out, "ab"});
        const std::string finished = EncodeRunMessage(Samples()[4]);
        const std::size_t kindOfFirstControl = 8 + 40 + 4 + 3 * 4 + 4;
        QTest::newRow("unknown kind") << Damaged(output, 0, 10) << std::string("header") << 0;
        QTest::newRow("kind 0") << Damaged(output, 0, 0) << std::string("header") << 0;
        QTest::newRow("unknown stream") << Damaged(output, 8, 3) << std::string("stream") << 0;
        QTest::newRow("text longer than the message")
            << Damaged(output, 9, 100) << std::string("shorter") << 0;
        QTest::newRow("bytes after the contents")
            << Damaged(output, 4, 12) + "xxxx" << std::string("after") << 0;
        QTest::newRow("length beyond every limit")
            << Bytes(std::uint32_t{4}) + Bytes(std::uint32_t{0xFFFFFFFF}) << std::string("header")
            << 0;
        QTest::newRow("unknown control")
            << Damaged(finished, kindOfFirstControl, 9) << std::string("kind of control") << 0;
        QTest::newRow("coordinate out of range")
            << finished.substr(0, kindOfFirstControl + 1) + Bytes(std::int32_t{10001}) +
                   finished.substr(kindOfFirstControl + 5)
            << std::string("coordinate") << 0;
        QTest::newRow("more elements than the store holds")
            << Bytes(std::uint32_t{1}) + Bytes(std::uint32_t{4}) +
                   Bytes(std::uint32_t{MaxElementCount + 1})
            << std::string("elements") << 0;
        QTest::newRow("a label of two lines")
            << Bytes(std::uint32_t{5}) + Bytes(std::uint32_t{40 + 4 + 4 + 1 + 16 + 4 + 4 + 4 + 4}) +
                   std::string(40, '\0') + Bytes(std::uint32_t{0}) + Bytes(std::uint32_t{1}) +
                   std::string(1, '\2') + std::string(16, '\0') + Bytes(std::uint32_t{0}) +
                   Bytes(std::uint32_t{2}) + Bytes(std::uint32_t{0}) + Bytes(std::uint32_t{0})
            << std::string("lines") << 0;
        QTest::newRow("bars with a line")
            << EncodeRunMessage(
                   RunFinished{Counts, {}, {{PlacedControl::Bars, 0, 0, 9, 9, "", {"x"}}}})
            << std::string("lines") << 0;

        const std::string start = EncodeRunMessage(RecordStart);
        const auto steps = [](Step step) { return EncodeRunMessage(RunRecordSteps{{step}}); };
        QTest::newRow("steps outside a record")
            << steps({Step::Read, 1, 0, 5, 0}) << std::string("outside a record") << 0;
        QTest::newRow("a step of no known kind")
            << start + steps({static_cast<Step::Kind>(6), 1, 0, 5, 0})
            << std::string("no known kind") << 1;
        const std::string outside = "outside the array";
        QTest::newRow("a read beyond the array")
            << start + steps({Step::Read, 4, 0, 5, 0}) << outside << 1;
        QTest::newRow("a write at position 0")
            << start + steps({Step::Write, 0, 0, 5, 6}) << outside << 1;
        QTest::newRow("a swap with position 0")
            << start + steps({Step::Swap, 1, 0, 0, 0}) << outside << 1;
        QTest::newRow("a comparison beyond the array")
            << start + steps({Step::Less, 0, 4, 5, 6}) << outside << 1;
        QTest::newRow("a read with a second position")
            << start + steps({Step::Read, 1, 2, 5, 0}) << outside << 1;
        QTest::newRow("a chunk of more than 65536 steps")
            << start + Bytes(std::uint32_t{8}) + Bytes(std::uint32_t{4 + 65537 * 13}) +
                   Bytes(std::uint32_t{65537}) + std::string(65537 * 13, '\1')
            << std::string("too many steps") << 1;
        const std::string full = Encoded(Reads(AccessRecord::MaxSteps));
        const std::size_t endBytes = EncodeRunMessage(RunRecordEnd{}).size();
        const int fullChunks =
            (AccessRecord::MaxSteps + MaxRecordChunkSteps - 1) / MaxRecordChunkSteps;
        QTest::newRow("more steps than a record keeps")
            << full.substr(0, full.size() - endBytes) + steps({Step::Read, 1, 0, 7, 0})
            << std::string("steps in a record") << 1 + fullChunks;
        QTest::newRow("a record inside a record")
            << start + start << std::string("inside a record") << 1;
        QTest::newRow("the end of no record")
            << EncodeRunMessage(RunRecordEnd{}) << std::string("no record") << 0;
        QTest::newRow("steps past the cut of a record that was not full")
            << start + EncodeRunMessage(RunRecordEnd{{1, 0, 0, 0}}) << std::string("not full") << 1;
        QTest::newRow("a result inside a record")
            << start + EncodeRunMessage(RunFinished{Counts, {}, {}}) << std::string("result inside")
            << 1;

        using enum PlacedControl::Kind;
        QTest::newRow("a grid without its column names")
            << FinishedWith(Grid, {"18\t64"}) << std::string("column names") << 0;
        QTest::newRow("a grid row of another width")
            << FinishedWith(Grid, {"18\t44\t64", "n\tVergleiche", "10\t45", "20"})
            << std::string("width") << 0;
        QTest::newRow("a grid of 33 columns")
            << FinishedWith(Grid, {"18", std::string(32, '\t')}) << std::string("columns") << 0;
        for (const char *sizes : {"18", "18\t64\t1", "18\t10001", "-1\t64", "\t64", "18\t6 4"}) {
            QTest::addRow("a grid of the sizes '%s'", sizes)
                << FinishedWith(Grid, {sizes, "n"}) << std::string("sizes") << 0;
        }
        const auto chart = [](std::string xs, std::string series) {
            return FinishedWith(Chart, {"", "n\tAnzahl", std::move(xs), std::move(series)});
        };
        QTest::newRow("a chart without axes")
            << FinishedWith(Chart, {"", "n"}) << std::string("axes") << 0;
        QTest::newRow("a chart series longer than its x values")
            << chart("10\t20", "Lesen\t1\t2\t3") << std::string("length") << 0;
        for (const char *value :
             {"", "-1", "4x", "1.5", " 7", "18446744073709551616", "000000000000000000001"}) {
            QTest::addRow("the chart value '%s'", value)
                << chart("10", std::string("Lesen\t") + value) << std::string("whole number") << 0;
            QTest::addRow("the x value '%s'", value)
                << chart(value, "Lesen\t1") << std::string("whole number") << 0;
        }
        std::string xs = "1";
        for (std::size_t x = 1; x <= MaxPlacedChartPoints; ++x) {
            xs += "\t1";
        }
        QTest::newRow("a chart of 101 points") << chart(xs, "x") << std::string("points") << 0;
    }

    // A breach ends the reading: nothing after it is taken, the good message before it is.
    void breach()
    {
        QFETCH(std::string, bytes);
        QFETCH(std::string, reason);
        QFETCH(int, before);
        const std::string good = EncodeRunMessage(RunReady{});
        const std::string after = EncodeRunMessage(RunProgress{Counts});
        RunMessageReader reader;
        const std::string stream = good + bytes + after;
        reader.Append(stream.data(), stream.size());
        const std::vector<RunMessage> read = ReadAll(reader);
        QCOMPARE(read.size(), std::size_t(1 + before));
        QVERIFY(std::holds_alternative<RunReady>(read.front()));
        QVERIFY2(reader.Breach().find(reason) != std::string::npos, reader.Breach().c_str());
        reader.Append(after.data(), after.size());
        QVERIFY(!reader.Next().has_value());
    }

    // A record comes back whole through its messages, in chunks of at most 65536 steps, cut
    // or not; the collector takes only a record of the run's array size, and only one.
    void recordTravels_data()
    {
        QTest::addColumn<std::size_t>("steps");
        QTest::addColumn<bool>("cut");
        QTest::newRow("no steps") << std::size_t{0} << false;
        QTest::newRow("one step past a chunk") << MaxRecordChunkSteps + 1 << false;
        QTest::newRow("cut") << AccessRecord::MaxSteps << true;
    }
    void recordTravels()
    {
        QFETCH(std::size_t, steps);
        QFETCH(bool, cut);
        AccessRecord sent = Reads(steps);
        if (cut) {
            sent.Add({Step::Swap, 1, 2, 0, 0});
        }
        RunMessageReader reader;
        const std::string bytes = Encoded(sent);
        reader.Append(bytes.data(), bytes.size());
        std::vector<RunMessage> messages = ReadAll(reader);
        QVERIFY(reader.Breach().empty());
        QCOMPARE(messages.size(), 2 + (steps + MaxRecordChunkSteps - 1) / MaxRecordChunkSteps);

        RecordCollector collector(2);
        for (RunMessage &message : messages) {
            QVERIFY(RecordCollector::IsRecordMessage(message));
            QVERIFY(collector.Take(message));
        }
        const std::shared_ptr<const AccessRecord> received = collector.Record();
        QVERIFY(received != nullptr);
        QVERIFY(received->Initial() == sent.Initial());
        QVERIFY(received->Steps() == sent.Steps());
        QCOMPARE(received->Cut(), cut);
        QVERIFY(received->Dropped() == sent.Dropped());

        RunMessage again = RunRecordStart{{7, 8}};
        QVERIFY(!collector.Take(again));
        RecordCollector otherSize(3);
        QVERIFY(!otherSize.Take(again));
        QVERIFY(!RecordCollector::IsRecordMessage(RunReady{}));
        RecordCollector unfinished(2);
        QVERIFY(unfinished.Take(again));
        QVERIFY(unfinished.Record() == nullptr);
    }

    // Seeded random damage to good messages and to a whole record, and random bytes: the reader
    // answers each with messages that encode back to the bytes they came from, or a breach, and
    // never more; the steps it passes lie within their record's array.
    void seededDamage()
    {
        std::mt19937 random(20261219);
        std::vector<std::string> samples;
        std::vector<RunMessage> record;
        for (const RunMessage &message : Samples()) {
            if (RecordCollector::IsRecordMessage(message)) {
                record.push_back(message);
            } else {
                samples.push_back(EncodeRunMessage(message));
            }
        }
        samples.push_back(Encoded(record));
        for (int round = 0; round < 20000; ++round) {
            std::string bytes = samples[random() % samples.size()];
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
            std::size_t elements = 0;
            for (const RunMessage &message : ReadAll(reader)) {
                reencoded += EncodeRunMessage(message);
                if (const auto *start = std::get_if<RunRecordStart>(&message)) {
                    elements = start->initial.size();
                }
                if (const auto *chunk = std::get_if<RunRecordSteps>(&message)) {
                    for (const Step &step : chunk->steps) {
                        QVERIFY(step.kind >= Step::Read && step.kind <= Step::Equal);
                        QVERIFY(step.first <= elements && step.second <= elements);
                    }
                }
            }
            QVERIFY(bytes.starts_with(reencoded));
        }
    }
};

QTEST_APPLESS_MAIN(TestRunMessages)
#include "tst_run_messages.moc"
