// CWsdlLoad: one load of a WSDL document for the older SOAP connector's set-up, shared between
// the dialog and the loader thread that runs it: its state, its error, and what it read.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

#include "dialogs/model/WsdlBuilderRules.h"
#include "kestrel/BaseString.h"
#include "zqbaseclient/WsdlParser.h"

class CHttp;

// The dialog makes the record, hands it to a loader thread and reads it under its lock whenever
// the loader tells it the state changed. A dialog that gives a load up (Cancel Loading, closing)
// detaches it and returns at once: the loader is told no more, a download in progress is stopped,
// and whatever the loader reads afterwards is dropped with the record when the loader ends.
class CWsdlLoad {
public:
    using Text = kestrel::WideString;
    using Bytes = CWsdlParser::Bytes;

    enum State { Idle = 0, Starting = 1, Loading = 2, Parsing = 3, Loaded = 4, Failed = 5 };

    // A path or an http(s) URL; with compressed bytes, the bytes are parsed and the path only named.
    struct Request {
        Text path;
        bool hasZippedWsdl = false;
        Bytes zippedWsdl;
        bool backwardCompatible = true;
    };

    // What a finished load read: the reader with the parsed document, its target namespace and the
    // operations of its SOAP ports.
    struct Result {
        std::unique_ptr<CWsdlParser> reader;
        Text targetNamespace;
        std::vector<wsdlbuilder::Operation> operations;
    };

    // The longest a download may take as a whole, and its connection to open.
    static constexpr std::uint32_t DownloadTimeoutMs = 60000;
    static constexpr std::uint32_t ConnectTimeoutMs = 30000;

    // notify runs after each state change, on the thread that made it, under the record's lock,
    // while the record is attached: it must only post. It is given the record that changed.
    using Notify = std::function<void(const CWsdlLoad&)>;
    explicit CWsdlLoad(Notify notify);

    State GetState() const;
    Text GetError() const;
    // Sets the state and notifies (the dialog's own changes, such as back to Idle).
    void SetState(State state);
    // The failed state with the text, notified.
    void Fail(const Text& error);
    // The result of a load that reached Loaded; empty afterwards.
    Result TakeResult();

    // No more notices; a download in progress is stopped. Returns at once.
    void Detach();
    bool IsDetached() const;

    // The loader's body: the states Loading, Parsing, then Loaded or Failed. An empty path is
    // loaded at once and reads nothing.
    void Run(const Request& request, std::stop_token stop);

    static bool IsUrl(const Text& path);

private:
    void setStateLocked(State state);
    // The document at the URL through the HTTP client, at most the reader's size limit.
    Bytes download(const Text& url, std::stop_token stop);
    void readInto(CWsdlParser& reader, const Request& request, std::stop_token stop);

    mutable std::mutex m_lock;
    Notify m_notify;
    State m_state = Idle;
    Text m_error;
    Result m_result;
    bool m_detached = false;
    CHttp* m_http = nullptr;  // the download in progress, stopped by Detach
};
