// The rules of the data-source list dialog over the server's data-source records: the selection
// text it returns, its lines and tips, the note on the credentials, the Edit button and OK.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

namespace kestrel {
struct iPropertyCollection;
}

class CSQLDataSourceListRules {
public:
    using Records = kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>>;

    static constexpr const char16_t* kDataSourcePrefix = u"DataSource=";
    static constexpr const char16_t* kConnectionPrefix = u"Name=";
    static constexpr const char16_t* kRefusedText =
        u"You do not have access to this data source. As an administrator the only thing you can do with it is "
        u"delete it.";

    // The selection the dialog opens with: the text after "DataSource=" (any case), else none.
    static kestrel::WideString InitialSelection(const char16_t* initialText);
    // Whether the text begins with "Name=" (any case): a connection opened by the protocol itself.
    static bool IsConnectionName(const kestrel::WideString& selection);
    static kestrel::WideString ConnectionNameOf(const kestrel::WideString& selection);

    // One line per record with a name: "Name (Description)", or the name alone.
    struct Line {
        kestrel::WideString text;
        int record = -1;
    };
    // The lines, and the record the selection names (A-Z folded; the last match wins), -1 for none.
    static std::vector<Line> Lines(const Records& records, const kestrel::WideString& selection, int& selected);

    // The selection text once the list's selection is the record (-1: none).
    static kestrel::WideString SelectionOf(const Records& records, int selected, const kestrel::WideString& selection);

    // The note that replaces the user name and password fields; empty: the fields show.
    static kestrel::WideString CredentialsNote(const kestrel::iPropertyCollection* record,
                                               const kestrel::WideString& connectionName, bool userNameSupplied);

    enum class EditButton { Hidden, Edit, View };
    static EditButton EditButtonOf(bool editingEnabled, const kestrel::iPropertyCollection* record);
    // A record whose privilege is exactly "None" cannot be chosen.
    static bool IsRefused(const kestrel::iPropertyCollection* record);

    // The tip of a record: its line, then its kind.
    static kestrel::WideString Tooltip(const Records& records, int index);

    // The question after a failed log-in test: the error text up to its details, then
    // ". Do you wish to continue?".
    static kestrel::WideString LogInFailureQuestion(const kestrel::WideString& errorText);

    // A text property of the record; empty when absent.
    static kestrel::WideString TextOf(const kestrel::iPropertyCollection* record, const char16_t* name);
    static bool Has(const kestrel::iPropertyCollection* record, const char16_t* name);
};
