"""Orca's flat review of the window: the time from the key that enters it until Orca speaks its
first line, with 10000 rows filled, beside the same with 10 rows filled, alternating, each with
a fresh program and a fresh Orca in one session, as the Orca tests run. Prints the median and
the minimum of each and the ratio of the medians, one "name value unit" or "key=value" line
each, as the other benchmarks do. Target: 10000 rows at most 1.5x 10 rows (the review shows
what is on screen, not the rows). FELD_BENCH_ROUNDS sets the rounds (5).

Usage: bench_flat_review.py <program> [<artifacts folder>]
"""

import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import test_e2e  # noqa: E402
import test_orca  # noqa: E402

TARGET = 1.5


class FlatReviewBench(test_orca.OrcaSuite):
    def bench_flat_review(self):
        rounds = max(1, int(os.environ.get("FELD_BENCH_ROUNDS", "5")))
        times = {10: [], 10000: []}
        for round_number in range(rounds):
            # Alternate which count goes first.
            for count in (10, 10000) if round_number % 2 == 0 else (10000, 10):
                run, w = self.fresh()
                self.say(run, "Home" if count == 10 else "End", lambda s, c=count: str(c) in s)
                run.key("Return")
                self.wait_for_fill(run, w, "Zufallszahlen", count)
                times[count].append(self.flat_review_seconds(run))
        many, few = statistics.median(times[10000]), statistics.median(times[10])
        print(f"rounds={rounds}")
        for count in (10000, 10):
            print(f"flat_review_{count}_rows_ms {statistics.median(times[count]) * 1000:.1f} ms")
            print(f"flat_review_{count}_rows_min_ms {min(times[count]) * 1000:.1f} ms")
        print(f"flat_review_ratio {many / few:.3f} x")
        print(f"flat_review_target_{TARGET}x={'met' if many / few <= TARGET else 'missed'}")
        sys.stdout.flush()


if __name__ == "__main__":
    sys.exit(test_e2e.main(sys.argv, FlatReviewBench, ["bench_flat_review"],
                           "bench-flat-review-logs", []))
