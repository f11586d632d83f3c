#include "src/printer_commands.hpp"

#include <string>

#include "src/receipt_preview.hpp"
#include "src/stdout_writer.hpp"

namespace corvane::app {

void list_printers(shell::Request& request) { request.responder.resolve_json("[]"); }

void print_receipt(shell::Request& request) {
    // `text` first: a request wrong in both arguments gets the error for `text`.
    auto text = shell::take_string_arg(request, "text");
    if (!text) {
        request.responder.reject(text.failure());
        return;
    }
    // Read so that a wrong type is refused; there is no printer to choose.
    auto printer_name = shell::read_optional_string_arg(request, "printerName");
    if (!printer_name) {
        request.responder.reject(printer_name.failure());
        return;
    }

    std::string line = "Receipt text: ";
    line += receipt_preview(*text);
    line += '\n';
    write_stdout(line);

    request.responder.resolve(std::string(kPrintNotSupported));
}

}  // namespace corvane::app
