// SPDX-License-Identifier: GPL-2.0-or-later
// The history of byte changes on its own: steps recorded, taken back, done
// again, joined, and dropped beyond the memory bound, on a small state of
// two regions.
#include "engine/change_history.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using history::ChangeHistory;
using history::Region;
using history::Step;

using Bytes = std::vector<std::uint8_t>;

// Two regions of eight bytes, 10..17 and 20..27 to start with.
struct SmallState {
  std::array<std::uint8_t, 8> a{10, 11, 12, 13, 14, 15, 16, 17};
  std::array<std::uint8_t, 8> b{20, 21, 22, 23, 24, 25, 26, 27};
  std::array<Region, 2> Regions() { return {Region(a), Region(b)}; }
  friend bool operator==(const SmallState&, const SmallState&) = default;
};

// Bytes written at offset of region 0 or 1.
struct Write {
  std::size_t region;
  std::size_t offset;
  Bytes bytes;
};

// The differences a change made, as one step.
Step Change(SmallState& state, const std::vector<Write>& writes) {
  const SmallState before = state;
  for (const Write& w : writes) {
    auto& region = w.region == 0 ? state.a : state.b;
    std::copy(w.bytes.begin(), w.bytes.end(), region.begin() + static_cast<long>(w.offset));
  }
  Step step;
  step.AddDifferences(0, before.a, state.a);
  step.AddDifferences(1, before.b, state.b);
  return step;
}

struct Op {
  enum Kind { kEdit, kAmend, kUndo, kRedo } kind;
  std::vector<Write> writes = {};
};
Op Edit(std::vector<Write> w) {
  return {Op::kEdit, std::move(w)};
}
Op Amend(std::vector<Write> w) {
  return {Op::kAmend, std::move(w)};
}
const Op kUndo{Op::kUndo};
const Op kRedo{Op::kRedo};

struct HistoryCase {
  std::string name;
  std::vector<Op> ops;
  std::array<std::uint8_t, 8> a, b;  // the state after the ops
  std::size_t undos, redos;          // the counts after them
};

void PrintTo(const HistoryCase& c, std::ostream* os) {
  *os << c.name;
}

class HistoryCases : public testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryCases, LeaveTheStateAndTheCountsTheyShould) {
  const HistoryCase& c = GetParam();
  SmallState state;
  ChangeHistory h;
  for (const Op& op : c.ops) {
    switch (op.kind) {
      case Op::kEdit:
        h.Record(Change(state, op.writes));
        break;
      case Op::kAmend:
        h.AmendLast(Change(state, op.writes), state.Regions());
        break;
      case Op::kUndo:
        h.Undo(state.Regions());
        break;
      case Op::kRedo:
        h.Redo(state.Regions());
        break;
    }
  }
  EXPECT_EQ(state.a, c.a);
  EXPECT_EQ(state.b, c.b);
  EXPECT_EQ(h.UndoCount(), c.undos);
  EXPECT_EQ(h.RedoCount(), c.redos);
}

constexpr std::array<std::uint8_t, 8> kA{10, 11, 12, 13, 14, 15, 16, 17};
constexpr std::array<std::uint8_t, 8> kB{20, 21, 22, 23, 24, 25, 26, 27};

