// CPropertyChooserDlg: the source, the preview on a worker, keep and discard, and the keep list.
#include "dialogs/ui/PropertyChooserDlg.h"

#include <algorithm>
#include <chrono>

#include <QtGui/QFontMetrics>
#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

#include "connection/model/ServerConnection.h"
#include "dialogs/model/PropertyChooserRules.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/PropertyChooserListCtrl.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/TextLists.h"

namespace {

// Previews the properties of a data source in a table and lets the user keep, discard and reorder
// them, which yields a comma-separated keep text. A load runs from StartPreview through a worker
// thread to PreviewEnded: starting first stops and joins the earlier worker, and the worker posts
// its outcome to the UI thread as a queued call with a generation number. The worker shares m_job
// and m_workerDone with the UI thread. Changes made in the table flow back through
// ConstructChosenPropertiesTextFromGUI, which rebuilds m_keepText and m_allKept from the columns
// on show.
constexpr const char16_t* kChooserClass = u"CPropertyChooserDlg";
constexpr unsigned kChooserTemplate = 636;

// One chooser serves all dialogs. The function-local static is built on first use and is empty
// until SetSourceChooser fills it; with an empty one, Browse does nothing.
CPropertyChooserDlg::SourceChooser& sourceChooser() {
    static CPropertyChooserDlg::SourceChooser chooser;
    return chooser;
}

QString qtext(const std::u16string& text) { return QString::fromStdU16String(text); }

std::vector<std::u16string> splitSources(const std::u16string& text) {
    kestrel::Array<kestrel::WideString> pieces;
    kestrel::util::splitString(text.c_str(), u",", pieces);
    std::vector<std::u16string> out;
    for (std::uint32_t i = 0; i < pieces.getSize(); ++i) {
        // A piece whose c_str() is null becomes an empty string, because a std::u16string must not
        // be built from a null pointer.
        out.emplace_back(pieces[i].c_str() != nullptr ? pieces[i].c_str() : u"");
    }
    return out;
}

}  // namespace

void CPropertyChooserDlg::SetSourceChooser(SourceChooser chooser) { sourceChooser() = std::move(chooser); }

