// webview::BrowserEngine: what the program does for the browser engine before its application
// object exists.
#pragma once

namespace webview {

// The custom scheme of the program's own pages, res://<host>/<path>, served by the profile's
// resource provider (BrowserProfile::setResourceProvider).
inline constexpr char kResourceScheme[] = "res";

class BrowserEngine {
public:
    // Registers the "res" scheme with the engine as a standard scheme (it has a host, and relative
    // links inside a page resolve to further "res" addresses) and a local one (like file: pages,
    // only local pages may load it). The engine reads its schemes once, when the first profile is
    // made, and refuses them after the application object exists: the program's main calls this
    // first. A second call does nothing.
    //
    // It also tells Qt that the engine's widgets share the application's graphics context, and
    // settles the engine's sandbox, which must be decided before the engine starts: the
    // engine cannot start sandboxed as root, so only a process running as root has the sandbox
    // switched off, and says so once on stderr. Any other process keeps it, unless its environment
    // asks otherwise (QTWEBENGINE_DISABLE_SANDBOX, or --no-sandbox in QTWEBENGINE_CHROMIUM_FLAGS).
    static void registerSchemes();
};

}  // namespace webview
