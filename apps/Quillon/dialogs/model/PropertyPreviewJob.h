// CPropertyPreviewJob: one preview of a reader's source, run on the server by the previewer
// protocol, and its stop from another thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "kestrel/Ptr.h"

class CQNServerConnection;
class CRunnerSoap;
namespace kestrel {
struct iProperty;
struct iPropertyCollection;
}  // namespace kestrel

// What the request says about the component: the names of the parameters that go along, where
// their values come from, and which component is previewed.
struct PropertyPreviewRequest {
    std::u16string source;
    int maximum = 5;
    std::u16string identity;  // the component GUID the previewer is told
    std::vector<std::u16string> parameterNames;
    const kestrel::iPropertyCollection* parameters = nullptr;  // the component's; may be null
};

class CPropertyPreviewJob {
public:
    static constexpr unsigned kWaitMs = 10000;

    explicit CPropertyPreviewJob(CQNServerConnection* connection);
    ~CPropertyPreviewJob();
    CPropertyPreviewJob(const CPropertyPreviewJob&) = delete;
    CPropertyPreviewJob& operator=(const CPropertyPreviewJob&) = delete;

    // The names of the component's parameters that go with a preview: the visible ones, without
    // implementation parameters, "Source", "Keep Properties" and "Maximum".
    static std::vector<std::u16string> PreviewableParameters(const kestrel::iPropertyCollection* parameters);
    // The component identity: the node's GUID, else the component's "KeepPropertiesGUID", else the
    // edited parameter's "VLT_UsesComponentGUID" metadata, the later winning when present.
    static std::u16string Identity(const std::u16string& componentGuid, const kestrel::iPropertyCollection* parameters,
                                   const kestrel::iProperty* edited);
    // The request entries the previewer is launched with, under this job-id hint.
    static kestrel::Ptr<kestrel::iPropertyCollection> RequestOf(const PropertyPreviewRequest& request,
                                                                const std::u16string& hint);

    // Runs the preview and waits for it (on a worker thread): true with the data text, false with
    // the message to show. A job that came back is released. Never throws.
    bool Run(const PropertyPreviewRequest& request, std::u16string& text);
    // From any thread: a running preview's job is stopped on the server by its hint, which then
    // answers the waiting call. Does nothing when no preview runs.
    void Stop();
    // Stops the call in flight itself, for a server that does not answer after Stop; the owner
    // repeats it until Run has returned, since a stop before the call is under way does nothing.
    void StopCallInFlight();
    // The hint of the preview under way; empty between runs.
    std::u16string Hint() const;

private:
    bool Launch(const PropertyPreviewRequest& request, const std::u16string& hint, std::u16string& text);

    kestrel::Ptr<CQNServerConnection> m_connection;
    mutable std::mutex m_lock;
    std::u16string m_hint;
    CRunnerSoap* m_inFlight = nullptr;
    bool m_stopped = false;
};
