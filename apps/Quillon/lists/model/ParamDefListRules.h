// CParamDefListRules and CParamDefListOwner: the metadata table's name checks and end-of-edit
// decisions, and what it asks of the page that owns its items.
#pragma once

#include "kestrel/BaseString.h"
#include "lists/model/MetaDataRow.h"

// The page that owns the metadata items the table shows.
class CParamDefListOwner {
public:
    virtual ~CParamDefListOwner() = default;
    virtual int GetItemCount() const = 0;
    // The stored item; a row outside the items is an exception.
    virtual const MetaDataRow& GetItem(int row) const = 0;
    // Stores the table's edited copy of the row (a row equal to the count appends); false when refused.
    virtual bool SetItem(int row, int column, const MetaDataRow& item) = 0;
    virtual int GetColumnCount() const { return 2; }
    // Another item than the row has exactly that name.
    virtual bool IsDuplicate(const char16_t* name, int row) const = 0;
    // Refreshes the page's controls after a committed cell or a selection change.
    virtual void OnListCallback() = 0;
    // While false the page lists no reserved names, and no row is shown disabled.
    virtual bool ShowsReservedMetadata() const = 0;
};

// The end flags of an edit: bit 4 set means cancelled.
constexpr int kEditCancelled = 4;

enum class MetadataEditStep {
    RemoveNewRow,  // a cancelled edit of a row the page has no item for yet
    KeepRow,       // a cancelled edit of an existing row: nothing changes
    ReportName,    // a bad name: the message, then the name editor again
    Store,         // the text goes into the cell and the page is given the row
};

class CParamDefListRules {
public:
    static constexpr const char16_t* MessageCaption = u"Metadata";

    // The message for a bad name, or a null text for a good one.
    static kestrel::WideString ValidateMetaDataName(const char16_t* name, bool duplicate);
    static bool IsRowDisabled(bool hasOwner, bool ownerShowsReserved, const char16_t* name);
    // A text of null means no text was given (a cancelled editor).
    static MetadataEditStep FirstStep(int flags, const char16_t* text, bool newRow, int column,
                                      const kestrel::WideString& nameMessage);
    // After a stored name of a new row with no cell clicked next, its Value is edited next.
    static void NextCellAfterStore(bool newRow, int column, int& nextRow, int& nextColumn, int row);
};
