// COptionsDlg: filling, checking and storing the options, and ChangeLoginUser.
#include "dialogs/ui/OptionsDlg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QtGui/QIntValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "connection/model/LoginUserInfo.h"
#include "compare/model/ProtocolDiffPreferences.h"
#include "core/model/RegistryKeys.h"
#include "dialogs/controls/ui/NumericSpinButton.h"
#include "dialogs/model/ServerDialogRules.h"
#include "dialogs/ui/FileDialogs.h"
#include "connection/model/ServerList.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Settings.h"

namespace {

// Holds the query that ChangeLoginUser uses for its final report. While none is set, the pane is
// taken as not closed.
std::function<bool()>& networkPaneClosed() {
    static std::function<bool()> query;
    return query;
}

// The tool must be an executable regular file.
class ExecutableFiles : public iOptionsFileCheck {
public:
    bool Exists(const kestrel::WideString& path) override {
        const QByteArray local = appframe::toQString(path).toLocal8Bit();
        struct stat info {};
        // All three tests are needed: a directory usually has execute permission too, so S_ISREG
        // keeps it out, and access checks the permission for the current user. stat follows
        // symbolic links, so a link to a program is accepted.
        return ::stat(local.constData(), &info) == 0 && S_ISREG(info.st_mode) && ::access(local.constData(), X_OK) == 0;
    }
};

// Zero-fills a remembered password before it goes.
void wipe(kestrel::WideString& text) {
    // The characters are overwritten in place, up to the terminating zero, before the string is
    // emptied. Assigning first could release the buffer with the password still in it. A null
    // buffer is skipped.
    char16_t* units = text.getBuffer();
    for (std::uint32_t i = 0; units != nullptr && units[i] != 0; ++i) {
        units[i] = 0;
    }
    text = u"";
}

}  // namespace

