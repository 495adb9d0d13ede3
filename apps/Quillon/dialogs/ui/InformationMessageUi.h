// CInformationMessageUi: the information messages of the designer's utilities (an action blocked
// on a load-balanced server, online help the server cannot give) as message boxes.
#pragma once

#include "connection/model/WyvNetUtils.h"

class CInformationMessageUi : public CWyvNetUtils::MessageUi {
public:
    // A box with the text and an OK button over the active window; the call returns once the user
    // has closed it.
    void ShowInformation(const kestrel::WideString& text) override;
};
