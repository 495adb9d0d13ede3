// CExpressionDLG: the dialog in which a KestrelScript expression or a component script is edited,
// checked and applied, on one tab or on the three tabs of a script's initial, main and final parts.
#pragma once

#include <QtCore/QPointer>

#include "editors/ui/EditorBaseDlg.h"

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class CLinkNode;
namespace kestrel {
struct iComponentInfo;
}

// KestrelScript texts are checked by the expression parser; other texts, with a component, by the
// component's parameter definition. Apply hands the texts to the opener (SetNotifyTarget) and keeps
// the dialog open; OK takes the texts and ends; the opener reads the texts and the changed flags
// (scriptcheck::ChangedFlag) afterwards. While the node's protocol runs, nothing is applied: Apply
// is disabled, OK too once a text is modified, and a watch looks every second whether the run ended.
// Caret positions are kept in the node under the caption (or the tab names).
class CExpressionDLG : public CEditorBaseDlg {
    Q_OBJECT

public:
    static constexpr unsigned IDD = 149;
    static constexpr int IDC_TABS = 1182;
    static constexpr int kRunningWatchMs = 1000;

    struct Modes {
        bool expression = false;
        bool vbScript = false;
        bool python = false;
        bool threePart = false;
    };

    CExpressionDLG(Modes modes, const kestrel::WideString& mainText, const kestrel::WideString& initialText,
                   const kestrel::WideString& finalText, const kestrel::WideString& caption, int initialTab,
                   kestrel::iComponentInfo* component, CLinkNode* node, QWidget* parent = nullptr);
    ~CExpressionDLG() override;

    const kestrel::WideString& GetExpression() const { return m_main; }
    const kestrel::WideString& GetInitialExpression() const { return m_initial; }
    const kestrel::WideString& GetFinalExpression() const { return m_final; }
    unsigned GetChangedFlags() const { return m_changed; }
    bool IsModified() const { return m_modified; }
    bool IsProtocolRunningShown() const { return m_protocolRunning; }
    QString GetWarningText() const;
    QTabWidget* GetTabs() const { return m_tabs; }
    // The view of a part: 0 initial, 1 main, 2 final; null when the dialog has no such part.
    CScintillaView* GetPartView(int part) const { return m_views[part]; }
    // The names of the tabs in this dialog's mode.
    kestrel::WideString TabName(int part) const;

    CScintillaView* GetView() const override;
    void CheckSyntax() override;
    void DoShowInfo(bool) override {}
    bool GetCustomControlState(int id) override;
    // The help page of the mode: the expression editor's, the VBScript dialog's or the script dialog's.
    kestrel::WideString GetHelpTopic() const override;

    // The check of one view's text: false when it failed and is to be fixed.
    bool Check(CScintillaView& view, const kestrel::WideString& name, bool askToFix);
    // From Apply: the dirty parts handed to the opener; false when nothing was handed.
    bool SaveScript(bool fromApply);

    void OnOK() override;
    void OnCancel() override;
    int OnApply() override;
    void OnClose() override;
    // The watch's look at the running state.
    void CheckRunningState();

protected:
    bool OnInitDialog() override;
    void OnScintillaChanged(CScintillaView& view) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CScintillaView* makeView();
    bool isViewDirty(const CScintillaView* view) const;
    const kestrel::WideString& storedText(int part) const;
    kestrel::WideString& storedText(int part);
    void updateRunningMessage();
    void closing();
    void saveEditingState();
    void restoreEditingState();
    kestrel::WideString placementName() const;
    kestrel::WideString checkName(int part) const;

    Modes m_modes;
    kestrel::WideString m_caption;
    kestrel::WideString m_initial;
    kestrel::WideString m_main;
    kestrel::WideString m_final;
    unsigned m_changed = 0;
    bool m_protocolRunning = false;
    bool m_modified = false;
    int m_initialTab;
    CLinkNode* m_node;
    kestrel::iComponentInfo* m_component;
    CScintillaView* m_views[3] = {nullptr, nullptr, nullptr};
    QTabWidget* m_tabs;
    QPlainTextEdit* m_hint;
    QLabel* m_warning;
    QTimer* m_runningWatch;
};
