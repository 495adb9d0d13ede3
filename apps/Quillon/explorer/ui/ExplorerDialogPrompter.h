// CExplorerDialogPrompter: the explorer's refusals as the user sees them: a message box, and the
// refusal dialog of a move or delete.
#pragma once

#include "explorer/model/ExplorerPrompter.h"

class QWidget;

class CExplorerDialogPrompter : public iExplorerPrompter {
public:
    explicit CExplorerDialogPrompter(QWidget* parent = nullptr) : m_parent(parent) {}

    void ShowMessage(const kestrel::WideString& text) override;
    void ShowError(const kestrel::WideString& text) override;
    bool AskOkCancel(const kestrel::WideString& text) override;
    bool ShowOpFailure(const kestrel::WideString& operation, int reason, const ComponentDefStruct& item,
                       bool several) override;
    int ConfirmOverwrite(const ComponentDefStruct& moved, const ComponentDefStruct& existing, bool several) override;
    bool AskYesNoCancel(const kestrel::WideString& text) override;

private:
    QWidget* m_parent;
};
