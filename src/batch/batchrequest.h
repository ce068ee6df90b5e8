#pragma once

#include "imaging/codec.h"
#include "imaging/scale/geometry.h"
#include "imaging/write/compress.h"
#include "settings/profile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quolmir {

// The least memory a worker's share of a memory limit may be. Pictures that stream need a few rows of it; the
// others need what their decoder holds whole, which for ordinary photos is already several megabytes (a
// 2-megapixel GIF's frame takes 8 MB, a 12-megapixel progressive JPEG's coefficients 36 MB). A share below
// this would fail pictures nobody could call too large, so a front end refuses a limit that leaves less.
inline constexpr qint64 kMinMemoryPerWorker = qint64(16) << 20;

// How many of a batch's `pictures` are worked on side by side: `jobs`, or one per processor core for 0, and
// never more than there are pictures (at least one).
int BatchWorkers(int jobs, int pictures);

// What each of `workers` pictures decoded side by side may take while it is decoded: an equal share of
// memoryLimit (0: a quarter of the physical memory), at least a byte, as a share of none would be no limit
// at all; and, side by side, one thread each, where a picture alone may use the machine.
DecodeLimits PictureDecodeLimits(qint64 memoryLimit, int workers);

// One batch: the pictures in list order and every knob of the run, settings that apply to all of them. A
// value, made on the thread of the front end (MakeBatchRequest) and handed to RunBatch, which hands each
// picture's part of it to a worker as a PictureJob.
struct BatchRequest {
    QStringList sources;
    ResizeSettings resize;
    CompressSettings compress;
    OutputOptions options = {};
    QString outputFolder;
    // With options.keepSubfolders, per source: where its kept subfolder begins (SubfolderStart); empty: the
    // tree below the deepest folder common to the batch (CommonFolderStarts).
    QList<int> subfolderStarts;
    int jobs = 0; // pictures worked on side by side; 0: one per processor core
    bool skipExisting = false; // a picture whose output is up to date (IsOutputUpToDate) is not worked on
    bool dryRun = false;       // each picture is planned (PlanPicture), nothing is written
    // The memory the pictures decoded side by side may hold together, shared equally among the workers
    // (PictureLimits); 0: a quarter of the physical memory.
    qint64 memoryLimit = 0;
    bool collectProblems = true; // false: the summary lists no problems (an observer that reports each
                                 // picture as it goes keeps a long batch from holding them all)
    // Empty: every picture. Otherwise the pictures marked true are the batch (one shard of a list): only they
    // are worked on and reported, but outputs are named and sources protected as in a batch of the whole
    // list, so that shards run apart give every picture the output one run would.
    QList<bool> include;

    // The pictures of the batch: the whole list, or the shard's.
    int PictureCount() const { return int(include.isEmpty() ? sources.size() : include.count(true)); }
    // How many pictures are worked on side by side (BatchWorkers).
    int Workers() const { return BatchWorkers(jobs, PictureCount()); }
    // What each picture may take while it is decoded, its share among the workers (PictureDecodeLimits):
    // handed to it in its PictureJob.
    DecodeLimits PictureLimits() const { return PictureDecodeLimits(memoryLimit, Workers()); }
};

// What a front end chose for a batch in place of the profile's settings. Each one left unset is the
// profile's, read as the run reads it (ReadResizeSettingsForRun and the rest), so that every front end gets
// every setting of the profile it does not choose itself.
struct BatchOverrides {
    std::optional<ResizeSettings> resize = {};
    std::optional<CompressSettings> compress = {};
    std::optional<QString> outputFolder = {};
    std::optional<OutputOptions> options = {};
    std::optional<qint64> memoryLimit = {}; // 0: a quarter of the physical memory, whatever the profile says
};

// The one place a batch request is made, for every front end: the pictures in list order, with the settings
// the front end chose and the profile's for the others. The wizard chooses none; pro mode what its controls
// show; the command line all of them, or with --from-profile only what its options say. The knobs of one run
// alone (jobs, shards, dry run...) are the front end's to set on the result. Reads the profile only for what
// is not chosen.
BatchRequest MakeBatchRequest(QStringList sources, const BatchOverrides& overrides = {});

// The batch that the wizard's Start runs: the saved file list and the profile's settings (MakeBatchRequest),
// with the overrides given. Entries of the list that hold no path are left out; listError gets why the list
// cannot be read at all (then there are no sources), missingEntries how many were left out.
BatchRequest WizardBatchRequest(QString* listError = nullptr, qint64* missingEntries = nullptr,
                                const BatchOverrides& overrides = {});

} // namespace quolmir
