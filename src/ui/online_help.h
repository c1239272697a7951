#pragma once
// The online help: asks whether to open the help page, then opens it.

#include "ui/dialogs.h"
#include "ui/web_links.h"

namespace bv::ui {

// True when the page was asked for and opened.
bool AskOnlineHelp(Dialogs& ask, const WebLinks& links);

}  // namespace bv::ui
