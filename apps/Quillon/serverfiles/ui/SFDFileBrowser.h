// CFileBrowserSFD: the modeless "Server File Browser", in which the user only moves through folders
// and drags files between this machine and the server. At most one is open in the process: a new
// one closes the one before.
#pragma once

#include "serverfiles/ui/SFDDialog.h"

class CFileBrowserSFD : public CSFDDialog {
    Q_OBJECT

public:
    // Becomes the current browser at once, closing the one there was.
    CFileBrowserSFD(CQNServerConnection* connection, const Text& defaultPath, bool localOnly, QWidget* parent = nullptr);
    ~CFileBrowserSFD() override;

    // Makes the browser (none: no browser) the current one and closes the window of the one that
    // was current; each closed browser deletes itself once its window is gone.
    static void replaceCurrentBrowser(CFileBrowserSFD* browser);
    static CFileBrowserSFD* currentBrowser();

    void OnOk() override {}
    void OnCancel() override;

protected:
    bool OnInitDialog() override;
    // The download runs on the download task's worker behind a progress dialog, which opens the copy.
    void DownloadAndOpen(const CSFDListItem& item, bool withProgram) override;
};
