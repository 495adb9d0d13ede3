// The link dialogs' drop-down lists of candidate names.
#pragma once

class CParentLinkChoices;
class QComboBox;

// The combo box lists the candidates (a sorted one in its own order), selects the last one equal
// to the chosen name (A-Z folded; else the first) and, where it can be typed into, shows the
// chosen name. Failures are logged, not shown.
void FillParentLinkCombo(const CParentLinkChoices& choices, QComboBox& box, bool sorted);
