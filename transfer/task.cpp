/*
 * Keeps the state of one transfer and decides when its runs begin and end. Start numbers a run,
 * makes its executor and launches it; the worker's side then uses IsRunActive, EndRun and
 * WorkerReturned to notice a pause and to close the run. Where both locks are needed, lock_ is
 * taken before runMutex_, and new code must keep that order. Runs without progress push back the
 * time at which the next one is due.
 */
#include "transfer/task.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <utility>

#include "client/md5.h"
#include "transfer/service_link.h"
#include "transfer/task_executer.h"
#include "transfer/task_sink.h"

namespace {

std::int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Retry times use the steady clock, so setting the system's time neither shortens nor prolongs a
// pause.
std::int64_t SteadyMsNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool IsPercentage(std::int64_t value) { return value >= 0 && value <= 100; }

// Size of a local file in bytes; 0 when it cannot be opened.
std::int64_t LocalFileSize(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return 0;
    const std::streamoff size = file.tellg();
    // tellg gives -1 on failure, which is reported as 0 like an unreadable file.
    return size > 0 ? static_cast<std::int64_t>(size) : 0;
}

}  // namespace

CTask::CTask(TaskSink& sink, ServiceLink& link, int taskId, std::string taskName, int percentage, std::string fileId,
             std::string fileName, std::string folderId, std::string localPath, bool upload, int state, int priority,
             std::string preSName, int background, int taskType)
    : sink_(sink),
      link_(link),
      taskId_(taskId),
      taskName_(std::move(taskName)),
      fileName_(std::move(fileName)),
      folderId_(std::move(folderId)),
      localPath_(std::move(localPath)),
      upload_(upload),
      background_(background),
      fileId_(std::move(fileId)),
      preSName_(std::move(preSName)),
      percentage_(percentage),
      state_(state),
      priority_(priority),
      taskType_(taskType),
      startTime_(SecondsNow()) {
    // Runs after the initialisers because it needs localPath_ or fileId_. A download may get -1
    // here, which GetTaskFileSize takes as the sign to ask again.
    fileSize_ = upload_ ? LocalFileSize(localPath_) : link_.QueryRemoteFileSize(fileId_);
}

CTask::~CTask() = default;

std::string CTask::GetFileId() const {
    std::lock_guard lock(textMutex_);
    return fileId_;
}

std::string CTask::GetPreSName() const {
    std::lock_guard lock(textMutex_);
    return preSName_;
}

void CTask::SetFileId(const std::string& fileId) {
    std::lock_guard lock(textMutex_);
    fileId_ = fileId;
}

void CTask::SetPreSName(const std::string& preSName) {
    std::lock_guard lock(textMutex_);
    preSName_ = preSName;
}

PartialFileIdentity CTask::GetPartialFile() const {
    std::lock_guard lock(textMutex_);
    return partialFile_;
}

void CTask::SetPartialFile(PartialFileIdentity identity) {
    std::lock_guard lock(textMutex_);
    partialFile_ = identity;
}

void CTask::ChangeState(int state) {
    state_ = state;
    UpdateView();
}

void CTask::ChangePercentage(int percentage) {
    if (!IsPercentage(percentage)) return;
    percentage_ = percentage;
    UpdateView();
}

void CTask::UpdateView() { sink_.TaskChanged(*this); }

void CTask::SetStartState(bool started) {
    if (started) startTime_ = SecondsNow();
    started_ = started;
}

bool CTask::IsRunning() const {
    std::lock_guard lock(runMutex_);
    return started_ && executor_ != nullptr;
}

void CTask::SetToBeDelete() {
    toBeDeleted_ = true;
    state_ = kStateDeleted;
}

// The flag still marks the task when a later ChangeState overwrites the state; the state alone
// covers a task built as deleted.
bool CTask::IsToBeDelete() const { return toBeDeleted_ || state_ == kStateDeleted; }

void CTask::Start() {
    std::lock_guard command(lock_);
    std::shared_ptr<ITaskExecuter> executor;
    // Declared outside the inner block so that a replaced executor is destroyed after runMutex_ is
    // released.
    std::shared_ptr<ITaskExecuter> replaced;
    {
        std::lock_guard lock(runMutex_);
        // Stop clears started_ at once while its worker may still be writing, so workerLive_ has
        // to be checked as well.
        if (started_ || workerLive_) return;
        started_ = true;
        workerLive_ = true;
        ++run_;
        executor = CreateTaskExecuter(shared_from_this());
        replaced = std::exchange(executor_, executor);
    }
    // Called without runMutex_, which EndRun and WorkerReturned take. The new run counts as active
    // only while state_ is 1, which Start itself does not set.
    executor->Execute();
}

