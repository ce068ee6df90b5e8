/*
 * Builds a batch's run settings: how many pictures run side by side, each one's decode share of
 * the memory limit, and the request itself, filled from the front end's overrides and the profile
 * for the rest.
 */
#include "batch/batchrequest.h"

#include "imaging/read/decodememory.h"
#include "settings/fileliststore.h"

#include <algorithm>
#include <thread>

namespace quolmir {

int BatchWorkers(int jobs, int pictures) {
    // hardware_concurrency may report 0, which max(1u, ...) turns into one worker.
    const int wanted = jobs > 0 ? jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    // Jobs 8 with 3 pictures gives 3; an empty batch still gives 1.
    return std::max(1, std::min(wanted, pictures));
}

DecodeLimits PictureDecodeLimits(qint64 memoryLimit, int workers) {
    workers = std::max(1, workers);
    const qint64 limit = memoryLimit > 0 ? memoryLimit : DefaultDecodeMemoryLimit();
    // 1 GiB among 4 workers is 256 MiB each, one thread apiece; a lone worker gets threads 0.
    return {.memory = std::max<qint64>(1, limit / workers), .threads = workers > 1 ? 1 : 0};
}

BatchRequest MakeBatchRequest(QStringList sources, const BatchOverrides& overrides) {
    BatchRequest request;
    request.sources = std::move(sources);
    request.resize = overrides.resize ? *overrides.resize : ReadResizeSettingsForRun();
    request.compress = overrides.compress ? *overrides.compress : ReadCompressSettingsForRun();
    request.outputFolder = overrides.outputFolder ? *overrides.outputFolder : ReadOutputFolder();
    request.memoryLimit = overrides.memoryLimit ? *overrides.memoryLimit : ReadMemoryLimit();
    request.options = overrides.options ? *overrides.options : ReadOutputOptions();
    return request;
}

BatchRequest WizardBatchRequest(QString* listError, qint64* missingEntries, const BatchOverrides& overrides) {
    SavedFileList list = ReadSavedFileList();
    // Either pointer may be null, and then that detail is dropped.
    if (listError)
        *listError = list.error;
    if (missingEntries)
        *missingEntries = list.missing;
    return MakeBatchRequest(std::move(list.paths), overrides);
}

} // namespace quolmir
