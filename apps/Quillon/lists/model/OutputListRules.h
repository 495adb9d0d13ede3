// COutputListRules and COutputListOwner: the output table's value types and what an ended edit
// of one of its cells means.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// The page that keeps the parameter definition's outputs.
class COutputListOwner {
public:
    virtual ~COutputListOwner() = default;
    // A new output is added under its name (row tells the page which list row to drop when the
    // name is taken); otherwise the named output's type and category are stored.
    virtual void SetOutput(const char16_t* name, const char16_t* typeTag, const char16_t* category, int row,
                           bool newOutput) = 0;
};

enum class OutputEditStep {
    RemoveRow,       // the name of a new row was cancelled: the row goes, the page is not told
    EndOnly,         // any other cancelled edit: the output and its row stay as they are
    NameNewOutput,   // a new row was named: its type becomes the flexible value's, the page adds it
    ChangeType,
    ChangeCategory,
};

class COutputListRules {
public:
    static constexpr int NameColumn = 0;
    static constexpr int TypeColumn = 1;
    static constexpr int CategoryColumn = 2;

    // The class tags offered for the Type column, in the order the drop-down shows them.
    static const kestrel::Array<kestrel::WideString>& TypeTags();
    // The type a new output starts with.
    static const char16_t* NewOutputTypeTag();
    // A text of null means the editor was cancelled.
    static OutputEditStep StepFor(const char16_t* text, int column);
};