// Stores the arguments and builds the controls; the fields receive their values later, from
// ShowControls in OnInitDialog.
CPropertyChooserDlg::CPropertyChooserDlg(CQNServerConnection* connection, const std::u16string& source,
                                         const kestrel::iProperty* edited, const std::u16string& keepText,
                                         const kestrel::iPropertyCollection* parameters,
                                         const std::u16string& componentGuid, bool editable, QWidget* parent)
    : CQuillonBaseDlg(kChooserTemplate, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_connection(connection),
      m_edited(edited),
      m_parameters(parameters),
      m_componentGuid(componentGuid),
      m_editable(editable),
      m_source(source),
      m_keepText(keepText),
      m_job(connection) {
    setWindowTitle(QStringLiteral("Source Preview"));
    SetTemplateSize(426, 217);
    auto* group = new QGroupBox(QStringLiteral("Source"), this);
    group->setGeometry(DluRect(7, 4, 412, 32));
    SetDialogItemId(group, 1912);
    m_sourceEdit = new QLineEdit(this);
    m_sourceEdit->setGeometry(DluRect(14, 17, 342, 12));
    m_sourceEdit->setToolTip(QStringLiteral("The Location of the Source File"));
    SetDialogItemId(m_sourceEdit, IDC_SOURCE);
    auto* browse = AddButton(IDC_BROWSE, QStringLiteral("Browse..."), DluRect(362, 16, 50, 14));
    browse->setToolTip(QStringLiteral("Find a Source File to Preview"));
    connect(browse, &QPushButton::clicked, this, [this] { OnBtnClickedBrowse(); });

    m_recordsEdit = new QLineEdit(this);
    m_recordsEdit->setGeometry(DluRect(7, 42, 30, 12));
    // The validator limits typing to 0 to 1000000 but still lets the field be left empty, which is
    // why ReadControls checks the conversion itself.
    m_recordsEdit->setValidator(new QIntValidator(0, 1000000, m_recordsEdit));
    m_recordsEdit->setToolTip(QStringLiteral("The Number of Data Records to Preview"));
    SetDialogItemId(m_recordsEdit, IDC_RECORDS);
    auto* recordsLabel = new QLabel(QStringLiteral("records"), this);
    recordsLabel->setGeometry(DluRect(40, 44, 30, 8));
    recordsLabel->setBuddy(m_recordsEdit);
    auto* reload = AddButton(IDC_RELOAD, QStringLiteral("Reload"), DluRect(74, 41, 50, 14));
    reload->setToolTip(QStringLiteral("Refresh the Display"));
    connect(reload, &QPushButton::clicked, this, [this] { OnBtnClickedRefresh(); });
    m_resetCheck = new QCheckBox(QStringLiteral("Reset column layout on reload"), this);
    m_resetCheck->setGeometry(DluRect(132, 43, 160, 10));
    SetDialogItemId(m_resetCheck, IDC_RESET_LAYOUT);

    auto* tableLabel = new QLabel(QStringLiteral("Source properties       (To reorder, drag column headers)"), this);
    tableLabel->setGeometry(DluRect(7, 60, 300, 8));
    // The placeholder, not the table, is what gets anchored. The table copies its geometry here
    // and again in resizeEvent.
    m_placeholder = new QWidget(this);
    m_placeholder->setGeometry(DluRect(7, 70, 300, 102));
    m_placeholder->setToolTip(QStringLiteral("The Data Preview Display"));
    SetDialogItemId(m_placeholder, IDC_TABLE);
    m_table = new CPropertyChooserListCtrl(this);
    m_table->setGeometry(m_placeholder->geometry());
    SetDialogItemId(m_table, 1038);

    // The buttons between the two lists are as wide as "Locked" needs and the lock as tall as its
    // text, below the arrows and clear of them; the excluded list gives up the width they take.
    const QFontMetrics metrics(font());
    // The width is the larger of 24 dialog units and the wider lock text plus 18 pixels. If 24
    // units come to 36 pixels and "Locked" measures 40, the column is 58 pixels wide.
    const int columnWidth =
        std::max(DluRect(309, 0, 24, 0).width(),
                 std::max(metrics.horizontalAdvance(QStringLiteral("Locked")), metrics.horizontalAdvance(QStringLiteral("Free"))) + 18);
    const auto column = [&](int y, int height) {
        const QRect units = DluRect(309, y, 24, height);
        return QRect(units.left(), units.top(), columnWidth, units.height());
    };
    AddIconButton(IDC_DISCARD_SELECTED, QStringLiteral(">"), QStringLiteral("Move Selected Properties to the Discarded List"),
                  column(80, 16));
    AddIconButton(IDC_DISCARD_ALL, QStringLiteral(">>"), QStringLiteral("Move All Properties to the Discarded List"),
                  column(100, 16));
    AddIconButton(IDC_KEEP_SELECTED, QStringLiteral("<"), QStringLiteral("Keep Selected Properties from the Discarded List"),
                  column(124, 16));
    AddIconButton(IDC_KEEP_ALL, QStringLiteral("<<"), QStringLiteral("Keep All Properties from the Discarded List"),
                  column(144, 16));
    QRect lockPlace = column(162, 10);
    lockPlace.setHeight(std::max(lockPlace.height(), metrics.height() + 6));
    QPushButton* lock = AddButton(IDC_LOCK_WIDTH, QString(), lockPlace);
    // The list starts at its template position or 4 units to the right of the lock button,
    // whichever is further right, while its right edge stays fixed. QRect::right() is left + width
    // - 1, hence the + 1 here and in the widths below: a button at 100 that is 50 wide has right()
    // 149, and the next free pixel is 150.
    const int excludedLeft = std::max(DluRect(337, 0, 0, 0).left(), lockPlace.right() + 1 + DluRect(0, 0, 4, 0).width());
    const int excludedRight = DluRect(337, 0, 82, 0).right();
    lock->setToolTip(QStringLiteral("Lock/Unlock the Width of the Property Display List"));
    lock->setAccessibleName(lock->toolTip());
    lock->setCheckable(true);
    connect(lock, &QPushButton::clicked, this, [this] { catchForWindow(kChooserClass, u"OnChkLockWidth", [&] { OnChkLockWidth(); }); });
    auto* excludedLabel = new QLabel(QStringLiteral("Excluded Properties"), this);
    const QRect labelUnits = DluRect(337, 60, 82, 8);
    excludedLabel->setGeometry(excludedLeft, labelUnits.top(), excludedRight - excludedLeft + 1, labelUnits.height());
    SetDialogItemId(excludedLabel, 1866);
    m_excluded = new QListWidget(this);
    const QRect listUnits = DluRect(337, 70, 82, 102);
    m_excluded->setGeometry(excludedLeft, listUnits.top(), excludedRight - excludedLeft + 1, listUnits.height());
    m_excluded->setSortingEnabled(true);
    m_excluded->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_excluded->setToolTip(QStringLiteral("Properties to Exclude from the Source"));
    SetDialogItemId(m_excluded, IDC_EXCLUDED);

    auto* keepLabel = new QLabel(QStringLiteral("Keep properties"), this);
    keepLabel->setGeometry(DluRect(7, 179, 60, 8));
    SetDialogItemId(keepLabel, 1402);
    m_keepEdit = new QLineEdit(this);
    m_keepEdit->setReadOnly(true);
    m_keepEdit->setGeometry(DluRect(70, 177, 349, 12));
    m_keepEdit->setToolTip(QStringLiteral("The List of Properties Selected for Output"));
    SetDialogItemId(m_keepEdit, IDC_KEEP_TEXT);
    keepLabel->setBuddy(m_keepEdit);

    AddButton(IDOK, QStringLiteral("OK"), DluRect(258, 196, 50, 14));
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(313, 196, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(369, 196, 50, 14));
    // Covers the buttons that exist at this point. A button added after the loop would keep the
    // auto-default that push buttons have in a dialog, and Enter could press it.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);  // Enter reloads; it never closes the dialog
        button->setDefault(false);
    }

    // Connected last, when the excluded list and the keep field that the handlers write to exist.
    connect(m_table, &grids::ReportControl::columnOrderChanged, this, [this] { OnColumnOrderChanged(); });
    connect(m_table, &CPropertyChooserListCtrl::columnsShownChanged, this, [this] { RefreshExcluded(); });
}

