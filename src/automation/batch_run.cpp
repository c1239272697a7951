/*
 * Runs planned items on one or several workers, each with its own renderer, which take items from
 * a shared atomic counter and fill that item's slot in the summary. For each item, the conflict
 * and existing output are checked, the input is loaded and drawn with its flags reset, and the
 * drawing goes to the history under a lock. It is then encoded by extension and written through a
 * temporary beside the output. BatchControl is the state shared with other threads: its stop flag
 * and attached render states let a stop or interrupt reach every picture being drawn.
 */
#include "automation/batch_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <random>
#include <thread>

#include "document/document.h"
#include "io/atomic_file.h"
#include "io/bmp_codec.h"
#include "io/jpeg_codec.h"
#include "io/picture_files.h"
#include "io/png_codec.h"

namespace bv {

namespace {

constexpr int kTempNameAttempts = 100;
constexpr size_t kTempSuffixLength = 6;

std::string WriteError(const std::string& path, int error) {
    return "Cannot write \"" + path + "\": " + std::strerror(error) + ".";
}

// The temporary beside target, named as every atomic write of the program
// names its temporaries, so that a stale one is recognised and removed.
Result<std::string> CreateTemporaryBeside(const std::string& target, int& fd) {
    // sizeof counts the terminating null, so the 62 characters give indices 0 to 61. The generator
    // is per thread because workers create temporaries at once.
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
    int error = 0;
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        std::string temp = target + ".tmp-";
        for (size_t i = 0; i < kTempSuffixLength; ++i) temp.push_back(kLetters[pick(generator)]);
        // O_EXCL fails rather than opening an existing file. A taken name (EEXIST) is retried with
        // new letters up to 100 times; any other error ends the attempts.
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return temp;
        error = errno;
        if (error != EEXIST) break;
    }
    return Status::Error(WriteError(target, error));
}

Status WriteAll(int fd, const std::vector<uint8_t>& bytes, const std::string& path) {
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop resumes where it stopped, and EINTR
        // is retried. The fsync puts the bytes on disk before the file gets its final name.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Status::Error(WriteError(path, errno));
        }
        done += static_cast<size_t>(n);
    }
    if (fsync(fd) != 0) return Status::Error(WriteError(path, errno));
    return Status::Ok();
}

// Makes the new name durable; a folder that cannot be opened is skipped.
void SyncFolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Writes bytes to a temporary and gives it the name path only if no file has
// that name: a hard link never replaces. Where the file system has no hard
// links, the temporary is renamed after a last look for the file.
Result<bool> WriteBytesWithoutReplacing(const std::string& path,
                                        const std::vector<uint8_t>& bytes) {
    int fd = -1;
    Result<std::string> temp = CreateTemporaryBeside(path, fd);
    if (!temp) return temp.status();
    Status written = WriteAll(fd, bytes, path);
    // A close failure replaces only a success, so the first error is the one reported.
    if (close(fd) != 0 && written) written = Status::Error(WriteError(path, errno));
    if (!written) {
        unlink(temp->c_str());
        return written;
    }
    bool published = false;
    // link fails with EEXIST rather than replacing, so an output that appeared after RunItem's
    // check is kept and false is returned. On success both names refer to the file, and unlinking
    // the temporary leaves only the output.
    if (link(temp->c_str(), path.c_str()) == 0) {
        published = true;
    } else if (errno != EEXIST) {
        const int linkError = errno;
        struct stat info {};
        // Only these errors mean the file system has no links; any other error fails the write.
        // Rename is used only when lstat finds no file. If a file is found, or lstat fails
        // otherwise, the temporary is unlinked and false is returned.
        const bool noLinks = linkError == EPERM || linkError == ENOTSUP ||
                             linkError == EOPNOTSUPP || linkError == ENOSYS;
        if (noLinks && lstat(path.c_str(), &info) != 0 && errno == ENOENT) {
            if (rename(temp->c_str(), path.c_str()) != 0) {
                const int renameError = errno;
                unlink(temp->c_str());
                return Status::Error(WriteError(path, renameError));
            }
            return true;
        }
        if (!noLinks) {
            unlink(temp->c_str());
            return Status::Error(WriteError(path, linkError));
        }
    }
    unlink(temp->c_str());
    if (published) SyncFolderOf(path);
    return published;
}

Result<std::vector<uint8_t>> EncodeBatchOutput(const RasterImage& picture,
                                               const std::string& path) {
    // Bmp leaves the switch, so every path ends in a return, and any extension other than the JPEG
    // and PNG ones is written as BMP.
    switch (BatchOutputFormat(path)) {
        case BatchFormat::Jpeg:
            return EncodeJpeg(picture, kJpegSaveQuality);
        case BatchFormat::Png:
            return EncodePng(picture);
        case BatchFormat::Bmp:
            break;
    }
    return EncodeBmp(picture);
}

