/*
 * Runs the dialogs of the server file dialog on behalf of the SFD functions. The modal functions
 * build a dialog on the stack, run it through DoModal and turn its answer into a bool that is true
 * for IDOK alone. The browser functions work on a heap object that outlives the call. All of them
 * go through runGuarded, so a failure in construction or in running leaves with the class "SFD"
 * and the entry point's name.
 */
#include "serverfiles/ui/SFDEntryPoints.h"

#include "kestrelCore/Exception.h"
#include "serverfiles/ui/SFDFileBrowser.h"
#include "serverfiles/ui/SFDVariants.h"

namespace {

template <class Dialog, class Run>
bool runGuarded(const char16_t* name, Run&& run) {
    // No return follows the handlers, so both calls have to leave by throwing.
    try {
        return run();
    } catch (kestrel::Exception& e) {
        e.rethrowClass(u"SFD", name);
    } catch (...) {
        kestrel::Exception::throwSevereClass(u"SFD", name);
    }
}

template <class Dialog, class... Args>
bool runModal(const char16_t* name, std::vector<std::u16string>& paths, Args&&... args) {
    return runGuarded<Dialog>(name, [&] {
        // Built inside the guarded lambda, so that an exception from the constructor gets the
        // entry point's name too.
        Dialog dialog(std::forward<Args>(args)...);
        return dialog.DoModal(paths) == CQuillonBaseDlg::IDOK;
    });
}

}  // namespace

namespace SFD {

bool GetSources(CQNServerConnection* connection, const std::u16string& initialPath, bool localOnly, const std::vector<std::u16string>& current,
                std::vector<std::u16string>& paths, QWidget* parent, const std::u16string& title, bool single,
                bool serverOnly) {
    // The nullptr fills the place where the other overload hands over its CLinkNode.
    return runModal<CSourceSFD>(u"GetSources", paths, connection, initialPath, localOnly, nullptr, current, parent, title,
                                single, serverOnly);
}

bool GetSources(CQNServerConnection* connection, const std::u16string& initialPath, bool localOnly, CLinkNode* node,
                const std::vector<std::u16string>& current, std::vector<std::u16string>& paths, std::u16string& properties,
                QWidget* parent) {
    // This one writes out its own lambda because DoModal also takes properties here, which
    // runModal has no way to pass.
    return runGuarded<CSourceSFD>(u"GetSources(with CLinkNode*)", [&] {
        CSourceSFD dialog(connection, initialPath, localOnly, node, current, parent);
        return dialog.DoModal(paths, properties) == CQuillonBaseDlg::IDOK;
    });
}

bool GetDestinations(CQNServerConnection* connection, const std::u16string& initialPath, bool local, const std::vector<std::u16string>& current,
                     std::vector<std::u16string>& paths, QWidget* parent) {
    return runModal<CDestinationSFD>(u"GetDestinations", paths, connection, initialPath, local, current, parent);
}

bool GetDirectory(CQNServerConnection* connection, const std::u16string& initialPath, bool local, const std::vector<std::u16string>& current,
                  std::vector<std::u16string>& paths, QWidget* parent) {
    return runModal<CDirectorySFD>(u"GetDirectory", paths, connection, initialPath, local, current, parent);
}

bool OpenFileBrowser(CQNServerConnection* connection, const std::u16string& initialPath, bool localOnly, QWidget* parent) {
    return runGuarded<CFileBrowserSFD>(u"OpenFileBrowser", [&] {
        // The window is modeless and stays after this call returns, so it can't live on the stack;
        // closeBrowser ends it later through deleteLater.
        auto* browser = new CFileBrowserSFD(connection, initialPath, localOnly, parent);
        return browser->Create();
    });
}

void CloseFileBrowser() {
    runGuarded<CFileBrowserSFD>(u"CloseFileBrowser", [] {
        // With no browser open this changes nothing. The true after it merely gives runGuarded its
        // bool result.
        CFileBrowserSFD::replaceCurrentBrowser(nullptr);
        return true;
    });
}

bool UploadFiles(CQNServerConnection* connection, const std::u16string& initialFolder, const std::vector<std::u16string>& files, std::vector<std::u16string>& paths,
                 QWidget* parent) {
    return runModal<CUploadingSFD>(u"UploadFiles", paths, connection, initialFolder, files, parent);
}

}  // namespace SFD
