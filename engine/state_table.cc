// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/state_table.h"

#include <algorithm>

void ResetState(std::span<const StateEntry> rows) {
  for (const StateEntry& row : rows) {
    const std::span<std::uint8_t> bytes = row.bytes();
    const std::span<const std::uint8_t> start = row.start.Bytes();
    for (std::size_t at = 0; at + start.size() <= bytes.size(); at += start.size())
      std::copy(start.begin(), start.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  }
}

bool AtStartValue(const StateEntry& row) {
  const std::span<const std::uint8_t> bytes = row.bytes();
  const std::span<const std::uint8_t> start = row.start.Bytes();
  if (start.empty() || bytes.size() % start.size() != 0) return false;
  for (std::size_t at = 0; at < bytes.size(); at += start.size()) {
    if (!std::equal(start.begin(), start.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at)))
      return false;
  }
  return true;
}

StateSnapshot TakeSnapshot(std::span<const StateEntry> rows) {
  StateSnapshot snapshot;
  snapshot.reserve(rows.size());
  for (const StateEntry& row : rows) {
    const std::span<const std::uint8_t> bytes = row.bytes();
    snapshot.emplace_back(bytes.begin(), bytes.end());
  }
  return snapshot;
}

std::vector<std::string_view> DifferingRows(std::span<const StateEntry> rows,
                                            const StateSnapshot& a, const StateSnapshot& b) {
  std::vector<std::string_view> names;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) names.push_back(rows[i].name);
  }
  return names;
}
