// SPDX-License-Identifier: GPL-2.0-or-later
// The program's global state as one table: each global by its name, the
// file that defines it (its owner) and its start value. Start-up's resets
// (InitEngineState for the engine's globals, InitShellStartValues for the
// shell's) set the rows to their start values, and tests compare whole
// states through it, so that no reset forgets a global and no test a field.
//
// A row sees its global as bytes; the start value is one element's bytes,
// repeated over an array (every ChannelOn 63, every bank voice Silence).
// The globals are trivially copyable: plain bytes, records, arrays.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

// One element's bytes.
class StartValue {
 public:
  template <typename T>
  static StartValue Of(const T& element) {
    static_assert(std::is_trivially_copyable_v<T>);
    static_assert(sizeof(T) <= kMaxBytes);
    StartValue v;
    std::memcpy(v.bytes_.data(), &element, sizeof(T));
    v.size_ = sizeof(T);
    return v;
  }
  std::span<const std::uint8_t> Bytes() const { return {bytes_.data(), size_}; }

 private:
  static constexpr std::size_t kMaxBytes = 48;
  std::array<std::uint8_t, kMaxBytes> bytes_{};
  std::size_t size_ = 0;
};

struct StateEntry {
  std::string_view name;
  std::string_view owner;
  std::span<std::uint8_t> (*bytes)();  // where the global is now
  StartValue start;
};

namespace state_table {

template <typename T>
struct ElementOf {
  using type = T;
};
template <typename E, std::size_t N>
struct ElementOf<std::array<E, N>> {
  using type = E;
};
template <auto& Global>
using Element = typename ElementOf<std::remove_cvref_t<decltype(Global)>>::type;

template <auto& Global>
std::span<std::uint8_t> BytesOf() {
  static_assert(std::is_trivially_copyable_v<std::remove_cvref_t<decltype(Global)>>);
  return {reinterpret_cast<std::uint8_t*>(&Global), sizeof(Global)};
}

template <auto& Plane>
std::span<std::uint8_t> PlaneBytes() {
  return {Plane->data(), Plane->size()};
}

}  // namespace state_table

// A row: a global (an array: each element) and its start value.
template <auto& Global>
StateEntry Row(std::string_view name, std::string_view owner, state_table::Element<Global> start) {
  return {name, owner, &state_table::BytesOf<Global>, StartValue::Of(start)};
}
// A row for an allocated plane (std::unique_ptr to an array of bytes).
template <auto& Plane>
StateEntry PlaneRow(std::string_view name, std::string_view owner, std::uint8_t start) {
  return {name, owner, &state_table::PlaneBytes<Plane>, StartValue::Of(start)};
}

// Sets every row to its start value.
void ResetState(std::span<const StateEntry> rows);
// Whether the row's global holds its start value, element by element.
bool AtStartValue(const StateEntry& row);

// A copy of every row's bytes, and the names of the rows that differ
// between two copies of the same rows.
using StateSnapshot = std::vector<std::vector<std::uint8_t>>;
StateSnapshot TakeSnapshot(std::span<const StateEntry> rows);
std::vector<std::string_view> DifferingRows(std::span<const StateEntry> rows,
                                            const StateSnapshot& a, const StateSnapshot& b);

// The engine's rows: the song, the player, the editor's shared state, the
// chip access (engine_init.cc). The planes must be allocated.
std::span<const StateEntry> EngineState();