// lstat does not follow links, so a symbolic link at the output counts as existing even with a
// missing target.
bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Hands a renderer's progress on as the progress of the item it draws.
class WorkerProgress : public ProgressView {
  public:
    WorkerProgress(BatchObserver* observer, int worker) : observer_(observer), worker_(worker) {}
    void SetItem(size_t index) { index_ = index; }
    void ProgressStarted() override { ProgressPosition(0); }
    void ProgressPosition(int percent) override {
        if (observer_) observer_->FileProgress(index_, worker_, percent);
    }

  private:
    BatchObserver* observer_;
    int worker_;
    size_t index_ = 0;
};

class BatchWorkers {
  public:
    BatchWorkers(const std::vector<BatchItem>& items, const BatchOptions& options,
                 BatchControl& control, BatchObserver* observer, BatchHistory* history,
                 BatchSummary& summary)
        : items_(items),
          options_(options),
          control_(control),
          observer_(observer),
          history_(history),
          summary_(summary) {}

    // Takes items in order until there are none left or the batch stops.
    void Work(BatchRenderer& renderer, int worker) {
        WorkerProgress progress(observer_, worker);
        renderer.SetProgressView(&progress);
        // Attached before the first item so stops and interrupts reach this renderer. Attach cuts
        // it at once if the stop came earlier.
        control_.Attach(&renderer.State());
        for (;;) {
            // The atomic counter hands each index to one worker only. Items left untaken after a
            // stop keep NotRun.
            const size_t index = next_++;
            if (index >= items_.size() || control_.BatchStopRequested()) break;
            BatchFileOutcome& outcome = summary_.outcomes[index];
            progress.SetItem(index);
            try {
                RunItem(renderer, worker, outcome);
            } catch (const std::bad_alloc&) {
                outcome.status = BatchFileStatus::Failed;
                outcome.message = kMemoryFailureMessage;
            } catch (const std::exception& e) {
                outcome.status = BatchFileStatus::Failed;
                outcome.message = e.what();
            }
            if (observer_) observer_->FileFinished(outcome, worker);
        }
        control_.Detach(&renderer.State());
        renderer.SetProgressView(nullptr);
    }

  private:
    void RunItem(BatchRenderer& renderer, int worker, BatchFileOutcome& outcome) {
        const BatchItem& item = items_[outcome.index];
        // Refused and skipped items return before FileStarted, so observers get only FileFinished
        // for them.
        if (!item.conflict.empty()) {
            outcome.status = BatchFileStatus::Failed;
            outcome.message = item.conflict;
            return;
        }
        if (!options_.overwrite && Exists(item.output)) {
            outcome.status = BatchFileStatus::Skipped;
            outcome.message = item.output + " exists";
            return;
        }
        if (observer_) observer_->FileStarted(outcome.index, worker);
        Result<RasterImage> source = LoadPicture(item.input);
        if (!source) {
            outcome.status = BatchFileStatus::Failed;
            outcome.message = source.message();
            return;
        }
        RasterImage picture = std::move(*source);
        RasterImage result = picture;

        // A stop that came before this item leaves CancelRequested set.
        RenderState& state = renderer.State();
        // Reset per item so an interrupt that cut the previous picture does not cut this one. It
        // is set again on a stop, since the reset could erase the cut RequestStop made.
        state.cancelRequested = false;
        if (control_.BatchStopRequested()) state.cancelRequested = true;
        const Status drawn = renderer.Render(picture, result);
        // Read right after the render; a cut from the stop percentage or the interrupt still leads
        // to writing the partial result.
        outcome.cut = state.cancelRequested;
        // A drawn picture goes to the history even if a stop follows, and the lock keeps history
        // calls one at a time across workers. A history failure only sets a message.
        if (drawn && history_) {
            std::lock_guard lock(historyMutex_);
            if (Status s = history_->FileRendered(item, picture, result, renderer.StyleName());
                !s.ok())
                outcome.message = "not recorded in the history: " + s.message();
        }
        // A stop wins over a cut: the item is Stopped, cut is cleared and nothing is written.
        if (control_.BatchStopRequested()) {
            outcome.status = BatchFileStatus::Stopped;
            outcome.cut = false;
            return;
        }
        if (!drawn) {
            outcome.status = BatchFileStatus::Failed;
            outcome.message = drawn.message();
            return;
        }
        picture = RasterImage();  // one picture less in memory while encoding
        WriteBatchItem(result, item, options_.overwrite, outcome);
    }

