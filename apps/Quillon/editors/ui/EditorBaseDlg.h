// CEditorBaseDlg: the base of the script and text editor dialogs: the sixteen-button toolbar over
// the current editor view, the three remembered display switches and the applied-text record; and
// CEditorBasePage, the same toolbar on a property page.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "definitions/ui/QNPropertyPage.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "editors/ui/ScintillaView.h"

class QToolButton;

// What a dialog hands its opener on Apply: the opener's target with the text, or, without a target,
// the texts by parameter or tab name, with the changed flags of the parts.
struct AppliedText {
    void* target = nullptr;
    kestrel::WideString text;
    std::map<std::u16string, kestrel::WideString> values;
    unsigned changed = 0;
};

// Every toolbar command acts on GetView's view and does nothing without one. The buttons' enabled
// and checked states, and OK and Apply through GetCustomControlState, are brought up to date after
// every input event that reaches the dialog and after each change of a view. The toggles store the
// view's state after the change (1 on, 0 off); every view a derived dialog makes gets the stored
// switches through ApplyEditorSettings.
class CEditorBaseDlg : public CQuillonBaseDlg, public iScriptEditorHost {
    Q_OBJECT

public:
    enum ToolId : int {
        IDC_CUT = 1810,
        IDC_COPY = 1801,
        IDC_PASTE = 1654,
        IDC_PRINT = 1802,
        IDC_UNDO = 1803,
        IDC_REDO = 1804,
        IDC_FIND = 1805,
        IDC_REPLACE = 1806,
        IDC_GOTO = 1807,
        IDC_LINENUMBERS = 1808,
        IDC_FOLDING = 1809,
        IDC_WORDWRAP = 1799,
        IDC_CHECK = 1800,
        IDC_ZOOMIN = 1818,
        IDC_ZOOMOUT = 1817,
        IDC_INFO = 1978,
    };
    static constexpr int IDC_HINT = 1177;
    static constexpr int IDC_WARNING = 1925;

    using Notify = std::function<void(const AppliedText&)>;

    CEditorBaseDlg(unsigned templateId, int editorAreaId, bool showCheckButton, bool drawGripper, QWidget* parent);
    ~CEditorBaseDlg() override;

    virtual CScintillaView* GetView() const = 0;
    virtual void CheckSyntax() = 0;
    virtual void DoShowInfo(bool show) = 0;
    // Whether OK (1) or Apply (1882) is enabled.
    virtual bool GetCustomControlState(int /*id*/) { return true; }

    // Where applied text goes; the target travels in the record.
    void SetNotifyTarget(Notify notify, void* target);
    const Notify& GetNotify() const { return m_notify; }
    void* GetNotifyTarget() const { return m_notifyTarget; }

    // The stored display switches on the view.
    static void ApplyEditorSettings(CScintillaView& view);
    // The toolbar's command, as its button runs it.
    void RunToolCommand(int id);
    // The update pass: the buttons' states, OK's and Apply's.
    void UpdateDialogControls();
    QToolButton* ToolButton(int id) const;
    bool IsInformationShown() const { return m_informationShown; }

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnScintillaChanged(CScintillaView& view) override;
    // The rectangle the toolbar leaves below it, in pixels.
    int ToolbarBottom() const;
    void ScheduleUpdate();

private:
    int m_editorAreaId;
    bool m_showCheckButton;
    bool m_drawGripper;
    bool m_informationShown = false;
    bool m_updateScheduled = false;
    std::map<int, QToolButton*> m_buttons;
    Notify m_notify;
    void* m_notifyTarget = nullptr;
};

// The toolbar both forms share: its buttons on a parent (by id), their states for a view, and the
// commands that act on the view alone (the check and the information switch are the owner's).
namespace editortools {
std::map<int, QToolButton*> MakeToolbar(QWidget& parent, const std::function<void(int)>& run);
int ToolbarBottom();
// The width the row of buttons takes, with its margins.
int ToolbarWidth();
void UpdateToolbar(const std::map<int, QToolButton*>& buttons, CScintillaView* view, bool informationShown);
void RunViewCommand(int id, CScintillaView& view, const QString& windowTitle);
}  // namespace editortools

// The property-page form: the toolbar along the page's top over GetActiveEditor's view; the
// "Check Expression Syntax" button calls Check with reporting, the information button
// ShowScriptInfo with the negation of the information mode. The buttons are made with the page's
// controls, when it is first shown, and brought up to date after each command (UpdateToolbar).
class CEditorBasePage : public CQN_PropertyPage {
    Q_OBJECT

public:
    explicit CEditorBasePage(bool showCheckButton, QWidget* parent = nullptr);

    virtual CScintillaView* GetActiveEditor() const = 0;
    virtual bool Check(bool silent) = 0;
    virtual void ShowScriptInfo(bool on) = 0;

    void RunToolCommand(int id);
    void UpdateToolbar();
    QToolButton* ToolButton(int id) const;
    bool IsInformationShown() const { return m_informationShown; }

protected:
    // Makes the toolbar; a derived page calls it first.
    void OnInitDialog() override;
    int ToolbarBottom() const;
    void SetInformationShown(bool on);

private:
    bool m_showCheckButton;
    bool m_informationShown = false;
    std::map<int, QToolButton*> m_buttons;
};
