// The candidate names shown in a link dialog's combo box.
#include "definitions/ui/ParentLinkCombo.h"

#include <QtWidgets/QComboBox>

#include "definitions/model/ParentLinkChoices.h"
#include "appframe/Text.h"
#include "kestrel/CText.h"
#include "kestrelCore/CatchProtocol.h"

// Fills the box from the candidates, then finds the row of the chosen name by text. The order
// matters: sorting moves the rows, and selecting a row overwrites the edit text, so the chosen
// name is put back last.
void FillParentLinkCombo(const CParentLinkChoices& choices, QComboBox& box, bool sorted) {
    kestrel::guardedCatch(u"CLinkPropertyDlg", u"SetComboBox", [&] {
        const kestrel::Array<kestrel::WideString>& candidates = choices.GetCandidates();
        box.clear();
        for (std::uint32_t i = 0; i < candidates.getSize(); ++i) {
            box.addItem(appframe::toQString(candidates[i]));
        }
        if (sorted) {
            box.model()->sort(0);
        }
        // The position the box gave the last equal candidate; the box's first without one.
        int position = box.count() > 0 ? 0 : -1;
        // A null name is compared as an empty one, and so is a null candidate below.
        const char16_t* name = choices.GetChosen().c_str() != nullptr ? choices.GetChosen().c_str() : u"";
        for (std::uint32_t i = 0; i < candidates.getSize(); ++i) {
            const char16_t* candidate = candidates[i].c_str() != nullptr ? candidates[i].c_str() : u"";
            if (kestrel::compareNoCase(candidate, name) == 0) {
                // The loop runs on after a match, so a later one wins: for "width" among "x",
                // "Width", "WIDTH" the position goes from 1 to 2. The row lookup respects case to
                // tell such names apart, and it searches the box because a sorted row need not
                // equal i.
                position = box.findText(appframe::toQString(candidates[i]), Qt::MatchFixedString | Qt::MatchCaseSensitive);
            }
        }
        box.setCurrentIndex(position);
        if (box.isEditable()) {
            box.setEditText(appframe::toQString(choices.GetChosen()));
        }
    });
}