    const std::vector<BatchItem>& items_;
    const BatchOptions& options_;
    BatchControl& control_;
    BatchObserver* observer_;
    BatchHistory* history_;
    BatchSummary& summary_;
    std::atomic<size_t> next_{0};
    std::mutex historyMutex_;
};

}  // namespace

// The flag is set before the lock, and Attach checks it after registering under the lock, so a
// state attached meanwhile is cut by one of the two.
void BatchControl::RequestStop() {
    stopRequested_ = true;
    std::lock_guard lock(mutex_);
    for (RenderState* state : running_) state->cancelRequested = true;
}

// Leaves stopRequested_ unset, so workers write the cut pictures and go on taking items.
void BatchControl::InterruptCurrentPictures() {
    std::lock_guard lock(mutex_);
    for (RenderState* state : running_) state->cancelRequested = true;
}

void BatchControl::Attach(RenderState* state) {
    std::lock_guard lock(mutex_);
    running_.push_back(state);
    if (stopRequested_) state->cancelRequested = true;
}

void BatchControl::Detach(RenderState* state) {
    std::lock_guard lock(mutex_);
    std::erase(running_, state);
}

Status DocumentBatchHistory::FileRendered(const BatchItem& item, const RasterImage& source,
                                          const RasterImage& result, const std::string& styleName) {
    if (Status s = document_.ReplaceSource(source); !s.ok()) return s;
    document_.NameBatchSource(item.input);
    return document_.RecordRender(result, styleName);
}

size_t BatchSummary::Count(BatchFileStatus status) const {
    return static_cast<size_t>(
        std::count_if(outcomes.begin(), outcomes.end(),
                      [status](const BatchFileOutcome& o) { return o.status == status; }));
}

// jobs below 1 counts as 1, and zero items still give one: jobs 4 with 3 items gives 3, and jobs 0
// with 10 items gives 1.
int BatchWorkerCount(int jobs, size_t itemCount) {
    return static_cast<int>(
        std::min<size_t>(static_cast<size_t>(std::max(jobs, 1)), std::max<size_t>(itemCount, 1)));
}

BatchSummary RunBatch(const std::vector<BatchItem>& items, const BatchOptions& options,
                      const BatchRendererFactory& makeRenderer, BatchControl& control,
                      BatchObserver* observer, BatchHistory* history) {
    BatchSummary summary;
    // Filled before any worker runs, so items never reached keep NotRun with their paths.
    summary.outcomes.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        summary.outcomes[i].index = i;
        summary.outcomes[i].input = items[i].input;
        summary.outcomes[i].output = items[i].output;
    }
    std::vector<std::unique_ptr<BatchRenderer>> renderers;
    for (int w = 0; w < BatchWorkerCount(options.jobs, items.size()); ++w)
        if (std::unique_ptr<BatchRenderer> renderer = makeRenderer())
            renderers.push_back(std::move(renderer));
    if (renderers.empty()) {
        for (BatchFileOutcome& outcome : summary.outcomes) {
            outcome.status = BatchFileStatus::Failed;
            outcome.message = "There is no renderer for the batch.";
        }
        return summary;
    }
    const int jobs = static_cast<int>(renderers.size());

    BatchWorkers workers(items, options, control, observer, history, summary);
    // The jthreads join when the vector leaves the else block. Every worker has ended before
    // stopped is read, and the renderers outlive them.
    if (jobs == 1) {
        workers.Work(*renderers[0], 0);
    } else {
        std::vector<std::jthread> threads;
        for (int w = 0; w < jobs; ++w)
            threads.emplace_back([&workers, &renderers, w] { workers.Work(*renderers[w], w); });
    }
    summary.stopped = control.BatchStopRequested();
    return summary;
}

Result<bool> WriteBatchOutput(const RasterImage& picture, const std::string& path, bool overwrite) {
    Result<std::vector<uint8_t>> bytes = EncodeBatchOutput(picture, path);
    if (!bytes) return bytes.status();
    // Without overwrite, false from WriteBytesWithoutReplacing reaches the caller; with overwrite,
    // success is always true.
    if (!overwrite) return WriteBytesWithoutReplacing(path, *bytes);
    if (Status s = WriteBytesAtomically(path, *bytes); !s.ok()) return s;
    return true;
}

void WriteBatchItem(const RasterImage& picture, const BatchItem& item, bool overwrite,
                    BatchFileOutcome& outcome) {
    Result<bool> written = WriteBatchOutput(picture, item.output, overwrite);
    if (!written) {
        outcome.status = BatchFileStatus::Failed;
        outcome.message = written.message();
    } else if (!*written) {
        outcome.status = BatchFileStatus::Skipped;
        outcome.message = item.output + " exists";
    } else {
        outcome.status = BatchFileStatus::Written;
    }
}

}  // namespace bv
