// The pane tests' question to a pane's page: a script's answer as text, waited for.
#pragma once

#include <string>

#include <QtCore/QString>

#include "browser/ui/BaseHtmlWnd.h"
#include "browser/ui/QNCefClient.h"
#include "shell/tests/PageScript.h"
#include "webview/BrowserView.h"

namespace frametest {

// The script's value as text; a failure of the test when the page has not answered in time.
inline std::string evaluateInPage(CBaseHtmlWnd& window, const QString& script, int waitMs = 15000) {
    return shelltest::evaluatePage(*window.GetClient()->GetBrowser(), script, waitMs);
}

}  // namespace frametest
