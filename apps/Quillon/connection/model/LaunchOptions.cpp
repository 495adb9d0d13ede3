// The launch options and clear options of a run.
#include "connection/model/LaunchOptions.h"

#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Constants.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

// Turns a RunRequest into property collections: one for the launch, which BuildLaunchOptions also
// writes out as XML bytes, and others for clearing the previous job. Most optional keys are
// defined only when the request has something to say, so a missing key has a meaning of its own.
// RemoveOwnCacheId edits a cache list in place and is not called by the builders, so it has to run
// before the list is put into clear options.
void defineText(kestrel::iPropertyCollection& options, const char16_t* key, const char16_t* value) {
    options.define(key, kestrel::StringValue(value), 0);
}

void defineStartComponent(kestrel::iPropertyCollection& options, const RunRequest& request) {
    const kestrel::WideString& start = request.startComponentId;
    if (start.isEmpty()) {
        return;
    }
    // At most one start key is defined, and its value is the start component even for a checkpoint
    // run. The checkpoint branch needs both the id and the flag: with start "A", no checkpoint id
    // and the checkpoint and component flags set, the first test fails and
    // VLT_RunFromGivenComponent becomes "A".
    if (!request.checkpointId.isEmpty() && (request.flags & RUN_FROM_CHECKPOINT) != 0) {
        defineText(options, VLT_RunFromCheckpoint, start.c_str());
    } else if ((request.flags & RUN_SINGLE_PIPE) != 0) {
        defineText(options, VLT_RunSinglePipeOnly, start.c_str());
    } else if ((request.flags & RUN_FROM_COMPONENT) != 0) {
        defineText(options, VLT_RunFromGivenComponent, start.c_str());
    }
}

}  // namespace

kestrel::Ptr<kestrel::iPropertyCollection> MakeLaunchOptions(const RunRequest& request, const char16_t* previousJobId,
                                                             const char16_t* clientTempFolder) {
    return kestrel::guarded(u"ProtocolRunner", u"MakeLaunchOptions", [&] {
        kestrel::Ptr<kestrel::iPropertyCollection> options(CPropertyCollection::newInstance());
        defineText(*options, VLT_Application, u"Quillon");
        options->define(VLT_NoUI, kestrel::BooleanValue(false), 0);
        // This key is defined even without a folder; null becomes an empty text.
        defineText(*options, VLT_ClientTempDirectory, clientTempFolder != nullptr ? clientTempFolder : u"");
        if (request.debug || IsDebugRunFlags(request.flags)) {
            options->define(VLT_DebugMode, kestrel::BooleanValue(true), 0);
        }
        defineStartComponent(*options, request);
        if (request.designMode) {
            options->define(VLT_DesignMode, kestrel::BooleanValue(true), 0);
        }
        // Zero or a negative limit leaves the key out instead of sending it as a limit.
        if (request.cacheSizeLimit > 0) {
            options->define(VLT_CacheSizeLimit, kestrel::IntegerValue(request.cacheSizeLimit), 0);
        }
        if (request.usePool) {
            // Null and empty both mean that there is no previous job, so the pool id is then the
            // marker of a new job.
            const bool none = previousJobId == nullptr || previousJobId[0] == 0;
            defineText(*options, VLT_PoolId, none ? VLT_PoolIdForNewJob : previousJobId);
        }
        return options;
    });
}

void BuildLaunchOptions(const RunRequest& request, const char16_t* previousJobId, const char16_t* clientTempFolder,
                        kestrel::Array<unsigned char>& bytes) {
    kestrel::guarded(u"ProtocolRunner", u"BuildLaunchOptions", [&] {
        kestrel::Ptr<kestrel::iPropertyCollection> options = MakeLaunchOptions(request, previousJobId, clientTempFolder);
        kestrel::CXMLWriterFunctions writer;
        writer.WriteToBuffer(bytes, options.get(), false, nullptr);
    });
}

kestrel::Ptr<kestrel::iPropertyCollection> MakeClearOptions(const RunRequest& request) {
    return kestrel::guarded(u"ProtocolRunner", u"MakeClearOptions", [&] {
        kestrel::Ptr<kestrel::iPropertyCollection> options(CPropertyCollection::newInstance());
        if (!request.checkpointId.isEmpty()) {
            defineText(*options, VLT_ComponentCheckpoint, request.checkpointId.c_str());
        }
        // An empty list defines no key at all, which is not the same as keeping nothing; that is
        // spelled by the "None" entry RemoveOwnCacheId adds.
        if (request.cacheIds.getSize() > 0) {
            options->define(VLT_ComponentCacheID, kestrel::StringArrayValue(request.cacheIds), 0);
        }
        if (!request.startComponentId.isEmpty()) {
            // Unlike the launch options, a start component always yields a key here: without
            // RUN_SINGLE_PIPE it counts as a run from that component, whether or not
            // RUN_FROM_COMPONENT is set.
            const bool pipe = (request.flags & RUN_SINGLE_PIPE) != 0;
            defineText(*options, pipe ? VLT_RunSinglePipeOnly : VLT_RunFromGivenComponent,
                       request.startComponentId.c_str());
        }
        return options;
    });
}

kestrel::Ptr<kestrel::iPropertyCollection> MakeClearJobOptions(const kestrel::Array<kestrel::WideString>& cacheIds) {
    return kestrel::guarded(u"ProtocolRunner", u"MakeClearJobOptions", [&] {
        kestrel::Ptr<kestrel::iPropertyCollection> options(CPropertyCollection::newInstance());
        if (cacheIds.getSize() > 0) {
            options->define(VLT_ComponentCacheID, kestrel::StringArrayValue(cacheIds), 0);
        }
        return options;
    });
}

void RemoveOwnCacheId(kestrel::Array<kestrel::WideString>& cacheIds, const char16_t* ownCheckpointId) {
    const std::uint32_t at = cacheIds.findNoCase(ownCheckpointId);
    if (at != kestrel::Array<kestrel::WideString>::npos) {
        cacheIds.remove(at);
    }
    // With "p1" as the own id, {"P1", "P2"} becomes {"P2"} and {"P1"} becomes {"None"}. A list
    // that was empty on entry becomes {"None"} too.
    if (cacheIds.getSize() == 0) {
        cacheIds.add(kestrel::WideString(VLT_None));
    }
}