// The worker uses this object and its m_job, so it must have ended before the members go.
// Destroying a std::thread that is still joinable would also terminate the program.
CPropertyChooserDlg::~CPropertyChooserDlg() { StopPreviewThread(); }

// Gives the four arrow buttons one shared handler: it carries out the move for the id, then
// rebuilds the keep text from the table and shows it.
QPushButton* CPropertyChooserDlg::AddIconButton(int id, const QString& text, const QString& tip, const QRect& rect) {
    QPushButton* button = AddButton(id, text, rect);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    connect(button, &QPushButton::clicked, this, [this, id] {
        catchForWindow(kChooserClass, u"OnBtnClicked", [&] {
            // While a message stands in the table there are no previewed columns to move, and
            // rebuilding the keep text from that state could lose the list the user had.
            if (m_table->GetDisplayState() != CPropertyChooserListCtrl::Data) {
                return;
            }
            switch (id) {
                case IDC_DISCARD_ALL: OnDiscardAll(); break;
                case IDC_KEEP_ALL: OnKeepAll(); break;
                case IDC_KEEP_SELECTED: OnKeepSelected(); break;
                // Stands for IDC_DISCARD_SELECTED, the one remaining id this handler is connected
                // for.
                default: OnDiscardSelected(); break;
            }
            ConstructChosenPropertiesTextFromGUI();
            ShowControls();
        });
    });
    return button;
}

bool CPropertyChooserDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    return catchForWindow(kChooserClass, u"OnInitDialog", [&] {
        AddAnchor(1912, 4);
        AddAnchor(IDC_SOURCE, 4);
        AddAnchor(IDC_BROWSE, 1);
        AddAnchor(IDOK, 3);
        AddAnchor(IDCANCEL, 3);
        AddAnchor(IDHELP, 3);
        AddAnchor(1402, 2);
        AddAnchor(IDC_KEEP_TEXT, 6);
        AddAnchor(IDC_TABLE, 8);
        AddAnchor(IDC_EXCLUDED, 12);
        AddAnchor(IDC_LOCK_WIDTH, 2);
        // Has to agree with the anchors just added, which are those of the locked state:
        // OnChkLockWidth flips this flag and picks the other set by it.
        m_widthLocked = true;
        static_cast<QPushButton*>(GetDlgItem(IDC_LOCK_WIDTH))->setText(QStringLiteral("Locked"));
        // A source that may not be edited is still shown and previewed; just the ways to change it
        // are taken away.
        if (!m_editable) {
            m_sourceEdit->setReadOnly(true);
            m_sourceEdit->setEnabled(false);
            GetDlgItem(IDC_BROWSE)->hide();
        }
        m_table->SetUpdateMessage();
        ShowControls();
        StartPreview();
        m_columnChanges = true;
    });
}

