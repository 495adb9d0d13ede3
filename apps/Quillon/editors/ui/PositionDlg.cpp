// CPositionDlg: the ten elements' controls over the page's value, the groups the server does not
// offer for the element disabled, and the server's explanatory page beside them.
#include "editors/ui/PositionDlg.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "appframe/Text.h"
#include "connection/model/ServerConnection.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/DialogAnchorLayout.h"
#include "editors/ui/HtmlCtrl.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/Stylesheet.h"
#include "kestrel/Value.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "shell/model/DataObjectDefaults.h"

namespace {

// Handed to the guards together with the method's name, so it has to match the class.
constexpr const char16_t* kPositionPageClass = u"CPositionDlg";
// Appended directly to the connection's root address; the leading slash is the separator.
constexpr const char16_t* kPositionServerPagePath = u"/reporting/html/positionDialog.html";

const char* const kPositionHelp =
    "Specify the reporting object's position. Set values as either a percentage of the available space or a fixed "
    "quantity. Modified values are displayed with an asterisk (*) and override the values inherited from the current "
    "style. To reset all values to their defaults, click Reset to Defaults.";

// The control ids of each element's value edit, unit box and asterisk, in element order.
constexpr int kPositionEditIds[] = {1394, 1395, 1396, 1023, 1378, 1397, 1398, 1027, 1029, 1025};
// The three tables are read with the same entry number, half the text index, so they must keep the
// same length and order. The bottom margin has text index 6 and so entry 3: edit 1023, unit box
// 1024, asterisk 2023.
constexpr int kPositionUnitIds[] = {1003, 1005, 1008, 1024, 1026, 1020, 1010, 1028, 1037, 1022};
constexpr int kPositionAsteriskIds[] = {2021, 2026, 2022, 2023, 2024, 2025, 2027, 2028, 2031, 2032};

// Ignores case and treats a null entry as an empty name. An empty list offers nothing, so
// DisableUnofferedGroups has to deal with that case beforehand.
bool offersPositionGroup(const kestrel::Array<kestrel::WideString>& offered, const char16_t* group) {
    for (std::uint32_t i = 0; i < offered.getSize(); ++i) {
        if (kestrel::compareNoCase(offered[i].isNull() ? u"" : offered[i].c_str(), group) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Only stores the value; the controls are made in OnInitDialog. Until then the methods that touch
// them return early, and the value can already be read and restyled. Connection and stylesheet may
// be null, as both are tested before use.
CPositionDlg::CPositionDlg(CQNServerConnection* connection, const Texts& positionValue,
                           const kestrel::WideString& parameterName, const kestrel::WideString& componentGuid,
                           kestrel::Stylesheet* stylesheet, QWidget* parent)
    : CQN_PropertyPage(parent),
      m_connection(connection),
      m_parameterName(parameterName),
      m_componentGuid(componentGuid),
      m_stylesheet(stylesheet) {
    setWindowTitle(QStringLiteral("Position"));
    m_value.Initialize(positionValue);
}

CPositionDlg::~CPositionDlg() = default;

kestrel::WideString CPositionDlg::GetHelpTopic() const { return PositionSetting::HelpTopic(); }

// The width edit, the first control made. Its pointer also tells UpdateControls and
// ProcessDialogData whether the controls exist.
QWidget* CPositionDlg::MainControl() const { return m_edits[0]; }

// One element's label, value edit, unit box and asterisk in four cells of a grid row, from column.
void CPositionDlg::makeElementRow(QWidget* owner, int index, const QString& label, QGridLayout* grid, int row,
                                  int column) {
    // The value is a row of texts in pairs, the amount at an even index and its unit at the next
    // odd one. Halving the index gives the element's place in the control arrays.
    const std::size_t at = static_cast<std::size_t>(index / 2);
    const QString name = appframe::toQString(CPositionValue::GetElementAt(index).name);
    m_labels[at] = new QLabel(label, owner);
    auto* edit = new QLineEdit(owner);
    // The labels repeat, "Top:" standing in both Margin and Padding, so a screen reader needs the
    // element's own name.
    edit->setAccessibleName(name);
    SetDialogItemId(edit, kPositionEditIds[at]);
    auto* units = new QComboBox(owner);
    units->setAccessibleName(name + QStringLiteral(" unit"));
    // A sorted drop-down list.
    QStringList offered{QStringLiteral("Pixels"), QStringLiteral("Inches"), QStringLiteral("Centimeters")};
    // Indexes 0 and 2 are Width and Height; margins and paddings are not offered a percentage.
    if (index < 4) {
        offered << QStringLiteral("Percent");
    }
    // Sorting puts Centimeters before Inches, Percent and Pixels. A unit's row therefore depends
    // on the element, which is why UpdateControls looks units up by text.
    offered.sort(Qt::CaseInsensitive);
    units->addItems(offered);
    SetDialogItemId(units, kPositionUnitIds[at]);
    auto* asterisk = new QLabel(QStringLiteral("*"), owner);
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(8);
    asterisk->setFont(small);
    asterisk->setToolTip(QStringLiteral("Set for this element"));
    asterisk->hide();
    SetDialogItemId(asterisk, kPositionAsteriskIds[at]);
    m_edits[at] = edit;
    m_units[at] = units;
    m_asterisks[at] = asterisk;
    edit->setMinimumWidth(44);
    edit->setMaximumWidth(72);
    units->setMaximumWidth(100);
    grid->addWidget(m_labels[at], row, column);
    grid->addWidget(edit, row, column + 1);
    grid->addWidget(units, row, column + 2);
    grid->addWidget(asterisk, row, column + 3);
    // editingFinished comes on Return or when the focus leaves, so half-typed numbers do not reach
    // the value.
    connect(edit, &QLineEdit::editingFinished, this, [this] {
        catchForWindow(kPositionPageClass, u"OnElementChange", [&] { OnElementChange(); });
    });
    // activated comes only from the user's choice, not from setCurrentIndex, so filling the boxes
    // in UpdateControls does not call OnElementChange.
    connect(units, &QComboBox::activated, this, [this] {
        catchForWindow(kPositionPageClass, u"OnElementChange", [&] { OnElementChange(); });
    });
}

void CPositionDlg::OnInitDialog() {
    catchForWindow(kPositionPageClass, u"OnInitDialog", [&] {
        auto* layout = new QGridLayout(this);
        m_helpText = new QPlainTextEdit(this);
        m_helpText->setReadOnly(true);
        m_helpText->setBackgroundRole(QPalette::Button);
        m_helpText->setPlainText(QString::fromUtf8(kPositionHelp));
        m_helpText->setMaximumHeight(64);
        m_helpText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        SetDialogItemId(m_helpText, IDC_HELP_TEXT);
        layout->addWidget(m_helpText, 0, 0, 1, 2);

        auto* fields = new QVBoxLayout;
        auto* sizes = new QGridLayout;
        makeElementRow(this, 0, QStringLiteral("Width:"), sizes, 0, 0);
        // Starts at column 4 because an element takes four columns.
        makeElementRow(this, 2, QStringLiteral("Height:"), sizes, 0, 4);
        fields->addLayout(sizes);
        const struct {
            const char* title;
            int first;
            // The address of the member, through which the loop below stores each box it makes for
            // DisableUnofferedGroups.
            QWidget** group;
        } boxes[] = {{"Margin", 4, &m_marginGroup}, {"Padding", 12, &m_paddingGroup}};
        for (const auto& box : boxes) {
            auto* group = new QGroupBox(QString::fromUtf8(box.title), this);
            auto* grid = new QGridLayout(group);
            const char* sides[] = {"Top:", "Bottom:", "Left:", "Right:"};
            // Top and Bottom in the first row, Left and Right in the second.
            for (int side = 0; side < 4; ++side) {
                // For the right padding, side 3, the index is 12 + 2 * 3 = 18, so entry 9, in row
                // 3 / 2 = 1 and column 4 * (3 % 2) = 4.
                makeElementRow(group, box.first + 2 * side, QString::fromUtf8(sides[side]), grid, side / 2, 4 * (side % 2));
            }
            *box.group = group;
            fields->addWidget(group);
        }
        m_reset = new QPushButton(QStringLiteral("Reset to Defaults"), this);
        SetDialogItemId(m_reset, IDC_RESET);
        connect(m_reset, &QPushButton::clicked, this, [this] {
            catchForWindow(kPositionPageClass, u"OnResetToDefaults", [&] { OnResetToDefaults(); });
        });
        fields->addWidget(m_reset, 0, Qt::AlignLeft);
        fields->addStretch(1);
        layout->addLayout(fields, 1, 0);

        // Holds the place of the server's page and stays visible as an empty frame when there is
        // no connection or the page's control cannot be created.
        auto* placeholder = new QLabel(this);
        placeholder->setFrameShape(QFrame::Box);
        placeholder->setMinimumSize(100, 80);
        SetDialogItemId(placeholder, IDC_SERVER_PAGE);
        layout->addWidget(placeholder, 1, 1);
        layout->setColumnStretch(1, 1);
        layout->setRowStretch(1, 1);

        // Without a server there is no page to explain the layout; the fields work all the same.
        if (m_connection.get() != nullptr) {
            m_serverPage = new CHtmlCtrl();
            if (m_serverPage->CreateFromStatic(placeholder)) {
                layout->addWidget(m_serverPage, 1, 1);
                kestrel::WideString address = m_connection->GetRootAddress();
                address += kPositionServerPagePath;
                m_serverPage->LoadFromURL(address);
            }
        }
        // Both calls need the rows and group boxes made above, so they come last.
        UpdateControls();
        DisableUnofferedGroups();
    });
}

void CPositionDlg::DisableUnofferedGroups() {
    kestrel::Array<kestrel::WideString> offered;
    GetDataObjectDefaults(u"Position", m_componentGuid.c_str(), m_parameterName.c_str(), offered);
    // An empty answer says nothing about the groups, so everything stays enabled; going on would
    // disable the lot.
    if (offered.getSize() == 0) {
        return;
    }
    // Width and Height stand outside the boxes and are groups of their own, so their label, edit
    // and unit box are disabled one by one.
    for (int index = 0; index < 4; index += 2) {
        if (!offersPositionGroup(offered, CPositionValue::GroupOf(index))) {
            const std::size_t at = static_cast<std::size_t>(index / 2);
            for (QWidget* widget : {static_cast<QWidget*>(m_labels[at]), static_cast<QWidget*>(m_edits[at]),
                                    static_cast<QWidget*>(m_units[at])}) {
                widget->setEnabled(false);
            }
        }
    }
    // Disabling a group box also disables the controls in it.
    m_marginGroup->setEnabled(offersPositionGroup(offered, u"Margin"));
    m_paddingGroup->setEnabled(offersPositionGroup(offered, u"Padding"));
}

void CPositionDlg::UpdateControls() {
    kestrel::guarded(kPositionPageClass, u"UpdateControls", [&] {
        // Before the window exists there is nothing to fill. The value keeps its changes, and
        // OnInitDialog calls this again once the controls are there.
        if (!HasWindow() || m_edits[0] == nullptr) {
            return;
        }
        for (int index = 0; index < CPositionValue::kTextCount; index += 2) {
            ValueEdit(index)->setText(appframe::toQString(m_value.ControlText(index)));
            QComboBox* units = UnitBox(index);
            const QString unit = appframe::toQString(m_value.ControlText(index + 1));
            // MatchFixedString ignores case: "inches" selects Inches, and ProcessDialogData then
            // reads back the box's spelling.
            int found = units->findText(unit, Qt::MatchFixedString);
            // A unit the box does not offer is shown as it is, so that it is written back unchanged.
            if (found < 0) {
                units->addItem(unit);
                found = units->count() - 1;
            }
            units->setCurrentIndex(found);
        }
        UpdateAsterisks();
    });
}

void CPositionDlg::UpdateAsterisks() {
    kestrel::guarded(kPositionPageClass, u"UpdateAsterisks", [&] {
        for (int index = 0; index < CPositionValue::kTextCount; index += 2) {
            // Asks the value, not the edit, so text typed since the last ProcessDialogData has no
            // effect yet.
            Asterisk(index)->setVisible(m_value.IsSet(index));
        }
    });
}

bool CPositionDlg::ProcessDialogData() {
    return kestrel::guarded(kPositionPageClass, u"ProcessDialogData", [&] {
        // Without controls the value is already current, which counts as success.
        if (!HasWindow() || m_edits[0] == nullptr) {
            return true;
        }
        for (int index = 0; index < CPositionValue::kTextCount; index += 2) {
            m_value.SetControlText(index, appframe::toWideString(ValueEdit(index)->text()));
            m_value.SetControlText(index + 1, appframe::toWideString(UnitBox(index)->currentText()));
        }
        // Runs after the loop, when each amount and its unit have been copied, so that no element
        // is judged by a new amount with an old unit.
        m_value.UpdateModifiedElements();
        return true;
    });
}

// The controls are read first, since the asterisks show the state of the value. The edits
// themselves are not refilled, so the user's text stays as typed.
void CPositionDlg::OnElementChange() {
    ProcessDialogData();
    UpdateAsterisks();
}

// The controls are not read here; doing so after the reset would bring back the old entries.
void CPositionDlg::OnResetToDefaults() {
    m_value.ResetToDefaults();
    UpdateControls();
}

// Gives the stored value. Entries still in the controls are included only after ProcessDialogData.
void CPositionDlg::GetStrings(Texts& out) const { m_value.GetStrings(out); }

void CPositionDlg::GetCurrentStyle(kestrel::WideString& out) const {
    kestrel::guarded(kPositionPageClass, u"GetCurrentStyle", [&] { m_value.GetCurrentStyle(out); });
}

void CPositionDlg::SetStyle(const kestrel::WideString& style) {
    kestrel::guarded(kPositionPageClass, u"SetStyle", [&] {
        m_value.SetStyleName(style);
        // Without a style name or a valid stylesheet only the name changes, and
        // SetDefaultStyleElements is not called.
        if (!style.isEmpty() && m_stylesheet != nullptr && m_stylesheet->isValid()) {
            Texts styleValue;
            // A style whose position cannot be read inherits the built-in defaults.
            kestrel::guardedCatch(kPositionPageClass, u"SetStyle",
                                  [&] { m_stylesheet->getStylePropertyValue(style.c_str(), VLT_Position).getArray(styleValue); });
            m_value.SetDefaultStyleElements(styleValue);
        }
        // The control strings are rebuilt before UpdateControls, which shows exactly those; in the
        // other order the page would show the former style's values.
        m_value.UpdateControlStrings();
        UpdateControls();
    });
}
