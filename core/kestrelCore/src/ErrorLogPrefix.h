// The prefix of the error log's line for an error's message, shared by the exception record and
// the writer a signal handler calls.
#pragma once

namespace kestrel::detail {

inline constexpr char kStackPrefix[] = "Kestrel Error: ";

}  // namespace kestrel::detail