// Switches between two sets of anchors by removing the old ones before adding the new, so that no
// control keeps an anchor from the previous mode. The arrow buttons and the label 1866 are
// anchored in the free mode alone.
void CPropertyChooserDlg::OnChkLockWidth() {
    const int buttons[] = {IDC_KEEP_ALL, IDC_KEEP_SELECTED, IDC_DISCARD_ALL, IDC_DISCARD_SELECTED, 1866, IDC_LOCK_WIDTH};
    for (int id : buttons) {
        RemoveAnchor(id);
    }
    RemoveAnchor(IDC_EXCLUDED);
    RemoveAnchor(IDC_TABLE);
    m_widthLocked = !m_widthLocked;
    if (m_widthLocked) {
        // The same three anchors as in OnInitDialog. A change to one place needs the same change
        // in the other, or unlocking and locking again would give a different layout from the
        // first one.
        AddAnchor(IDC_EXCLUDED, 12);
        AddAnchor(IDC_TABLE, 8);
        AddAnchor(IDC_LOCK_WIDTH, 2);
    } else {
        // The table widens with the dialog; the excluded list and its buttons keep their width and
        // move right.
        for (int id : buttons) {
            AddAnchor(id, id == IDC_LOCK_WIDTH ? 3 : 1);
        }
        AddAnchor(IDC_EXCLUDED, 9);
        AddAnchor(IDC_TABLE, 12);
    }
    static_cast<QPushButton*>(GetDlgItem(IDC_LOCK_WIDTH))->setText(m_widthLocked ? QStringLiteral("Locked") : QStringLiteral("Free"));
}

void CPropertyChooserDlg::resizeEvent(QResizeEvent* event) {
    // The base class handles the resize first, so that the table copies the placeholder's geometry
    // afterwards and not the old one.
    CQuillonBaseDlg::resizeEvent(event);
    if (m_table != nullptr && m_placeholder != nullptr) {
        m_table->setGeometry(m_placeholder->geometry());
    }
}

void CPropertyChooserDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The key is consumed here and not passed on, since QDialog would answer Enter by pressing
        // a default button.
        OnBtnClickedRefresh();
        return;
    }
    CQuillonBaseDlg::keyPressEvent(event);
}

// Takes over the source and the reset option in any case, but the record count only if it is a
// number. With m_records at 10 and an empty field it returns false and the count stays 10: Reload
// ignores the result, writes 10 back and goes on, whereas OnOK stops.
bool CPropertyChooserDlg::ReadControls() {
    m_source = m_sourceEdit->text().toStdU16String();
    m_resetLayout = m_resetCheck->isChecked();
    bool number = false;
    const int records = m_recordsEdit->text().toInt(&number);
    if (number) {
        m_records = records;
    }
    return number;
}

// Writes the members over whatever the fields contain. A handler that wants to keep what the user
// has typed must call ReadControls first.
void CPropertyChooserDlg::ShowControls() {
    m_sourceEdit->setText(qtext(m_source));
    m_recordsEdit->setText(QString::number(m_records));
    m_resetCheck->setChecked(m_resetLayout);
    m_keepEdit->setText(qtext(m_keepText));
}

std::u16string CPropertyChooserDlg::GetChosenPropertiesText() const {
    return propertychooser::ChosenPropertiesText(m_allKept, m_keepText);
}

