// Dialogs: the default set names all five, but the confirmation box is not
// granted, so a page's confirm() is refused while alert() is shown.
#include "config/access/access_group.hpp"

namespace corvane::config::access {

AccessGroup dialog_group() {
    return rule_group("dialog", "dialog", {"ask", "confirm", "message", "open", "save"},
                      {"ask", "confirm", "message", "save", "open"}, {"confirm"});
}

}  // namespace corvane::config::access