COptionsDlg::COptionsDlg(QWidget* parent) : CQuillonBaseDlg(166, parent, StyleAppIcon | StyleTemplateMinimum) {
    setWindowTitle(QStringLiteral("Quillon Options"));
    SetTemplateSize(300, 262);
    // y is the running top edge in dialog units: a row moves it by 17, a check box by 14 and the
    // tool line by 18. It ends at 211, so the Change User button spans 215 to 229 above the OK row
    // at 241. Less than one more row fits without a taller template.
    int y = 7;
    auto row = [&](const QString& text, QWidget* field, int fieldX, int fieldWidth) {
        auto* label = new QLabel(text, this);
        label->setGeometry(DluRect(7, y + 2, fieldX - 10, 9));
        field->setGeometry(DluRect(fieldX, y, fieldWidth, 13));
        y += 17;
    };
    auto check = [&](const QString& text, int id, int x = 7) {
        auto* box = new QCheckBox(text, this);
        box->setGeometry(DluRect(x, y, 286 - x, 11));
        SetDialogItemId(box, id);
        y += 14;
        return box;
    };
    // The validator only keeps the input a whole number of up to five digits. The real limits are
    // narrower and are checked in OnOK.
    auto digits = [this](int id) {
        auto* edit = new QLineEdit(this);
        edit->setValidator(new QIntValidator(0, 99999, edit));
        SetDialogItemId(edit, id);
        return edit;
    };
    m_scale = digits(IDC_SCALE);
    row(QStringLiteral("Default display scale for new protocols:"), m_scale, 200, 40);
    m_autoLayout = check(QStringLiteral("Use Auto Layout by default for new protocols"), IDC_AUTO_LAYOUT);
    m_layout = new QComboBox(this);
    SetDialogItemId(m_layout, IDC_LAYOUT);
    row(QStringLiteral("Auto Layout Algorithm: "), m_layout, 120, 120);
    m_sticky = check(QStringLiteral("Consider sticky notes when auto laying out components"), IDC_STICKY_NOTES, 17);
    m_limitLines = check(QStringLiteral("Limit number of lines for component display name to:"), IDC_LIMIT_LINES);
    m_lines = digits(IDC_LINES);
    // The check box before it has already moved y on by 14, so y - 15 goes back to its line: the
    // box is at 69, y is 83 and the edit lands at 68.
    m_lines->setGeometry(DluRect(240, y - 15, 30, 13));
    m_pageSize = new QComboBox(this);
    SetDialogItemId(m_pageSize, IDC_PAGE_SIZE);
    row(QStringLiteral("Number of data records per page in Watch windows:"), m_pageSize, 200, 50);
    m_designMode = check(QStringLiteral("Start new protocols in Design Mode"), IDC_DESIGN_MODE);
    m_cache = new QComboBox(this);
    m_cache->setEditable(true);
    SetDialogItemId(m_cache, IDC_CACHE);
    row(QStringLiteral("Default cache size for new protocols:"), m_cache, 200, 50);
    m_useDiff = check(QStringLiteral("Use an alternative comparison tool to display text differences:"), IDC_USE_DIFF);
    m_diffTool = new QLineEdit(this);
    m_diffTool->setGeometry(DluRect(17, y, 240, 13));
    SetDialogItemId(m_diffTool, IDC_DIFF_TOOL);
    m_diffBrowse = AddButton(IDC_DIFF_BROWSE, QStringLiteral("..."), DluRect(262, y, 24, 13));
    y += 18;
    m_slowNetwork = check(QStringLiteral("Disable network-intensive updates"), IDC_SLOW_NETWORK);
    m_jobs = digits(IDC_JOBS);
    row(QStringLiteral("Number of jobs to keep in Jobs window:"), m_jobs, 200, 40);
    m_autosave = digits(IDC_AUTOSAVE);
    row(QStringLiteral("Autosave frequency in minutes (use 0 to disable):"), m_autosave, 200, 40);
    // Arrows beside the number boxes, stepping within what OK accepts (the jobs' top is the server's,
    // set as the dialog opens; the autosave has no top and keeps the arrows' own range).
    auto arrows = [this](QLineEdit* edit, const QString& name) {
        auto* spin = new CNumericSpinButton(this);
        spin->setObjectName(name);
        // The arrows take their place and height from the edit, so the edit must have its geometry
        // before this helper is called.
        const QRect box = edit->geometry();
        spin->setGeometry(box.right() + 1, box.top(), DluRect(0, 0, 10, 13).width(), box.height());
        spin->SetBuddy(edit);
        return spin;
    };
    m_scaleSpin = arrows(m_scale, QStringLiteral("scaleSpin"));
    m_scaleSpin->SetRangeAndDelta(OptionsRules::MinScale, OptionsRules::MaxScale, 1);
    m_linesSpin = arrows(m_lines, QStringLiteral("linesSpin"));
    m_linesSpin->SetRangeAndDelta(OptionsRules::MinLines, OptionsRules::MaxLines, 1);
    m_jobsSpin = arrows(m_jobs, QStringLiteral("jobsSpin"));
    m_autosaveSpin = arrows(m_autosave, QStringLiteral("autosaveSpin"));
    m_changeUser = AddButton(IDC_CHANGE_USER, QStringLiteral("&Change User Identification..."), DluRect(7, y + 4, 120, 14));
    AddButton(IDOK, QStringLiteral("OK"), DluRect(133, 241, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(188, 241, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(243, 241, 50, 14));

    connect(m_limitLines, &QCheckBox::toggled, this, [this] { updateControls(); });
    connect(m_useDiff, &QCheckBox::toggled, this, [this] { updateControls(); });
    connect(m_layout, &QComboBox::currentTextChanged, this, [this] { updateControls(); });
    connect(m_diffBrowse, &QPushButton::clicked, this, [this] { OnBrowseExternalDiffTool(); });
    connect(m_changeUser, &QPushButton::clicked, this, [] { ChangeLoginUser(true, nullptr, false); });
    // These stand only until DoModal copies the caller's values over them.
    m_values.userMaxJobs = 10;
    m_values.numLinesOfLinkText = 1;
    m_values.watchWindowPageSize = 10;
    m_values.designModeCacheLimit = 10;
    m_values.layoutAlgorithm = u"New Layout";
}

bool COptionsDlg::DoModal(COptionsValues& values) {
    m_values = values;
    // Everything that OnInitDialog shows is loaded before the base DoModal runs the dialog. The
    // caller's values are written back only after IDOK, so Cancel leaves them as they were.
    m_diff = LoadDiffSettings();
    m_autosaveMinutes = CQNUserPreferences::GetInstance().autoSaveMinutes;
    // Without a connection the job limit and the authentication flag keep the values they already
    // had.
    if (CQNServerList::GetInstance().GetCount() > 0) {
        const kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
        m_serverMaxJobs = primary->GetMaxJobsAllowed();
        m_serverAuthenticates = primary->RequiresAuthentication();
    }
    if (CQuillonBaseDlg::DoModal() != IDOK) {
        return false;
    }
    values = m_values;
    return true;
}

bool COptionsDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    m_scale->setText(QString::number(m_values.defaultScaleNewProtocol));
    m_autoLayout->setChecked(m_values.autoLayoutNewProtocols);
    // The lists are cleared before they are filled, so that opening the dialog again does not
    // double their entries. LayoutComboIndex and PageSizeComboIndex return positions in these
    // lists, so the order of the entries must agree with them.
    m_layout->clear();
    m_layout->addItems({QStringLiteral("Legacy Layout"), QStringLiteral("New Layout")});
    m_layout->setCurrentIndex(OptionsRules::LayoutComboIndex(m_values.layoutAlgorithm));
    m_sticky->setChecked(m_values.layoutConsiderStickyNotes);
    // The check box is the reverse of the stored flag: ticked means limited, the flag means that
    // all text is shown. The comparison tool's check box below is reversed in the same way.
    m_limitLines->setChecked(!m_values.displayAllLinkText);
    m_lines->setText(QString::number(m_values.numLinesOfLinkText));
    m_pageSize->clear();
    m_pageSize->addItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100")});
    m_pageSize->setCurrentIndex(OptionsRules::PageSizeComboIndex(m_values.watchWindowPageSize));
    m_designMode->setChecked(m_values.defaultToDesignMode);
    m_cache->clear();
    int selected = 0;
    for (const kestrel::WideString& item : OptionsRules::CacheComboItems(m_values.designModeCacheLimit, selected)) {
        m_cache->addItem(appframe::toQString(item));
    }
    m_cache->setCurrentIndex(selected);
    m_slowNetwork->setChecked(m_values.hasSlowNetwork);
    // The smaller of the two limits is shown. With a server limit of 20 and a user value of 50 the
    // field shows 20, and OK then stores 20 as the user's value.
    m_jobs->setText(QString::number(std::min(m_serverMaxJobs, m_values.userMaxJobs)));
    m_autosave->setText(QString::number(m_autosaveMinutes));
    m_useDiff->setChecked(!m_diff.useDefaultTool);
    m_diffTool->setText(appframe::toQString(m_diff.toolPath));
    m_changeUser->setEnabled(m_serverAuthenticates);
    m_jobsSpin->SetRangeAndDelta(OptionsRules::MinJobs, m_serverMaxJobs, 1);
    // Called directly because toggled is emitted only on a change: a box that already had the
    // right state has set nothing.
    updateControls();
    return true;
}

void COptionsDlg::updateControls() {
    m_lines->setEnabled(m_limitLines->isChecked());
    m_diffTool->setEnabled(m_useDiff->isChecked());
    m_diffBrowse->setEnabled(m_useDiff->isChecked());
    // Sticky notes matter only to this algorithm. The box is disabled but keeps its tick, so
    // switching to another algorithm and back does not lose the choice.
    m_sticky->setEnabled(m_layout->currentText().compare(QStringLiteral("New Layout"), Qt::CaseInsensitive) == 0);
}

OptionsEntries COptionsDlg::entries() const {
    OptionsEntries entries;
    // An empty or unreadable number gives 0 here, and it is left to CheckOptions to judge it.
    entries.scale = m_scale->text().toInt();
    entries.cacheText = appframe::toWideString(m_cache->currentText());
    entries.pageSizeText = appframe::toWideString(m_pageSize->currentText());
    entries.layoutText = appframe::toWideString(m_layout->currentText());
    entries.jobs = m_jobs->text().toInt();
    // An empty field becomes -1, because 0 is a real entry that turns autosave off; without the
    // difference, clearing the field would look like switching it off.
    entries.autosaveMinutes = m_autosave->text().isEmpty() ? -1 : m_autosave->text().toInt();
    entries.diff.useDefaultTool = !m_useDiff->isChecked();
    entries.diff.toolPath = appframe::toWideString(m_diffTool->text().trimmed());
    return entries;
}

void COptionsDlg::OnOK() {
    const int lines = m_lines->text().toInt();
    // Checked before anything is stored, and only while the limit is ticked. The message spells
    // the limits out, so it has to change together with MinLines and MaxLines.
    if (m_limitLines->isChecked() && (lines < OptionsRules::MinLines || lines > OptionsRules::MaxLines)) {
        appframe::MessageBox(QString(), QStringLiteral("Please enter an integer between 1 and 100."), QMessageBox::Ok,
                             appframe::MessageIcon::Warning)
            .exec(this);
        return;
    }
    const OptionsEntries entered = entries();
    ExecutableFiles files;
    const OptionsRules::OptionsVerdict verdict = OptionsRules::CheckOptions(entered, m_serverMaxJobs, files);
    // The valid parts are taken even when another entry is refused below. The autosave interval
    // goes straight to the preferences, so a later Cancel does not undo it; the cache and page
    // sizes stay in m_values, which DoModal hands out only after IDOK.
    if (verdict.autosaveValid) {
        m_autosaveMinutes = entered.autosaveMinutes;
        CQNUserPreferences::GetInstance().SetAutoSaveMinutes(entered.autosaveMinutes);
    }
    if (verdict.cacheValid) {
        m_values.designModeCacheLimit = verdict.cacheSize;
    }
    if (verdict.pageSizeGiven) {
        m_values.watchWindowPageSize = verdict.pageSize;
    }
    m_values.layoutAlgorithm = entered.layoutText;
    // An empty message means that the entries passed. Otherwise the dialog stays open, and the
    // remaining values and the comparison tool are not stored.
    if (!verdict.message.isEmpty()) {
        appframe::MessageBox(QString(), appframe::toQString(verdict.message), QMessageBox::Ok,
                             appframe::MessageIcon::Warning)
            .exec(this);
        return;
    }
    m_values.defaultScaleNewProtocol = entered.scale;
    m_values.autoLayoutNewProtocols = m_autoLayout->isChecked();
    m_values.layoutConsiderStickyNotes = m_sticky->isChecked();
    m_values.displayAllLinkText = !m_limitLines->isChecked();
    m_values.numLinesOfLinkText = lines;
    m_values.defaultToDesignMode = m_designMode->isChecked();
    m_values.hasSlowNetwork = m_slowNetwork->isChecked();
    m_values.userMaxJobs = entered.jobs;
    m_diff = entered.diff;
    SaveDiffSettings(m_diff);
    CQuillonBaseDlg::OnOK();
}

void COptionsDlg::OnBrowseExternalDiffTool() {
    const QString current = m_diffTool->text();
    // The last backslash decides, and a slash only if there is none: "/usr/bin/tool" opens the
    // dialog in "/usr/bin". A file directly under "/" gives an empty folder, and the dialog then
    // keeps its default directory.
    int cut = current.lastIndexOf(QLatin1Char('\\'));
    if (cut < 0) {
        cut = current.lastIndexOf(QLatin1Char('/'));
    }
    const QString folder = cut < 0 ? current : current.left(cut);
    // Any file may be chosen (programs here have no ".exe"); OK accepts it when it is an executable
    // regular file.
    COpenFileDialog dialog(true, QString(), QString(), COpenFileDialog::OFN_FILEMUSTEXIST | COpenFileDialog::OFN_SHOWHELP,
                           QString(), this);
    dialog.setWindowTitle(QStringLiteral("Select"));
    if (!folder.isEmpty()) {
        dialog.setDirectory(folder);
    }
    // Cancelling gives an empty string, and the path in the field stays as it was.
    const QString chosen = dialog.DoModal() == 1 ? appframe::toQString(dialog.GetPathName()) : QString();
    if (!chosen.isEmpty()) {
        m_diffTool->setText(chosen);
        updateControls();
    }
}

DiffToolSettings COptionsDlg::LoadDiffSettings() {
    DiffToolSettings settings;
    CProtocolDiffPreferences::GetInstance().GetDiffSettings(settings);
    return settings;
}

void COptionsDlg::SaveDiffSettings(const DiffToolSettings& settings) {
    CProtocolDiffPreferences::GetInstance().SetDiffSettings(0, settings);
}

void COptionsDlg::SetNetworkPaneClosedQuery(std::function<bool()> query) { networkPaneClosed() = std::move(query); }

// Changes the log-on of the first connection and, with allDatabases, carries the new user over to
// the others. If the change fails, the old user is logged on again. It does nothing when there is
// no first connection or its server does not authenticate.
void COptionsDlg::ChangeLoginUser(bool allDatabases, const char16_t* prompt, bool forced) {
    kestrel::guarded(u"COptionsDlg", u"ChangeLoginUser", [&] {
        CQNServerList& servers = CQNServerList::GetInstance();
        const kestrel::Ptr<CQNServerConnection> primary = servers.GetServerConnection(0);
        if (primary.get() == nullptr || !primary->RequiresAuthentication()) {
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Override cursors form a stack, so each set needs exactly one restore. The destructor
        // does this on every way out, including the early returns and exceptions.
        struct RestoreCursor {
            ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
        } restore;
        // Read before the change is attempted, because afterwards the connection may no longer
        // hold them and there would be nothing to go back to.
        kestrel::WideString oldUser = primary->GetUserName();
        kestrel::WideString oldPassword = primary->GetPassword();
        LoginUserInfo request;
        primary->GetServerHostAndPort(request.server);
        request.interactionLevel = 3;
        request.promptText = prompt != nullptr ? prompt : u"";
        request.updateAllServers = allDatabases;
        // The log-on request has no forced flag of its own: a forced change asks first every time,
        // as level 3 does anyway.
        (void)forced;
        request.savePassword = CQNUserPreferences::GetInstance().savePassword;
        const std::int32_t result = servers.ChangeServerLoginUser(primary.get(), request);
        // Of the results, 0 carries on with the new user and 2 stops without another log-on. The
        // rest lead to the fallback below, which tries the remembered user and password again.
        if (result == 2) {
            wipe(oldPassword);
            return;
        }
        if (result != 0) {
            request.userName = oldUser;
            request.password = oldPassword;
            request.interactionLevel = 1;
            kestrel::WideString error;
            primary->Authenticate(request, error);
            wipe(request.password);
            wipe(oldPassword);
            // The message appears only when the old user could not be logged on again either. If
            // the fallback works, this method returns without a message of its own.
            if (primary->GetState() != CQNServerConnection::StateLoggedOn) {
                kestrel::WideString text;
                text.format(u"Failed to log into server %ls as user %ls: %ls", request.server.c_str(),
                            primary->GetUserName().c_str(),
                            ServerDialogRules::GetConnectFailureText(primary->GetState(), primary->GetLastError()).c_str());
                appframe::MessageBox(QString(), appframe::toQString(text), QMessageBox::Ok,
                                     appframe::MessageIcon::Warning)
                    .exec();
            }
            return;
        }
        wipe(oldPassword);
        if (!allDatabases) {
            return;
        }
        kestrel::Array<kestrel::WideString> noAuthentication;
        kestrel::Array<kestrel::WideString> failed;
        // Starts at 1, since connection 0 is the primary one and has just been changed.
        for (std::uint32_t i = 1; i < servers.GetCount(); ++i) {
            const kestrel::Ptr<CQNServerConnection> server = servers.GetServerConnection(static_cast<int>(i));
            if (server.get() == nullptr) {
                kestrel::throwNullDereference();
            }
            kestrel::WideString name;
            server->GetServerHostAndPort(name);
            // A server without authentication is skipped and listed for the report if its user
            // differs from the new one. If the names match apart from case, such as "Ann" and
            // "ann", it goes on to the log-on like the servers that do authenticate.
            if (!server->RequiresAuthentication() && !server->GetUserName().equalsNoCase(request.userName)) {
                noAuthentication.add(name);
                continue;
            }
            // Each server gets a copy of the request with its own address and domain, but with the
            // user and password that the primary connection now holds. The copy keeps one server's
            // settings from carrying over to the next.
            LoginUserInfo further = request;
            further.server = name;
            further.userName = primary->GetUserName();
            further.password = primary->GetPassword();
            further.domain = server->GetDomain();
            further.interactionLevel = 1;
            kestrel::WideString error;
            // A failure is only noted, so one unreachable server does not keep the rest from being
            // changed; the failed names come together in a single report at the end.
            if (server->Authenticate(further, error) != CQNServerConnection::StateLoggedOn) {
                failed.add(name);
            }
            // This copy holds the password in clear, so it is wiped on each pass and not left to
            // the string's destructor.
            wipe(further.password);
        }
        wipe(request.password);
        const bool paneClosed = networkPaneClosed() ? networkPaneClosed()() : false;
        const kestrel::WideString report =
            OptionsRules::ChangeLoginReport(noAuthentication, failed, primary->GetUserName(), paneClosed);
        // An empty report means that there is nothing to tell, and no message box is shown.
        if (!report.isEmpty()) {
            appframe::MessageBox(QString(), appframe::toQString(report), QMessageBox::Ok,
                                 appframe::MessageIcon::Information)
                .exec();
        }
    });
}
