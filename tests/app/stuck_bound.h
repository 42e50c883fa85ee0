#pragma once
// The bound of a test's wait for an event: only a program that hangs
// reaches it, however long a busy machine makes the event take.
namespace crv::testing {

inline constexpr int kStuckMs = 150000;

}  // namespace crv::testing
