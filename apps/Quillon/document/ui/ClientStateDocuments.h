// CDocumentStateSource and CRecoveryHost: the protocol documents and windows as the recoverable
// client state sees them.
#pragma once

#include <functional>
#include <memory>

#include "document/model/ClientState.h"

class CWyvNetDoc;

// An open protocol document as a source of recoverable states.
class CDocumentStateSource : public iClientStateDocument {
public:
    explicit CDocumentStateSource(CWyvNetDoc* document) : m_document(document) {}
    kestrel::WideString GetStateID() override;
    bool ConstructProtocolState(CQNProtocolState& state) override;
    CWyvNetDoc* GetDocument() const { return m_document; }

private:
    CWyvNetDoc* m_document;
};

// Reconstruction's questions and windows: the recovery dialog, and a recovered file opened by the
// given opener (the main frame's file drop, or the application's document opening), then titled and
// marked as its stats say.
class CRecoveryHost : public iClientStateHost {
public:
    // Opens a local protocol file as a document; null when none was obtained.
    using Opener = std::function<CWyvNetDoc*(const kestrel::WideString& path)>;
    explicit CRecoveryHost(Opener opener) : m_opener(std::move(opener)) {}

    RecoveryAnswer AskToRecover(int count) override;
    std::unique_ptr<iClientStateDocument> ReopenProtocol(const kestrel::WideString& xmlPath,
                                                         const CQNStatsRecord* stats) override;
    // What a recovered top-level document takes from its stats.
    static void ApplyStats(CWyvNetDoc* document, const CQNStatsRecord& stats);

private:
    Opener m_opener;
};
