// CJobShareDlg: the users and groups a job on the server is shared with, and when it expires.
#pragma once

#include <cstdint>

#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// After IDOK the caller reads GetUsers, GetGroups and GetExpiry: -1 the server's default, -2
// never, else seconds from now. Where the server does not restrict job folders sharing means
// nothing: only the expiry is shown and the title is "Job Expiration".
class CJobShareDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    using Texts = kestrel::Array<kestrel::WideString>;
    static constexpr int IDC_USERS = 2135;
    static constexpr int IDC_GROUPS = 2137;
    static constexpr int IDC_DEFAULT = 2144;
    static constexpr int IDC_NEVER = 2143;
    static constexpr int IDC_DURATION = 2141;
    static constexpr int IDC_DATETIME = 2142;
    static constexpr int IDC_WHEN = 2139;  // the date and time picker
    static constexpr int IDC_AMOUNT = 1111;
    static constexpr int IDC_UNIT = 1418;
    static constexpr int IDC_MINIMUM = 2159;

    // minimumExpiry: absolute seconds since 1970, 0 none (one already past counts as none).
    CJobShareDlg(const Texts& users, const Texts& groups, std::int64_t expiry, std::int64_t minimumExpiry,
                 bool sharingApplies, QWidget* parent = nullptr);

    const Texts& GetUsers() const { return m_users; }
    const Texts& GetGroups() const { return m_groups; }
    std::int64_t GetExpiry() const { return m_expiry; }

    void OnOK() override;
    kestrel::WideString GetHelpTopic() const override {
        return kestrel::WideString(u"user\\ui\\dialogs\\job_share_dialog.htm");
    }

protected:
    bool OnInitDialog() override;

private:
    void ReadData();
    void OnUpdateExpireAbsolute();

    Texts m_users;
    Texts m_groups;
    std::int64_t m_expiry;
    std::int64_t m_minimumExpiry;
    bool m_sharingApplies;
    QGroupBox* m_sharing = nullptr;
    QLineEdit* m_usersEdit = nullptr;
    QLineEdit* m_groupsEdit = nullptr;
    QRadioButton* m_default = nullptr;
    QRadioButton* m_never = nullptr;
    QRadioButton* m_duration = nullptr;
    QRadioButton* m_dateTime = nullptr;
    QLineEdit* m_amount = nullptr;
    QComboBox* m_unit = nullptr;
    QDateTimeEdit* m_when = nullptr;
    QLabel* m_minimumLabel = nullptr;
};
