#pragma once
// The bound of a test's wait for an event (a helper process ending or
// answering, a window, another station): only one that hangs reaches it,
// however long a machine busy with other work makes the event take.
namespace crv::test {

inline constexpr int kStuckMs = 150000;

}  // namespace crv::test
