// iDialogHelp and iDialogCloseValidator: what a dialog answers about its help, and who may refuse its closing.
#pragma once

#include "kestrel/BaseString.h"

class CQuillonBaseDlg;

// The help of a dialog: a derived dialog overrides single operations.
class iDialogHelp {
public:
    virtual ~iDialogHelp() = default;
    // 2: the topic is a page path of the help pages.
    virtual int GetHelpKind() const { return 2; }
    virtual kestrel::WideString GetHelpTopic() const { return kestrel::WideString(u"user\\intro\\about_quillon.htm"); }
    // False, the text emptied, when the dialog needs no minimum server help version.
    virtual bool GetHelpMinServerVersion(kestrel::WideString& version) const {
        version = kestrel::WideString(u"");
        return false;
    }
    virtual void DoHelp() = 0;
};

// Supplied by a dialog's creator, which outlives the dialog.
class iDialogCloseValidator {
public:
    virtual ~iDialogCloseValidator() = default;
    virtual int OnApply(CQuillonBaseDlg& dialog) = 0;
    virtual bool CanOK(CQuillonBaseDlg& dialog) = 0;
    virtual bool CanCancel(CQuillonBaseDlg& dialog) = 0;
};