// Returns whether a worker was started, which says nothing yet about the preview's success. The
// earlier worker is stopped before anything else, so no two workers use m_job at once. An empty
// source starts none and puts a hint in the table.
bool CPropertyChooserDlg::StartPreview() {
    StopPreviewThread();
    if (m_source.empty()) {
        m_table->SetErrorMessage(u"Please define a Source location");
        RefreshExcluded();
        return false;
    }
    m_table->ClearColumnSelection();
    // The worker reads a copy of the parameters of its own: the component stays the UI thread's.
    kestrel::Ptr<kestrel::iPropertyCollection> copy;
    if (m_parameters != nullptr) {
        // clone() returns a plain kestrel::Object, so the collection interface has to be asked for
        // by its tag.
        kestrel::Object* cloned = m_parameters->clone();
        copy = kestrel::Ptr<kestrel::iPropertyCollection>(
            static_cast<kestrel::iPropertyCollection*>(cloned->getAs(kestrel::iPropertyCollection::Tag())));
    }
    PropertyPreviewRequest request;
    request.source = m_source;
    request.maximum = m_records;
    request.identity = CPropertyPreviewJob::Identity(m_componentGuid, m_parameters, m_edited);
    request.parameterNames = CPropertyPreviewJob::PreviewableParameters(m_parameters);
    // The request takes what get() returns, so the Ptr has to live as long as the run does. That
    // is why it is moved into the worker's lambda below.
    request.parameters = copy.get();
    // Both buttons stay off while the worker runs; PreviewEnded switches them on again.
    GetDlgItem(IDOK)->setEnabled(false);
    GetDlgItem(IDCANCEL)->setEnabled(false);
    // Marks the outcome as belonging to this run. If run 3 is stopped in favour of run 4, its
    // queued call may still arrive, but it carries 3 and PreviewEnded drops it.
    const unsigned generation = ++m_generation;
    m_previewing = true;
    // Must be cleared before the thread starts. Cleared afterwards, it could wipe out the true set
    // by a quick worker, and StopPreviewThread would then wait without end.
    m_workerDone = false;
    m_worker = std::thread([this, generation, request, copy = std::move(copy)]() mutable {
        std::u16string text;
        const bool ok = m_job.Run(request, text);
        // Lets go of the parameter copy on the worker, after the run and before the outcome is
        // posted. The lambda is mutable so that this assignment is possible.
        copy = kestrel::Ptr<kestrel::iPropertyCollection>();
        // The outcome goes to the UI thread; the dialog joins this worker before it goes, so the
        // posted call finds it or is dropped with it.
        QMetaObject::invokeMethod(
            this, [this, generation, ok, text] { PreviewEnded(generation, ok, text); }, Qt::QueuedConnection);
        // The worker's last step, so whoever sees the flag can join with next to no wait.
        m_workerDone = true;
    });
    return true;
}

