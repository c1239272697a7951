/*
 * Defines the "batch" subcommand and runs it. RunBatchCommand first starts a signal watcher, then
 * checks --shard and the drawing options, plans the sorted list of files and prepares the output
 * folder. Next it builds one renderer per worker and hands them to RunBatch. Any refusal before
 * RunBatch returns kBatchNotStarted. At the end, the summary is printed to standard error and
 * mapped to the exit status described in the footer.
 */
#include "cli/batch_command.h"

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "app/batch_renderer.h"
#include "automation/batch_plan.h"
#include "automation/batch_run.h"
#include "cli/batch_progress.h"
#include "styles/run_procedure.h"

namespace bv::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* kBatchFooter =
    "Each output is named after its input with \"_Brushvale\" before the extension\n"
    "(cat.jpg gives DIR/cat_Brushvale.jpg) and written in the format the extension\n"
    "names: .jpg/.jpeg JPEG, .png PNG, anything else BMP (with .bmp added). An\n"
    "existing output is reported as skipped unless --overwrite is given. Every\n"
    "picture starts from the same generator state (--seed), so its output does not\n"
    "depend on --jobs, --shard or the other files.\n"
    "\n"
    "Written outputs are listed on standard output; skipped and failed files on\n"
    "standard error. A file that cannot be read is skipped and the others still run.\n"
    "\n"
    "Exit status: 0 every output written or already there; 1 nothing was done (an\n"
    "option or the output folder was refused); 2 some files failed; 128 + the\n"
    "signal's number when stopped by Ctrl+C (130) or SIGTERM (143): the pictures\n"
    "being drawn are then not written and the outputs already written stay.";

// This interval bounds how long the watcher takes to notice done_, and therefore how long the
// destructor waits in join.
constexpr int kSignalPollMilliseconds = 100;

int Refuse(const std::string& message) {
    std::fprintf(stderr, "brushvale-cli: %s\n", message.c_str());
    return kBatchNotStarted;
}

