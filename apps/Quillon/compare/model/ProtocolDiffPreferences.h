// CProtocolDiffPreferences: the comparison settings of the user, kept under "Options\ProtocolDiff".
#pragma once

#include "dialogs/model/OptionsRules.h"
#include "kestrel/BaseString.h"

// The values are read from the settings store at each question, so that every window sees a
// change at once: "UseDefaultTextDiff" (1), "TextDiffTool", "TextDiffToolArgs" (the two files'
// placeholders, each quoted), "DefaultDiffScale" (75) and "DiffSettingsOnShift" (0).
class CProtocolDiffPreferences {
public:
    static constexpr int DefaultDiffScale = 75;
    static constexpr const char16_t* DefaultToolArgs = u"\"%1\" \"%2\"";

    static CProtocolDiffPreferences& GetInstance();

    // The key, below the application's "Options" key.
    static kestrel::WideString GetKey();
    void GetDiffSettings(DiffToolSettings& settings) const;
    // Stores what changed: the default-tool choice, and a non-empty path and arguments; nothing is
    // written when nothing changed. The first argument is kept for the callers that pass it (0).
    void SetDiffSettings(int, const DiffToolSettings& settings);
    // The scale of a new comparison's diagrams, kept 10 to 200.
    int GetDefaultDiffScale() const;
    bool GetDiffSettingsOnShift() const;
};
