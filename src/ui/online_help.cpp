/*
 * Asks through the given dialogs before opening the help address of the links.
 */
#include "ui/online_help.h"

#include "ui/window_texts.h"

namespace bv::ui {

bool AskOnlineHelp(Dialogs& ask, const WebLinks& links) {
    // A missing confirm callback counts as a refusal.
    if (!ask.confirm || !ask.confirm("Brushvale", Text(text_row::kOnlineHelpQuestion)))
        return false;
    return links.Open(links.addresses.help);
}

}  // namespace bv::ui
