// CLinkOptionsDlg: in which kind of window a reporting link opens, its browser bars and its size.
#pragma once

#include "dialogs/model/LinkOptionsMapping.h"
#include "dialogs/model/LinkOptionsRules.h"
#include "dialogs/ui/QuillonBaseDlg.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class CLinkOptionsDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_DESCRIPTION = 1715;
    static constexpr int IDC_SAME_WINDOW = 1672;  // the seven window types follow in order
    static constexpr int IDC_WIDTH = 1084;
    static constexpr int IDC_HEIGHT = 1143;
    static constexpr int IDC_WINDOW_SIZE = 1683;

    // The options text; the name of the edited "LinkOptionsType" parameter (empty from a format
    // row); the component's property collection (none from a format row).
    CLinkOptionsDlg(const kestrel::WideString& options, const kestrel::WideString& parameterName,
                    kestrel::iPropertyCollection* component, QWidget* parent = nullptr);

    // After OK: the whole options text.
    const kestrel::WideString& GetOptions() const { return m_options; }
    // After OK: the mapped format parameter's value without its "Link Options" row, when the
    // options came from it; false otherwise.
    bool GetMappedFormatValue(kestrel::Array<kestrel::WideString>& out) const;
    const kestrel::WideString& MappedFormatParameter() const { return m_mapping.FormatParameter(); }
    int Kind() const { return m_kind; }

    void OnOK() override;
    using CQuillonBaseDlg::DoHelp;
    void DoHelp() override;

protected:
    bool OnInitDialog() override;

private:
    void ShowOptions(const linkoptions::Options& options);
    linkoptions::Options ReadControls() const;
    void UpdateEnableStates();
    int CheckedWindowType() const;

    kestrel::WideString m_options;
    kestrel::WideString m_parameterName;
    kestrel::Array<kestrel::WideString> m_elements;
    CLinkOptionsMapping m_mapping;
    int m_mappedRowIndex = -1;
    int m_kind = 0;
    QPlainTextEdit* m_description;
    QRadioButton* m_types[linkoptions::WindowTypeCount];
    QCheckBox* m_flags[linkoptions::FlagCount];
    QLineEdit* m_width;
    QLineEdit* m_height;
};
