// CExpressionDLG: the dialog in which a KestrelScript expression or a component script is edited,
// checked and applied, on one tab or on the three tabs of a script's initial, main and final parts.
#pragma once

#include <functional>

#include <QtCore/QPointer>

#include "editors/ui/EditorBaseDlg.h"

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QToolButton;
class CControlSplitter;
class CExpressionDLGHelpCtrl;
class CHelpServerProxy;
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
    // The scripting guide of the KestrelScript form.
    static constexpr int IDC_GUIDE_PLACE = 1936;
    static constexpr int IDC_GUIDE_BACK = 1869;
    static constexpr int IDC_GUIDE_FORWARD = 1868;
    static constexpr int IDC_GUIDE_HOME = 1867;
    static constexpr int IDC_GUIDE_HIDE = 1839;
    static constexpr int IDC_GUIDE_SHOW = 1846;
    static constexpr int IDC_GUIDE_HINT = 2042;
    static constexpr int IDC_GUIDE_SPLITTER = 1186;
    static constexpr int kGuideWatchMs = 250;

    // The primary server's help, where the guide's addresses come from; the application sets it
    // (null, or none set: the guide has no addresses).
    using HelpProxySource = std::function<CHelpServerProxy*()>;
    static void SetHelpProxySource(HelpProxySource source);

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
    CLinkNode* GetEditedNode() const override { return m_node; }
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

    // The scripting guide: opened below the tabs with the script's share of the height, closed
    // again with the share kept; it follows the selected word at most once a second.
    void ExpandDialog();
    void ContractDialog();
    void DisplayHelpContent();
    void OnGuideBack();
    void OnGuideForward();
    void OnGuideHome();
    bool IsGuideExpanded() const { return m_expanded; }
    float GetScriptProportion() const { return m_scriptProportion; }
    float CalculateScriptProportion() const;
    CExpressionDLGHelpCtrl* GetHelpControl() const { return m_help; }
    // The address the guide was last sent to (empty before any).
    const kestrel::WideString& GetGuideAddress() const { return m_guideAddress; }
    // The guide was sent to a page and its browser has it.
    bool IsGuidePageShown() const;

protected:
    bool OnInitDialog() override;
    void OnScintillaChanged(CScintillaView& view) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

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
    void makeGuideControls();
    void initGuide();
    void UpdateGuideControls();
    void updateGuideStates();
    void layoutGuide();
    int guideAreaBottom() const;
    void guideNavigate(const kestrel::WideString& address);
    void guideMoved(const QString& lastShown);
    void loadGuideSetting();
    void saveGuideSetting();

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

    CExpressionDLGHelpCtrl* m_help = nullptr;
    QWidget* m_guidePlace = nullptr;
    QToolButton* m_guideButtons[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};  // back, forward, home, hide, show
    QLabel* m_guideHint = nullptr;
    CControlSplitter* m_splitter = nullptr;
    QTimer* m_guideWatch = nullptr;
    bool m_expanded = false;
    bool m_openGuideAtStart = false;
    float m_scriptProportion = 0.65F;
    int m_halfButton = 0;
    QString m_lastShown;
    qint64 m_lastUpdate = 0;
    kestrel::WideString m_guideAddress;
};