INSTANTIATE_TEST_SUITE_P(
    Steps, HistoryCases,
    testing::Values(
        HistoryCase{
            "AnEditIsOneStep", {Edit({{0, 2, {7, 8}}})}, {10, 11, 7, 8, 14, 15, 16, 17}, kB, 1, 0},
        HistoryCase{"UndoPutsBackWhatItReplaced", {Edit({{0, 2, {7, 8}}}), kUndo}, kA, kB, 0, 1},
        HistoryCase{"RedoDoesItAgain",
                    {Edit({{0, 2, {7, 8}}}), kUndo, kRedo},
                    {10, 11, 7, 8, 14, 15, 16, 17},
                    kB,
                    1,
                    0},
        HistoryCase{"UndoWithNothingDoneChangesNothing", {kUndo}, kA, kB, 0, 0},
        HistoryCase{"RedoWithNothingUndoneChangesNothing",
                    {Edit({{1, 7, {1}}}), kRedo},
                    kA,
                    {20, 21, 22, 23, 24, 25, 26, 1},
                    1,
                    0},
        HistoryCase{"AnEditThatChangesNoByteIsNoStep", {Edit({{0, 0, {10, 11}}})}, kA, kB, 0, 0},
        HistoryCase{"OneStepAcrossBothRegionsGoesBackWhole",
                    {Edit({{0, 7, {1}}, {1, 0, {2, 3}}}), kUndo},
                    kA,
                    kB,
                    0,
                    1},
        HistoryCase{"OverlappingStepsGoBackInTurn",
                    {Edit({{0, 1, {1, 1, 1}}}), Edit({{0, 2, {2, 2, 2}}}), kUndo},
                    {10, 1, 1, 1, 14, 15, 16, 17},
                    kB,
                    1,
                    1},
        HistoryCase{"AllUndoneIsTheStart",
                    {Edit({{0, 1, {1, 1, 1}}}), Edit({{0, 2, {2, 2, 2}}}), kUndo, kUndo},
                    kA,
                    kB,
                    0,
                    2},
        HistoryCase{"ANewChangeAfterUndoEndsTheRedoChain",
                    {Edit({{0, 0, {1}}}), Edit({{0, 1, {2}}}), kUndo, Edit({{1, 0, {3}}}), kRedo},
                    {1, 11, 12, 13, 14, 15, 16, 17},
                    {3, 21, 22, 23, 24, 25, 26, 27},
                    2,
                    0},
        HistoryCase{"AmendJoinsTheLastStep",
                    {Edit({{0, 0, {1}}}), Amend({{1, 0, {2}}, {0, 0, {5}}}), kUndo},
                    kA,
                    kB,
                    0,
                    1},
        HistoryCase{"AnAmendThatTakesTheStepBackLeavesNoStep",
                    {Edit({{0, 0, {1}}}), Amend({{0, 0, {10}}})},
                    kA,
                    kB,
                    0,
                    0},
        HistoryCase{"AnAmendWithNothingDoneIsAStep", {Amend({{0, 3, {9}}}), kUndo}, kA, kB, 0, 1},
        HistoryCase{"AnAmendKeepsTheRedoChain",
                    {Edit({{0, 0, {1}}}), Edit({{0, 1, {2}}}), kUndo, Amend({{1, 0, {3}}}), kRedo},
                    {1, 2, 12, 13, 14, 15, 16, 17},
                    {3, 21, 22, 23, 24, 25, 26, 27},
                    2,
                    0},
        HistoryCase{"AnAmendedStepUndoesToBeforeBoth",
                    {Edit({{0, 0, {1}}}), Edit({{0, 1, {2}}}), kUndo, Amend({{1, 0, {3}}}), kRedo,
                     kUndo, kUndo},
                    kA,
                    kB,
                    0,
                    2}),
    [](const testing::TestParamInfo<HistoryCase>& c) { return c.param.name; });

TEST(HistoryStep, HoldsOnlyTheStretchesThatChanged) {
  SmallState state;
  const Step step = Change(state, {{0, 1, {0, 0}}, {0, 5, {0}}, {1, 7, {0}}});
  const std::vector<history::Run> runs = step.Runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].region, 0u);
  EXPECT_EQ(runs[0].offset, 1u);
  EXPECT_EQ(Bytes(runs[0].stored.begin(), runs[0].stored.end()), (Bytes{11, 12}));
  EXPECT_EQ(runs[1].offset, 5u);
  EXPECT_EQ(Bytes(runs[1].stored.begin(), runs[1].stored.end()), (Bytes{15}));
  EXPECT_EQ(runs[2].region, 1u);
  EXPECT_EQ(runs[2].offset, 7u);
  EXPECT_EQ(Bytes(runs[2].stored.begin(), runs[2].stored.end()), (Bytes{27}));
}

