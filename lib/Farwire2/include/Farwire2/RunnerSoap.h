// CRunnerSoap: the client of the server's runner service, which runs protocols as jobs: launch,
// control and status, errors, statistics, results and checkpoints, following a job to its end, job
// information, sharing, job data, pools and server processes.
#pragma once

#include <cstdint>

#include "Farwire2/SoapBase.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iProperty.h"
#include "kestrel/iSoap.h"
#include "kestrelCore/CriticalSection.h"
#include "zqcore/SystemInfo.h"

class CLocatorSoap;
class NameValuePairArray;

namespace Farwire2 {
class TickClock;
}

// The channel through which a running job exchanges data messages with its client.
class iJobDataChannel {
public:
    virtual ~iJobDataChannel() = default;
    virtual const char16_t* GetJobId() const = 0;
    virtual bool callGetUseHTTP() const = 0;
    virtual void GetJobData(const char16_t* jobId, const char16_t* messageFormat,
                            kestrel::Array<unsigned char>& bytes) = 0;
    virtual void PutJobData(const char16_t* jobId, const char16_t* messageFormat,
                            const kestrel::Array<unsigned char>& bytes) = 0;
};

class CRunnerSoap : public kestrel::iRunnerSoap, public CSoapBase, public iJobDataChannel {
    KESTREL_CLASS(CRunnerSoap, kestrel::kNoPool)

public:
    // The overall time-out that MonitorProtocol treats as none.
    static constexpr std::uint32_t INFINITE_TIMEOUT = 0xFFFFFFFFu;
    // The server's in-process runner service library.
    static constexpr const char* EndpointDllName = "wsrunner.dll";

    // On the process-wide settings and session; no endpoint.
    CRunnerSoap();
    // On a copy of the settings.
    CRunnerSoap(const char16_t* sessionId, const CSessionSettings& settings);
    // On settings of its own read from the locator endpoint.
    CRunnerSoap(const char16_t* sessionId, const char16_t* locatorEndpoint);
    // On a copy of the locator client's settings; the locator client is kept (one reference) and
    // answers ResetEndpoint. The flag is not used.
    CRunnerSoap(const char16_t* sessionId, bool flag, CLocatorSoap* locator);
    CRunnerSoap(const char16_t* endpoint, const char16_t* sessionId, const char16_t* locatorEndpoint);
    CRunnerSoap(const char16_t* endpoint, const char16_t* sessionId, const CSessionSettings& settings);
    // Refused: "Cannot clone CRunnerSoap object".
    CRunnerSoap(const CRunnerSoap& other);
    CRunnerSoap& operator=(const CRunnerSoap&) = delete;
    ~CRunnerSoap() override;

    // The script language's entry: runs the protocol by name to its end, fetches its results and
    // releases the job; true when the job finished successfully, else false with its error texts.
    bool Cadence(const char16_t* protocol, const kestrel::iPropertyCollection* parameters,
                 kestrel::iPropertyCollection* results, kestrel::Array<kestrel::WideString>& errors,
                 std::uint32_t pollTime, std::uint32_t overallTimeout, std::uint32_t startupTimeout) override;
    // The session text is the session id, then optionally "||" and the locator endpoint.
    void Initialize(const char16_t* endpoint, const char16_t* sessionText) override;
    void Initialize(const char16_t* endpoint, const char16_t* sessionId, const char16_t* locatorEndpoint) override;
    // Asks the locator service for the runner endpoint and sets it.
    void ResetEndpoint() override;
    void ResetSessionID() override;
    // The status passed in, or 13 when the server cannot be reached.
    int SetJobStatus(const char16_t* jobId, int status) override;
    // 13 when the server cannot be reached or is marked not connected; never throws for those.
    void GetJobStatus(const char16_t* jobId, int& status) override;
    // A new SOAP structure only when the endpoint differs (letter case aside) from the current one.
    void SetEndpoint(const char16_t* endpoint) override;
    virtual void Initialize(const char16_t* endpoint, const char16_t* sessionId, bool flag, CLocatorSoap* locator);

    void Initialize(const char16_t* endpoint, const char16_t* sessionId, const CSessionSettings& settings) override;

    // iJobDataChannel
    const char16_t* GetJobId() const override;
    bool callGetUseHTTP() const override;
    void GetJobData(const char16_t* jobId, const char16_t* messageFormat, kestrel::Array<unsigned char>& bytes) override;
    void PutJobData(const char16_t* jobId, const char16_t* messageFormat,
                    const kestrel::Array<unsigned char>& bytes) override;

    kestrel::WideString callGetServerRoot() const;
    void SetJobId(const char16_t* jobId);
    void SetPoolId(const char16_t* poolId);
    const char16_t* GetPoolId() const;

    // The tick count and pause of polling and repeated calls; none is the machine's own clock.
    // The clock is not owned and must outlive its use. Callers that poll through the client pause
    // on the same clock.
    void SetClock(Farwire2::TickClock* clock);
    Farwire2::TickClock& clock() const;

