// CQNCefResHandlerFactory: serves the "res" scheme of a browser profile from the program's own
// resources.
#pragma once

#include "browser/model/QNCefResource.h"

namespace webview {
class BrowserProfile;
}

class CQNCefResHandlerFactory {
public:
    // The table of the program's pages: numbers and names mapped to files among its Qt resources.
    // The HTML windows that show a page add it here.
    static CQNResourceTable& ProgramResources();

    // Serves the profile's "res" addresses from the table: the address read by its grammar, the
    // file of the running program's resource that it names, with the MIME type of its name. An
    // address that does not follow the grammar, names another module or a resource that is not in
    // the table fails the request (traced to "CefResHandlerDebugTarget").
    static void RegisterSchemeHandler(webview::BrowserProfile& profile, const CQNResourceTable& table);
};
