// The receipt printer commands. This platform has no printing back end: the
// printer list is empty and a receipt is only logged.
#pragma once

#include <string_view>

#include "shell/api/request.hpp"

namespace corvane::app {

inline constexpr std::string_view kPrintNotSupported = "Print not supported on this platform";

// Answers the empty list of printer names.
void list_printers(shell::Request& request);
// Reads `text` and `printerName`, logs "Receipt text: <preview>" and answers
// that printing is not supported; an argument error is answered instead, and
// then nothing is logged.
void print_receipt(shell::Request& request);

}  // namespace corvane::app