TEST(HistoryStep, CostsItsChangedBytesNotTheState) {
  std::vector<std::uint8_t> before(36864, 0), after = before;
  after[20000] = 49;
  Step one;
  one.AddDifferences(0, before, after);
  one.ShrinkToFit();
  EXPECT_LE(one.Footprint(), 64u);
  for (std::size_t i = 0; i < 576; ++i)
    after[i] = 1;
  Step pattern;
  pattern.AddDifferences(0, before, after);
  pattern.ShrinkToFit();
  EXPECT_GE(pattern.Footprint(), 576u + 2 * 9);
  EXPECT_LE(pattern.Footprint(), 700u);
}

TEST(HistoryStep, RefusesRegionsThatDoNotMatch) {
  const Bytes eight(8, 0), nine(9, 0);
  Step step;
  EXPECT_THROW(step.AddDifferences(0, eight, nine), std::invalid_argument);
  EXPECT_TRUE(step.Empty());

  // A run past the state's end is refused before any byte is exchanged.
  SmallState state;
  Step wide;
  Bytes nine_changed = nine;
  nine_changed[8] = 1;
  wide.AddDifferences(0, Bytes{5}, Bytes{6});
  wide.AddDifferences(1, nine, nine_changed);
  EXPECT_THROW(wide.Swap(state.Regions()), std::out_of_range);
  EXPECT_EQ(state, SmallState());
}

// Steps of one changed byte each, under a bound of three of them.
TEST(HistoryBound, DropsTheOldestStepsBeyondIt) {
  SmallState state;
  const std::size_t one = [&] {
    SmallState scratch;
    Step s = Change(scratch, {{0, 0, {0}}});
    s.ShrinkToFit();
    return s.Footprint();
  }();
  ChangeHistory h(3 * one);
  for (std::uint8_t i = 0; i < 5; ++i)
    h.Record(Change(state, {{0, i, {static_cast<std::uint8_t>(100 + i)}}}));
  EXPECT_EQ(h.UndoCount(), 3u);
  EXPECT_EQ(h.Bytes(), 3 * one);
  while (h.Undo(state.Regions()) != nullptr) {
  }
  // The first two edits can no longer be taken back.
  EXPECT_EQ(state.a, (std::array<std::uint8_t, 8>{100, 101, 12, 13, 14, 15, 16, 17}));
  EXPECT_EQ(h.RedoCount(), 3u);
}

TEST(HistoryBound, KeepsANewStepLargerThanTheBound) {
  SmallState state;
  ChangeHistory h(8);
  h.Record(Change(state, {{0, 0, {1, 2, 3, 4, 5, 6, 7, 8}}}));
  h.Record(Change(state, {{1, 0, {1, 2, 3, 4, 5, 6, 7, 8}}}));
  EXPECT_EQ(h.UndoCount(), 1u);
  ASSERT_NE(h.Undo(state.Regions()), nullptr);
  EXPECT_EQ(state.b, kB);
  EXPECT_EQ(state.a, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(HistoryBound, CountsTheRedoChainUntilANewStepDropsIt) {
  SmallState state;
  ChangeHistory h;
  h.Record(Change(state, {{0, 0, {1}}}));
  h.Record(Change(state, {{0, 1, {1}}}));
  const std::size_t two = h.Bytes();
  h.Undo(state.Regions());
  h.Undo(state.Regions());
  EXPECT_EQ(h.Bytes(), two);
  h.Record(Change(state, {{0, 2, {1}}}));
  EXPECT_EQ(h.Bytes(), two / 2);
  h.Clear();
  EXPECT_EQ(h.Bytes(), 0u);
  EXPECT_EQ(h.UndoCount() + h.RedoCount(), 0u);
  EXPECT_EQ(ChangeHistory().Bound(), std::size_t{64} << 20);
}

}  // namespace
