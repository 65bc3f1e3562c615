#include "transfer/multi_post_request_executer.h"

#include <json/json.h>

#include <chrono>
#include <cstdio>
#include <optional>

#include "client/base64.h"
#include "client/reply_fields.h"
#include "client/text_encoding.h"
#include "transfer/file_splitting.h"
#include "transfer/http_file_transfer.h"
#include "transfer/request_size.h"
#include "transfer/service_link.h"
#include "transfer/task_sink.h"
#include "transfer/transfer_pacer.h"
#include "transfer/upload_replies.h"

namespace {

constexpr int kVerifyGoOn = 0;
// The row is written when the server-side name changes and otherwise at most this often (and at
// the end of every run): the service's offset, not the row's percentage, decides the resume.
constexpr std::int64_t kSaveIntervalMs = 1000;
constexpr int kVerifyAlreadyComplete = 5;

std::int64_t MillisecondsNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CMultiPostRequestExecuter::CMultiPostRequestExecuter(const std::shared_ptr<CTask>& task)
    : CTaskWorkerExecuter(task, &CMultiPostRequestExecuter::Work) {}

// Cycles of verify, state and one piece post until the service answers with the new file's id.
// The service's offset alone decides where the next piece starts; the piece grows while posts
// are answered fast. A piece refused as too large sends the task back to the smallest pieces;
// any other refused or failed step ends the run for a later retry.
void CMultiPostRequestExecuter::Work(const std::shared_ptr<CTask>& task, CTask::RunToken run) {
    const std::string localPath = task->GetFileLocalPath();
    const std::string folderId = task->GetFolderId();
    const std::string wireName = ToWireText(task->GetFileName());
    ServiceLink& link = task->Link();
    bool madeProgress = false;
    std::int64_t savedAt = 0;
    RequestSize pieceSize(kPieceSize, kLargestPieceSize, link.PinRequestSizes() || task->IsLimitedToSmallPieces());
    TransferPacer pacer(*task, run);
    while (task->IsRunActive(run)) {
        Json::Value headers(Json::objectValue);
        if (!link.StampSession(headers)) break;
        const std::int64_t fileSize = LocalFileSize(localPath);
        if (fileSize < 1) break;

        Json::Value verify;
        link.VerifyUpload(folderId, wireName, fileSize, verify);
        const int verifyCode = ResponseCodeOf(verify);
        if (verifyCode == kVerifyAlreadyComplete) return EndRunWith(task, run, CTask::kStateCompleted, 100);
        if (verifyCode != kVerifyGoOn) break;
        headers["f_pid"] = folderId;
        headers["f_name"] = Base64Encode(wireName);
        headers["f_mime"] = "";

        const std::string md5 = task->GetFileMD5();
        if (md5.empty() || !task->IsRunActive(run)) break;
        Json::Value state;
        link.UploadState(task->GetPreSName(), state);
        const std::optional<UploadResume> resume = ResumePointOf(state, fileSize);
        if (!resume) break;
        const std::string& sname = resume->sname;
        const std::int64_t skip = resume->skip;
        headers["s_name"] = sname;
        headers["skip"] = std::to_string(skip);
        headers["md5"] = md5;
        if (!task->IsRunActive(run)) break;

        const std::int64_t pieceBytes = pieceSize.Bytes();
        const std::optional<std::string> piece = SplitFilePiece(link.TempFolder(), localPath, skip, pieceBytes);
        if (!piece) break;
        task->SetSkipOnStart(skip);
        const bool newName = sname != task->GetPreSName();
        task->SetPreSName(sname);
        Json::Value answer;
        const auto sent = std::chrono::steady_clock::now();
        MultiFormPost(link.HttpClient(), link.RequestUrl("/fm/upload"), Json::Value(Json::objectValue), headers,
                      {*piece}, answer, &pacer);
        std::remove(piece->c_str());
        if (!task->IsRunActive(run)) break;

        task->ChangePercentage(static_cast<int>(skip * 100 / fileSize));
        if (newName || MillisecondsNow() - savedAt >= kSaveIntervalMs) {
            task->Sink().SaveTask(*task);
            savedAt = MillisecondsNow();
        }

        const PieceAnswer outcome = PieceAnswerOf(answer);
        if (outcome.kind == PieceAnswer::TooLarge && pieceBytes > kPieceSize) {
            task->LimitToSmallPieces();
            pieceSize.Pin();
            continue;
        }
        if (outcome.kind == PieceAnswer::TooLarge || outcome.kind == PieceAnswer::Refused) break;
        pieceSize.Answered(std::chrono::steady_clock::now() - sent);
        if (outcome.kind == PieceAnswer::NoUsableId) break;
        if (outcome.kind == PieceAnswer::Completed) {
            task->SetFileId(outcome.fileId);
            return EndRunWith(task, run, CTask::kStateCompleted, 100);
        }
        madeProgress = true;
    }
    EndRunForRetry(task, run, madeProgress);
}
