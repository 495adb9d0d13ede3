// CWyvNetUiUtils: the question before a run clears the protocol's checkpoint data.
#include <QtGui/QGuiApplication>

#include "dialogs/ui/MessageBoxWithCheck.h"
#include "core/model/UserPreferences.h"
#include "document/ui/WyvNetUiUtils.h"

bool CWyvNetUiUtils::UserConfirmClearCheckpoint() {
    CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
    if (preferences.hideClearCheckpointMsg || QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) {
        return true;
    }
    CMessageBoxWithCheck box(u"Confirm to clear checkpoints",
                             u"This will clear the checkpoint data on this protocol. Would you like to continue?\n \n"
                             u"(Hold down the Ctrl key to skip this dialog, or check the box below to permanently "
                             u"skip this dialog).\n",
                             u"Always clear the checkpoint data.", u"Continue", u"Cancel",
                             CMessageBoxWithCheck::IconQuestion, false);
    const bool go = box.DoModal() == CQuillonBaseDlg::IDOK;
    if (box.m_checked) {
        preferences.SetHideClearCheckpointMsg(true);
    }
    return go;
}