    // Launch and job control.
    void LaunchJob(const char16_t* jobIdHint, const char16_t* protocolName,
                   const kestrel::iPropertyCollection* parameters, kestrel::WideString& jobId);
    void LaunchProtocol(const char16_t* protocolName, const kestrel::iPropertyCollection* parameters,
                        kestrel::WideString& jobId);
    // Flags bit 0 set: the bytes are compressed already and go as they are.
    void LaunchJobFromXML(const char16_t* jobIdHint, const kestrel::Array<unsigned char>& protocolXML,
                          const kestrel::Array<unsigned char>& globalsXML, kestrel::WideString& jobId, int flags);
    void LaunchProtocolFromXML(const kestrel::Array<unsigned char>& protocolXML,
                               const kestrel::Array<unsigned char>& globalsXML, kestrel::WideString& jobId,
                               int flags);
    // The text brings the launch flags in (as a number) and takes the job id out, empty when the
    // server has released the job. Returns the job's status.
    int LaunchBlockingProtocol(const char16_t* protocolName, const kestrel::iPropertyCollection* parameters,
                               std::uint32_t timeoutMs, bool releaseOnCompletion,
                               kestrel::iPropertyCollection* results, kestrel::WideString& text);
    void CreateJob(kestrel::WideString& jobId);
    bool ClearJob(const char16_t* jobId, const kestrel::iPropertyCollection* settings);
    bool IsValidJobID(const char16_t* jobId);
    void StopJob(const char16_t* jobId);
    void ReleaseJob(const char16_t* jobId);
    void ReleaseJobLater(const char16_t* jobId, int timeToWait);
    // Why the last status request that answered "out of reach" by itself got no answer it could
    // read although the server replied (an HTTP status that is no success, a reply cut short, of
    // another shape or no HTTP at all); empty when no server replied, and after an answer.
    const kestrel::WideString& GetStatusReplyFault() const { return m_statusReplyFault; }

    // Errors, statistics, results and checkpoints.
    void GetJobErrors(const char16_t* jobId, kestrel::Array<kestrel::WideString>& errors,
                      kestrel::Array<kestrel::WideString>& componentIds);
    void GetJobStatistics(const char16_t* jobId, const char16_t* hint, int flags,
                          kestrel::Ptr<kestrel::iPropertyCollection>& statistics);
    void GetJobStatistics(const char16_t* jobId, const char16_t* hint, std::uint64_t& elapsedTime,
                          kestrel::Array<int>& port1Counts, kestrel::Array<int>& port2Counts,
                          kestrel::Array<int>& statusFlags, kestrel::Array<kestrel::WideString>& componentIds,
                          int& status);
    void GetJobResults(const char16_t* jobId, kestrel::iPropertyCollection* results);
    void GetCheckpointStatus(const char16_t* jobId, int flags, kestrel::Array<kestrel::WideString>& componentIds,
                             kestrel::Array<int>& timeStamps);
    void GetCheckpointProps(const char16_t* jobId, const kestrel::Array<kestrel::WideString>& checkpointIds,
                            int flags, bool& cachedPropsAvailable, kestrel::Array<kestrel::WideString>& properties);

    // Launches protocol XML and follows the job to its end; the second list is only emptied.
    bool RunComponent(const kestrel::Array<unsigned char>& protocolXML, const kestrel::Array<unsigned char>& globalsXML,
                      kestrel::Array<kestrel::WideString>& errors, kestrel::Array<kestrel::WideString>& second,
                      kestrel::WideString& jobId, std::uint32_t pollTime, std::uint32_t overallTimeout, int launchFlags,
                      std::uint32_t startupTimeout);

    // Job information, sharing, pools, server processes and the hardware address (RunnerJobInfo.cpp).
    void GetJobInfo(const char16_t* jobId, JOBINFO& info);
    void GetBasicJobInfo(const char16_t* jobId, JOBINFO& info);
    bool GetJobInfoEx(const char16_t* jobId, const kestrel::Array<kestrel::WideString>& fieldNames, JOBINFO& info);
    bool GetJobInfoEx(const kestrel::Array<kestrel::WideString>& jobIds,
                      const kestrel::Array<kestrel::WideString>& fieldNames, kestrel::Array<JOBINFO>& infos);
    void GetJobSharing(const char16_t* jobId, kestrel::Ptr<kestrel::iPropertyCollection>& sharing);
    void SetJobSharing(const char16_t* jobId, const kestrel::iPropertyCollection* sharing);
    bool ReleasePools(const kestrel::Array<kestrel::WideString>& poolIds);
    void GetProcessData(const char16_t* runnerEndpoint, const kestrel::Array<int>& processIds,
                        kestrel::Array<zqSystemInfo::ProcessData>& records);
    void GetHWAddress(kestrel::WideString& address);

protected:
    void ListMethods(MethodMap& methods) const override;
    void GetDefaultMethods(MethodMap& methods) const override;

    // Follows the job until it has ended or a time-out has passed; true when it finished
    // successfully. Never throws: failures are false with their texts in the errors.
    bool MonitorProtocol(const char16_t* jobId, kestrel::Array<kestrel::WideString>& errors, std::uint32_t pollTime,
                         std::uint32_t startupTimeout, std::uint32_t overallTimeout);

    // The request's parameter pairs, built in the context of the call: one per property, then the
    // pool id as "__PoolId" when there is one.
    void BuildParameterList(soap* context, const kestrel::iPropertyCollection* parameters,
                            NameValuePairArray& list) const;

private:
    // The endpoint step of the launches: an empty endpoint is first asked of the locator service.
    void loadEndpoint();
    void checkEndpoint() const;

    kestrel::WideString m_jobId;
    kestrel::WideString m_poolId;
    kestrel::AutoCriticalSection m_locatorLock;
    kestrel::Ptr<CLocatorSoap> m_locator;
    Farwire2::TickClock* m_clock = nullptr;
    // The reader of the statistics documents, made at the first poll and kept for the next: the
    // client is lent to one thread at a time, and every read starts afresh.
    kestrel::ObjPtr<kestrel::Object> m_statisticsReader;
    kestrel::WideString m_statusReplyFault;
};