// Blocks the UI thread until the worker has ended, and returns at once if none was started or it
// has been joined already. No events are handled meanwhile, so an outcome posted during the wait
// is delivered only after this method has returned.
void CPropertyChooserDlg::StopPreviewThread() {
    if (!m_worker.joinable()) {
        return;
    }
    m_job.Stop();
    // The server answers a stopped job at once; one that does not has its call stopped, again and
    // again, since a stop before the call is under way does nothing.
    const auto grace = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!m_workerDone) {
        if (std::chrono::steady_clock::now() >= grace) {
            m_job.StopCallInFlight();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_worker.join();
}

void CPropertyChooserDlg::PreviewEnded(unsigned generation, bool ok, const std::u16string& text) {
    if (generation != m_generation) {
        return;  // a preview stopped for a newer one
    }
    // The queued call can run before the worker has set its flag. The thread is then left
    // joinable, and the next StopPreviewThread joins it, so there is no waiting here.
    if (m_worker.joinable() && m_workerDone) {
        m_worker.join();
    }
    m_previewing = false;
    GetDlgItem(IDCANCEL)->setEnabled(true);
    // The text has two meanings: after a failure it is the message to show, after a success the
    // input for the property display. OK is enabled again after a failure too, so the dialog can
    // still be accepted.
    if (!ok) {
        m_columnChanges = false;
        m_table->SetErrorMessage(text);
        RefreshExcluded();
        GetDlgItem(IDOK)->setEnabled(true);
        return;
    }
    // The result decides about OK: if the display could not be built, OK stays off, while Cancel
    // has already been enabled above.
    const bool shown = catchForWindow(kChooserClass, u"CadenceForProperties", [&] {
        // An empty keep text stands for keeping every property.
        m_allKept = m_keepText.empty();
        bool listApplied = false;
        try {
            // The return value is negated: when it is false, the keep text is rebuilt from the
            // columns on show; when it is true, m_keepText stays as it was.
            listApplied = !m_table->UpdatePropertyDisplay(text, m_keepText, propertychooser::kRecordLimit);
        } catch (kestrel::Exception& e) {
            m_table->SetErrorMessage(e.what() != nullptr ? e.what() : u"Unknown Error updating properties");
            // The table shows the message, and the exception goes on to catchForWindow, so that
            // the block counts as failed.
            throw;
        }
        if (listApplied) {
            ConstructChosenPropertiesTextFromGUI();
        }
        m_keepEdit->setText(qtext(m_keepText));
    });
    RefreshExcluded();
    GetDlgItem(IDOK)->setEnabled(shown);
}

// Text and flag come from the same reading of the table, so they cannot disagree. Columns that are
// not visible are left out of the text.
void CPropertyChooserDlg::ConstructChosenPropertiesTextFromGUI() {
    const propertychooser::VisibleNames names = m_table->GetVisibleColumnNames(u",");
    m_keepText = names.text;
    m_allKept = names.allInOrder;
}

// Rebuilds the whole list, which destroys its items and their selection. Code that needs either
// must take it before anything triggers a refresh.
void CPropertyChooserDlg::RefreshExcluded() {
    m_excluded->clear();
    for (const std::u16string& name : m_table->DiscardedNames()) {
        m_excluded->addItem(qtext(name));
    }
}

void CPropertyChooserDlg::OnBtnClickedRefresh() {
    catchForWindow(kChooserClass, u"OnBtnClickedRefresh", [&] {
        ReadControls();
        // Keeps order signals from being taken for the user's own changes while the message
        // replaces the columns.
        m_columnChanges = false;
        m_table->SetUpdateMessage();
        if (m_resetLayout) {
            // Emptying the text is all the reset takes, because the finished preview reads an
            // empty one as everything kept.
            m_keepText.clear();
        }
        ShowControls();
        StartPreview();
        m_columnChanges = true;
    });
}

void CPropertyChooserDlg::OnBtnClickedBrowse() {
    catchForWindow(kChooserClass, u"OnBtnClickedBrowse", [&] {
        ReadControls();
        const SourceChooser& chooser = sourceChooser();
        if (!chooser) {
            return;
        }
        // A Windows server names its files with backslashes; elsewhere "/" is the separator and stays.
        std::u16string source = m_source;
        // On a Windows server "d/a.txt,d/b.txt" becomes "d\a.txt,d\b.txt", which the split below
        // turns into two entries. The replacement works on a copy, so m_source keeps its slashes
        // if the choice is abandoned.
        if (m_connection.get() != nullptr && m_connection->IsServerWindows()) {
            std::replace(source.begin(), source.end(), u'/', u'\\');
        }
        std::vector<std::u16string> sources = splitSources(source);
        // The chooser gets the current entries and changes the vector in place. When it returns
        // false, source, keep text and table stay as they are.
        if (!chooser(m_connection.get(), sources, this)) {
            return;
        }
        std::u16string joined;
        for (const std::u16string& each : sources) {
            // Two entries "a" and "b" give "a,b". The comma depends on whether anything has been
            // joined so far, not on the position, so empty entries at the front add none.
            joined += (joined.empty() ? u"" : u",") + each;
        }
        m_source = joined;
        m_table->SetUpdateMessage();
        m_keepText.clear();  // a new source starts with every property kept
        ShowControls();
        StartPreview();
    });
}

void CPropertyChooserDlg::OnDiscardAll() {
    m_table->DiscardAll();
    // Cleared because the selection would otherwise go on referring to columns that were just
    // discarded.
    m_table->ClearColumnSelection();
}

void CPropertyChooserDlg::OnKeepAll() { m_table->RetainAll(); }

void CPropertyChooserDlg::OnKeepSelected() {
    // The names are taken first: each column shown refills the list.
    std::vector<std::u16string> chosen;
    // Runs from the bottom up, so the names are restored in the reverse of the list's sorted
    // order: with a, b and c selected, c comes first and a last.
    for (int row = m_excluded->count() - 1; row >= 0; --row) {
        if (m_excluded->item(row)->isSelected()) {
            chosen.push_back(m_excluded->item(row)->text().toStdU16String());
        }
    }
    for (const std::u16string& name : chosen) {
        m_table->RetainNamedProperty(name);
    }
}

void CPropertyChooserDlg::OnDiscardSelected() {
    // Without a selection nothing is discarded, and the rebuild of the keep text that follows in
    // the button's handler reads unchanged columns.
    if (m_table->ColumnSelection().HasSelection()) {
        m_table->DiscardSelectedProperties();
        m_table->ClearColumnSelection();
    }
}

void CPropertyChooserDlg::OnColumnOrderChanged() {
    if (!m_columnChanges) {
        return;
    }
    catchForWindow(kChooserClass, u"OnReportColumnOrderChanged", [&] {
        // Read first, because ShowControls at the end rewrites the fields and would undo a source
        // or record count typed but not yet loaded.
        ReadControls();
        ConstructChosenPropertiesTextFromGUI();
        ShowControls();
    });
}

void CPropertyChooserDlg::OnOK() {
    if (!ReadControls()) {
        return;  // a record count that is no number keeps the dialog open
    }
    CQuillonBaseDlg::OnOK();
}
