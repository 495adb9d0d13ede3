// CQNClientStateUtils: the files of one recoverable protocol state: names, the ".stats" text and
// its reader, writing a state into a folder and removing a state's files.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CWyvNetDoc;
namespace kestrel {
struct iFileInterface;
}

// One open protocol's recoverable state, built on the UI thread and written by the autosave thread.
struct CQNProtocolState {
    kestrel::WideString id;
    kestrel::WideString displayName;
    // Empty for a protocol never saved to the database.
    kestrel::WideString databasePath;
    // The version the protocol is based on; -1 when unknown.
    int version = -1;
    // Bit 1 modified, bit 2 design mode.
    int flag = 0;
    kestrel::WideString jobId;
    // The protocol XML as the root node writes it.
    kestrel::Array<unsigned char> xml;
};

// What a ".stats" file says of a protocol.
struct CQNStatsRecord {
    kestrel::WideString displayName;
    kestrel::WideString databasePath;
    kestrel::WideString jobId;
    int flag = 0;
    int version = -1;
};

class CQNClientStateUtils {
public:
    static constexpr int FlagModified = 1;
    static constexpr int FlagDesignMode = 2;

    // "<number>_<root name>": the state identity of an open document.
    static kestrel::WideString StateID(std::uint32_t documentNumber, const char16_t* rootName);
    // The id with every "\" and "/" made a blank, trimmed: the name of its files without extension.
    static kestrel::WideString StateFileName(const kestrel::WideString& id);
    // The ".stats" text of the state: one "key: value" line each, Job ID only when there is one.
    static kestrel::WideString StatsText(const CQNProtocolState& state);
    // Reads the lines of a ".stats" file into record (left at its defaults where a key is missing).
    // A key counts only at the start of a line, so a value that holds another key's name is never
    // taken for it. Throws only when the file cannot be read.
    static void ReadStats(kestrel::iFileInterface& file, CQNStatsRecord& record);
    // One line of a ".stats" file; false when it holds no key.
    static bool ReadStatsLine(const kestrel::WideString& line, CQNStatsRecord& record);

    // Builds the state of a document on the UI thread: its protocol model brought up to date, then
    // written as XML with its stats. False, with the failure logged, when it cannot be built.
    static bool ConstructProtocolState(CWyvNetDoc* document, CQNProtocolState& state);
    // Writes "<folder>/<file name>.xml" and ".stats" (the folder made when missing); with autoSaved
    // the texts of failures speak of an auto-save, else of a working copy. Nothing without a folder.
    // Never throws: failures are logged.
    static void WriteOutProtocolState(const kestrel::WideString& folder, const CQNProtocolState& state, bool autoSaved);
    // Deletes the ".xml" and ".stats" files of every id from the folder, then empties the list.
    // Never throws: failures are logged and the next id follows.
    static void RemoveProtocolFiles(const kestrel::WideString& folder, kestrel::Array<kestrel::WideString>& ids);
    // Writes the XML bytes into the file, making its folders (0700) when missing; false when the file
    // cannot be made or is an existing read-only file (which is left as it is). A write that fails
    // after that throws, and the file keeps what it held before. A new file gets the user's umask
    // and a replaced one keeps its mode (an export); with ownerOnly it is the owner's alone (0600),
    // as the recovery and auto-save copies of a user's work are.
    static bool WriteOutComponentNoCheck(const kestrel::WideString& path, const kestrel::Array<unsigned char>& xml,
                                         bool ownerOnly = false);
};
