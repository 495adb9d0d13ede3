// CParameterUtilUi: what the parameter functions ask of the running designer: the copy-paste
// parameter collection and the promotion's questions.
#pragma once

#include "nodes/model/ParameterUtilServices.h"
#include "kestrel/Ptr.h"

class CParameterCollection;

// The application keeps one for the whole run and installs it (ParameterUtil::SetServices) before
// any grid is made. The copy-paste collection lives in memory only: the system clipboard receives
// plain texts, never a parameter. The questions are message boxes over the active window. UI thread.
class CParameterUtilUi final : public iParameterClipboardOwner, public iPromotionMessageBox {
public:
    CParameterUtilUi();
    ~CParameterUtilUi() override;
    CParameterUtilUi(const CParameterUtilUi&) = delete;
    CParameterUtilUi& operator=(const CParameterUtilUi&) = delete;

    kestrel::iParameterCollection* GetCopyPasteParameterCollection() override;
    bool AskOkCancel(const char16_t* text) override;
    void ShowOk(const char16_t* text) override;

    // The services with this object's parts and the program's stand-ins for the rest.
    ParameterUtilServices Services();

private:
    kestrel::Ptr<CParameterCollection> m_copyPaste;
};
