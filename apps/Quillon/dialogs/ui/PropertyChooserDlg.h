// CPropertyChooserDlg: previews a reader's data source on the server and lets the user choose which
// of its properties the reader keeps, and in which order.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/model/PropertyPreviewJob.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/Ptr.h"

class CPropertyChooserListCtrl;
class CQNServerConnection;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The preview runs on a worker the dialog owns; its outcome is posted to the UI thread, which alone
// fills the table and enables OK and Cancel. A preview still running when another starts or the
// dialog goes is stopped on the server by its job-id hint, its call stopped, and the worker joined.
class CPropertyChooserDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_KEEP_TEXT = 1400;
    static constexpr int IDC_TABLE = 1401;
    static constexpr int IDC_SOURCE = 1403;
    static constexpr int IDC_BROWSE = 1103;
    static constexpr int IDC_RELOAD = 1406;
    static constexpr int IDC_RECORDS = 1379;
    static constexpr int IDC_RESET_LAYOUT = 1782;
    static constexpr int IDC_DISCARD_SELECTED = 1844;
    static constexpr int IDC_DISCARD_ALL = 1986;
    static constexpr int IDC_KEEP_SELECTED = 1988;
    static constexpr int IDC_KEEP_ALL = 1983;
    static constexpr int IDC_EXCLUDED = 1865;
    static constexpr int IDC_LOCK_WIDTH = 1854;

    // Chooses new sources from the current ones (on the server file dialog); false on Cancel. The
    // program installs it at start-up; without one Browse does nothing.
    using SourceChooser = std::function<bool(CQNServerConnection* connection, std::vector<std::u16string>& sources,
                                             QWidget* parent)>;
    static void SetSourceChooser(SourceChooser chooser);

    // parameters: the component's parameters (not owned, may be null); edited: the keep-properties
    // parameter (may be null).
    CPropertyChooserDlg(CQNServerConnection* connection, const std::u16string& source, const kestrel::iProperty* edited,
                        const std::u16string& keepText, const kestrel::iPropertyCollection* parameters,
                        const std::u16string& componentGuid, bool editable, QWidget* parent = nullptr);
    ~CPropertyChooserDlg() override;

    const std::u16string& GetSource() const { return m_source; }
    const std::u16string& GetKeepText() const { return m_keepText; }
    bool GetAllKept() const { return m_allKept; }
    // Empty when every property is kept in order, "-" when none is, else the keep list.
    std::u16string GetChosenPropertiesText() const;
    CPropertyChooserListCtrl& Table() const { return *m_table; }
    // Whether a preview is under way (its worker not yet joined or its outcome not yet shown).
    bool IsPreviewing() const { return m_previewing; }

    kestrel::WideString GetHelpTopic() const override { return kestrel::WideString(u"user\\ui\\dialogs\\source_browser_dialog.htm"); }
    void OnOK() override;
    void OnBtnClickedRefresh();
    void OnBtnClickedBrowse();

protected:
    bool OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* AddIconButton(int id, const QString& text, const QString& tip, const QRect& rect);
    bool ReadControls();
    void ShowControls();
    bool StartPreview();
    void StopPreviewThread();
    void PreviewEnded(unsigned generation, bool ok, const std::u16string& text);
    void ConstructChosenPropertiesTextFromGUI();
    void RefreshExcluded();
    void OnDiscardAll();
    void OnKeepAll();
    void OnKeepSelected();
    void OnDiscardSelected();
    void OnColumnOrderChanged();
    // Swaps which pane keeps its width when the dialog is resized: locked, the table keeps it.
    void OnChkLockWidth();

    kestrel::Ptr<CQNServerConnection> m_connection;
    const kestrel::iProperty* m_edited;
    const kestrel::iPropertyCollection* m_parameters;
    std::u16string m_componentGuid;
    bool m_editable;
    std::u16string m_source;
    std::u16string m_keepText;
    int m_records = 5;
    bool m_resetLayout = false;
    bool m_allKept = true;
    bool m_columnChanges = false;
    bool m_widthLocked = false;

    CPropertyPreviewJob m_job;
    std::thread m_worker;
    std::atomic<bool> m_workerDone{true};
    unsigned m_generation = 0;
    bool m_previewing = false;

    QLineEdit* m_sourceEdit;
    QLineEdit* m_recordsEdit;
    QCheckBox* m_resetCheck;
    QLineEdit* m_keepEdit;
    QListWidget* m_excluded;
    QWidget* m_placeholder;
    CPropertyChooserListCtrl* m_table;
};