// Waits for Ctrl+C or SIGTERM while the batch runs: the first stops the batch,
// a second ends the program at once (the next batch removes its temporaries).
// Made before any other thread, so that every thread leaves the signals to it.
class StopOnSignal {
  public:
    // The signals are blocked before the thread is created, and new threads inherit the mask.
    // Ctrl+C and SIGTERM therefore stay pending until sigtimedwait collects them.
    explicit StopOnSignal(BatchControl& control) {
        sigemptyset(&signals_);
        sigaddset(&signals_, SIGINT);
        sigaddset(&signals_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
        watcher_ = std::thread([this, &control] {
            const timespec wait{0, kSignalPollMilliseconds * 1000000L};
            while (!done_) {
                // The timed wait lets the loop check done_ again. A timeout or an interruption
                // returns -1 and the loop simply waits again.
                const int signal = sigtimedwait(&signals_, nullptr, &wait);
                if (signal <= 0) continue;
                // A second signal exits at once with 128 plus its number, without running
                // destructors or finishing the batch.
                if (received_ != 0) _exit(kBatchStoppedBySignal + signal);
                received_ = signal;
                control.RequestStop();
            }
        });
    }
    ~StopOnSignal() {
        done_ = true;
        watcher_.join();
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    int Received() const { return received_; }

  private:
    sigset_t signals_{};
    sigset_t previous_{};
    std::atomic<bool> done_{false};
    std::atomic<int> received_{0};
    std::thread watcher_;
};

Status PrepareOutputFolder(const std::string& folder) {
    std::error_code error;
    // An existing folder is accepted as it is. An existing path that is not a folder is refused. A
    // missing path is created along with any missing parents.
    if (fs::is_directory(folder, error)) return Status::Ok();
    if (fs::exists(folder, error)) return Status::Error("--out-dir " + folder + " is not a folder");
    fs::create_directories(folder, error);
    if (error) return Status::Error("Cannot create the folder " + folder + ": " + error.message());
    return Status::Ok();
}

// A renderer with the batch's options, or the reason it cannot be made.
Result<std::unique_ptr<BatchRenderer>> MakeRenderer(const BatchArgs& args) {
    // Each renderer owns its session, so workers share no drawing state. The style is checked
    // before the renderer is built.
    auto session = std::make_unique<EngineSession>();
    if (Status s = ApplyDrawingArgs(args.drawing, *session); !s.ok()) return s;
    if (!StandardRuns().Available(session->Parameters().code()))
        return Status::Error(kStyleNotAvailableMessage);
    return std::unique_ptr<BatchRenderer>(
        std::make_unique<SessionBatchRenderer>(std::move(session), args.seed, args.stopAt));
}

}  // namespace

int UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The number of CPUs in the affinity mask, at least 1. If that query fails,
    // hardware_concurrency is used instead; it may report 0, hence the floor of 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

CLI::App* AddBatchCommand(CLI::App& app, BatchArgs& args) {
    CLI::App* batch = app.add_subcommand(
        "batch", "Draw every FILE with one style and write the drawings into --out-dir");
    batch->add_option("FILES", args.files, "Pictures to draw (.jpg, .jpeg, .png, .bmp, .gif)")
        ->required();
    batch->add_option("--out-dir", args.outDir, "Folder of the drawings (made when missing)")
        ->required();
    batch->add_flag("--overwrite", args.overwrite, "Replace outputs that exist");
    AddDrawingOptions(batch, args.drawing);
    batch->add_option("--seed", args.seed,
                      "State of the random generator at the start of every picture (default 0)");
    batch
        ->add_option("--jobs", args.jobs,
                     "Pictures drawn at once (default: the processors this process may use)")
        ->check(CLI::PositiveNumber);
    batch->add_option("--shard", args.shard,
                      "K/N: only the K-th of N shares (K from 0) of the sorted list, file i "
                      "going to share i mod N, to spread one batch over N machines");
    batch
        ->add_option("--stop-at", args.stopAt,
                     "Stop every picture at this percentage and write it as drawn so far")
        ->check(CLI::Range(1, 100));
    batch->footer(kBatchFooter);
    return batch;
}

int RunBatchCommand(const BatchArgs& args) {
    BatchControl control;
    StopOnSignal stopper(control);
    BatchShare share;
    if (!args.shard.empty()) {
        Result<BatchShare> parsed = ParseBatchShare(args.shard);
        if (!parsed) return Refuse(parsed.message());
        share = *parsed;
    }
    // The first renderer is built before planning, so bad drawing options are refused before the
    // output folder is touched.
    Result<std::unique_ptr<BatchRenderer>> first = MakeRenderer(args);
    if (!first) return Refuse(first.message());

    const std::vector<BatchItem> items =
        ShareOf(PlanBatch(SortedUniquePaths(args.files), args.outDir), share.k, share.n);
    if (Status s = PrepareOutputFolder(args.outDir); !s.ok()) return Refuse(s.message());

    // The worker count comes from --jobs, or from the usable processors when it is absent, and
    // BatchWorkerCount weighs it against the number of items.
    const int jobs = BatchWorkerCount(args.jobs.value_or(UsableProcessors()), items.size());
    std::vector<std::unique_ptr<BatchRenderer>> renderers;
    renderers.push_back(std::move(*first));
    // One renderer per extra worker; any failure refuses the whole batch.
    for (int w = 1; w < jobs; ++w) {
        Result<std::unique_ptr<BatchRenderer>> more = MakeRenderer(args);
        if (!more) return Refuse(more.message());
        renderers.push_back(std::move(*more));
    }

    // The terminal form of the progress display is chosen only when standard error is a terminal.
    TerminalBatchProgress progress(items, jobs, isatty(STDERR_FILENO) == 1);
    if (const size_t removed = RemoveStaleTemporaries(items); removed > 0)
        progress.Note("removed " + std::to_string(removed) +
                      " unfinished file(s) an interrupted run left in " + args.outDir);
    BatchOptions options;
    options.overwrite = args.overwrite;
    options.jobs = jobs;
    size_t handedOut = 0;
    // The lambda hands out each prebuilt renderer once, then returns nullptr.
    const BatchSummary summary = RunBatch(
        items, options,
        [&] { return handedOut < renderers.size() ? std::move(renderers[handedOut++]) : nullptr; },
        control, &progress);
    progress.Close();
    // Read after RunBatch returns, so the stop has been handled before the signal is reported.
    const int signal = stopper.Received();

    const size_t failed = summary.Count(BatchFileStatus::Failed);
    std::string report = std::to_string(summary.Count(BatchFileStatus::Written)) + " written, " +
                         std::to_string(summary.Count(BatchFileStatus::Skipped)) + " skipped, " +
                         std::to_string(failed) + " failed";
    // Stopped and not-run files are counted together as "not done".
    if (summary.stopped)
        report += ", " +
                  std::to_string(summary.Count(BatchFileStatus::Stopped) +
                                 summary.Count(BatchFileStatus::NotRun)) +
                  " not done (stopped)";
    std::fprintf(stderr, "brushvale-cli: %s\n", report.c_str());
    // A stop with no recorded signal is reported as SIGINT. For example, SIGTERM (15) gives 143,
    // and no recorded signal gives 130.
    if (summary.stopped) return kBatchStoppedBySignal + (signal != 0 ? signal : SIGINT);
    return failed > 0 ? kBatchSomeFailed : kBatchAllDone;
}

}  // namespace bv::cli