void CTask::StartIfWaiting() {
    std::lock_guard command(lock_);
    if (state_ != kStateStopped || priority_ < 0 || IsToBeDelete()) return;
    // Start takes lock_ again, which works because the mutex is recursive.
    Start();
}

void CTask::ResetIfIdle() {
    std::lock_guard command(lock_);
    if (state_ == kStateRunning && !IsRunning()) ChangeState(kStateStopped);
}

void CTask::Stop() {
    std::lock_guard lock(lock_);
    state_ = kStateStopped;
    // The executor is kept: EndRun returns early once started_ is false, so it stays until
    // DeleteThread or the next Start releases it.
    started_ = false;
    priority_ = kPriorityPaused;
    UpdateView();
}

void CTask::DeleteThread() {
    // Declared before the lock, so it is destroyed after the unlock and the executor's destructor
    // runs without runMutex_.
    std::shared_ptr<ITaskExecuter> released;
    std::lock_guard lock(runMutex_);
    released = std::move(executor_);
}

bool CTask::IsRunActive(RunToken run) const { return run == run_ && started_ && state_ == kStateRunning; }

void CTask::EndRun(RunToken run) {
    std::shared_ptr<ITaskExecuter> released;
    std::lock_guard lock(runMutex_);
    // A worker of run 1 that ends after run 2 was launched must not clear the flag or executor of
    // run 2.
    if (run != run_ || !started_) return;
    started_ = false;
    released = std::move(executor_);
}

void CTask::WorkerReturned() {
    std::lock_guard lock(runMutex_);
    workerLive_ = false;
}

bool CTask::HasLiveWorker() const {
    std::lock_guard lock(runMutex_);
    return workerLive_;
}

void CTask::RecordRunProgress(bool madeProgress) {
    if (madeProgress) {
        ClearRetryPause();
        return;
    }
    // Counted before the pause is computed, so the first fruitless run already waits 1000 ms.
    ++fruitlessRuns_;
    dueAtMs_ = SteadyMsNow() + GetRetryPause().count();
}

void CTask::ClearRetryPause() {
    fruitlessRuns_ = 0;
    dueAtMs_ = 0;
}

std::chrono::milliseconds CTask::GetRetryPause() const {
    const int runs = fruitlessRuns_;
    if (runs == 0) return std::chrono::milliseconds(0);
    std::chrono::milliseconds pause = kFirstRetryPause;
    // Three fruitless runs double 1000 twice to 4000 ms; seven reach 64000, cut to 60000 below.
    // The loop stops at the maximum, so a long series cannot overflow.
    for (int doubling = 1; doubling < runs && pause < kMaxRetryPause; ++doubling) pause *= 2;
    return std::min(pause, kMaxRetryPause);
}

bool CTask::IsDueToStart() const { return SteadyMsNow() >= dueAtMs_; }

std::int64_t CTask::GetTaskFileSize() {
    if (!upload_ && fileSize_ == -1) fileSize_ = link_.QueryRemoteFileSize(GetFileId());
    return fileSize_;
}

void CTask::AddTransferedSize(std::int64_t bytes) {
    // The atomic addition returns the new total, so this call works with one consistent figure
    // even if another thread adds meanwhile.
    const std::int64_t transferred = transferredSize_ += bytes;
    const std::int64_t size = fileSize_;
    if (size > 0) {
        // With 200 bytes skipped and 300 transferred of 1000, this gives 50. A result above 100
        // leaves the earlier percentage.
        const std::int64_t percentage = (transferred + skipOnStart_) * 100 / size;
        if (IsPercentage(percentage)) percentage_ = static_cast<int>(percentage);
    }
    const std::int64_t duration = GetDuration();
    // Speed is in KB/s: 2048000 bytes in 4 seconds give 500. Within the first second the duration
    // is 0 and the earlier speed stays.
    if (duration > 0) speed_ = static_cast<float>(static_cast<double>(transferred) / (duration * 1024.0));
    UpdateView();
}

std::string CTask::GetFileMD5() {
    {
        std::lock_guard lock(textMutex_);
        if (!md5_.empty()) return md5_;
    }
    // Hashing a large file takes seconds: nobody waits for it on a lock.
    std::ifstream file(localPath_, std::ios::binary);
    if (!file) return "";
    const std::string digest = MD5(file).HexDigest();
    // Threads that found no digest may each hash the file; the last to finish stores its result.
    std::lock_guard lock(textMutex_);
    md5_ = digest;
    return md5_;
}

std::int64_t CTask::GetDuration() const { return SecondsNow() - startTime_; }
