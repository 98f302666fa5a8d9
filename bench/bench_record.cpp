// The cost of recording a function's accesses, and of walking a record back.
//
// (a) The quicksort example on 10000 random elements with a record (made, filled and freed in
//     the round) beside the same run without one, and the ratio; target: at most 3.
// (b) The exchange sort example on 2000 elements, whose 7 million steps run far past the cut,
//     recorded beside not recorded: what every long run pays, since the runner records each.
// (c) Going back from the end of a 1,000,000-step record to its start, beside one pass that
//     reads every step; target: at most 0.1 s.
// (d) The memory of a record cut at its bound: the steps' capacity and the resident growth.
//
// Usage: bench_record [--rounds=N]
#include "BenchSupport.h"

#include "AccessRecord.h"
#include "CountedArray.h"
#include "schnellsortieren/Schnellsortieren.h"
#include "sortieren/Sortieren.h"

#include <cstring>
#include <random>

namespace {

using Sort = void (*)(CountedArray &);

ArrayStore RandomStore(int count)
{
    std::mt19937 random(20261219);
    ArrayStore store;
    store.SetElementCount(count);
    for (int position = 1; position <= count; ++position) {
        store.At(position) = static_cast<std::int32_t>(random() % 20001) - 10000;
    }
    return store;
}

// One run of the sort on a copy of the array, with a record or without; its time in ns.
double Run(const ArrayStore &unsorted, Sort sort, bool recorded, std::size_t *steps = nullptr)
{
    ArrayStore store = unsorted;
    const auto start = bench::Clock::now();
    {
        std::unique_ptr<AccessRecord> record;
        CountedArray array(store);
        if (recorded) {
            record = std::make_unique<AccessRecord>(std::vector<std::int32_t>(
                store.Elements.begin(), store.Elements.begin() + store.ElementCount));
            array.Record(record.get());
        }
        sort(array);
        if (steps != nullptr && record != nullptr) {
            *steps = record->Steps().size();
        }
    }
    const double time = bench::NanosecondsSince(start);
    bench::KeepStores(&store);
    return time;
}

void CompareRecorded(const char *name, int elements, Sort sort, int rounds, double target)
{
    const ArrayStore unsorted = RandomStore(elements);
    std::vector<double> plain;
    std::vector<double> recorded;
    std::size_t steps = 0;
    Run(unsorted, sort, true, &steps); // the allocator's first pages
    for (int round = 0; round < rounds; ++round) {
        plain.push_back(Run(unsorted, sort, false));
        recorded.push_back(Run(unsorted, sort, true));
    }
    const double ratio = bench::Median(recorded) / bench::Median(plain);
    const std::string prefix = name;
    bench::Figure((prefix + "_steps_kept").c_str(), static_cast<long>(steps), "steps");
    bench::Figure((prefix + "_not_recorded_ms").c_str(), bench::Median(plain) / 1e6, "ms");
    bench::Figure((prefix + "_recorded_ms").c_str(), bench::Median(recorded) / 1e6, "ms");
    bench::Figure((prefix + "_ratio").c_str(), ratio, "x");
    if (target > 0) {
        bench::Verdict((prefix + "_ratio_at_most_3").c_str(), ratio, target);
    }
}

// A record of exactly this many steps, from exchange sorting random elements.
std::shared_ptr<const AccessRecord> RecordOf(std::size_t steps)
{
    ArrayStore store = RandomStore(1000);
    AccessRecord whole(std::vector<std::int32_t>(store.Elements.begin(),
                                                 store.Elements.begin() + store.ElementCount));
    CountedArray array(store);
    array.Record(&whole);
    Austauschsortieren(array);
    auto record = std::make_shared<AccessRecord>(whole.Initial());
    for (std::size_t step = 0; step < steps && step < whole.Steps().size(); ++step) {
        record->Add(whole.Steps()[step]);
    }
    return record;
}

void StepBack(int rounds)
{
    constexpr std::size_t Steps = 1'000'000;
    const std::shared_ptr<const AccessRecord> record = RecordOf(Steps);
    std::vector<double> back;
    std::vector<double> pass;
    RecordReplay replay(record);
    for (int round = 0; round < rounds; ++round) {
        replay.GoTo(Steps);
        auto start = bench::Clock::now();
        replay.GoTo(0);
        back.push_back(bench::NanosecondsSince(start));
        bench::KeepStores(replay.Values().data());

        start = bench::Clock::now();
        std::int64_t sum = 0;
        for (const RecordedStep &step : record->Steps()) {
            sum += step.kind + step.first + step.firstValue;
        }
        pass.push_back(bench::NanosecondsSince(start));
        bench::KeepStores(&sum);
    }
    bench::Figure("back_steps", static_cast<long>(record->Steps().size()), "steps");
    bench::Figure("back_to_start_ms", bench::Median(back) / 1e6, "ms");
    bench::Figure("back_one_pass_ms", bench::Median(pass) / 1e6, "ms");
    bench::Figure("back_ratio", bench::Median(back) / bench::Median(pass), "x");
    bench::Verdict("back_to_start_within_100_ms", bench::Median(back) / 1e8, 1.0);
}

void MemoryAtTheCut()
{
    const long before = bench::ResidentKiB();
    AccessRecord record({1, 2});
    for (std::size_t step = 0; step <= AccessRecord::MaxSteps; ++step) {
        record.Add({RecordedStep::Read, 1, 0, 1, 0});
    }
    const long after = bench::ResidentKiB();
    bench::Figure("cut_steps_kept", static_cast<long>(record.Steps().size()), "steps");
    bench::Figure("cut_bytes_per_step", static_cast<long>(sizeof(RecordedStep)), "B");
    bench::Figure("cut_steps_bytes",
                  static_cast<double>(record.Steps().size() * sizeof(RecordedStep)) / 1048576.0,
                  "MiB");
    bench::Figure("cut_capacity_bytes",
                  static_cast<double>(record.Steps().capacity() * sizeof(RecordedStep)) / 1048576.0,
                  "MiB");
    bench::Figure("cut_resident_growth_kib", after - before, "KiB");
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 21;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else {
            std::fprintf(stderr, "usage: bench_record [--rounds=N]\n");
            return 2;
        }
    }
    bench::PrintMachine();
    MemoryAtTheCut();
    CompareRecorded("quicksort_10000", MaxElementCount, Quicksort, rounds, 3.0);
    CompareRecorded("exchange_sort_2000", 2000, Austauschsortieren, std::max(1, rounds / 4), 0);
    StepBack(rounds);
    return 0;
}
