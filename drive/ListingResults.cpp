/*
 * Handles the replies to the four folder and trash listings. Each handler pairs its reply with a
 * constant rule set and passes both through TakePage to the shared page code. The sets differ in
 * item kind, failure texts, editability and whether a stale page is dropped.
 */
#include "client/ui_reply.h"
#include "drive/DriveResults.h"
#include "drive/FailureTexts.h"
#include "drive/ListingPage.h"

namespace {

const ListingRules kOwnFolder{
    .array = "files", .kind = kSpaceOwnFolder, .texts = failure_texts::kOpenFolder, .dropStalePage = true};
const ListingRules kSharedFolder{
    .array = "files", .kind = kSpaceSharedFolder, .texts = failure_texts::kOpenShareFolder};
const ListingRules kOwnTrash{
    .array = "files", .kind = kSpaceOwnTrash, .texts = failure_texts::kOpenTrash, .editable = false};
const ListingRules kSharedTrash{
    .array = "files", .kind = kSpaceSharedTrash, .texts = failure_texts::kOpenTrash, .editable = false};

// Ownership of the raw context is taken before anything else, so it is released on every path,
// including a failed reply. A null context ends the handling quietly.
void TakePage(Json::Value& result, void* context, const ListingRules& rules) {
    const auto owned = TakeContext<ListRequestContext>(context);
    if (owned) TakeListingPage(result, *owned, rules);
}

}  // namespace

void OnOpenFolderResult(Json::Value& result, void* context) { TakePage(result, context, kOwnFolder); }
void OnOpenShareFolderResult(Json::Value& result, void* context) { TakePage(result, context, kSharedFolder); }
void OnTrashOpenResult(Json::Value& result, void* context) { TakePage(result, context, kOwnTrash); }
void OnShareTrashOpenResult(Json::Value& result, void* context) { TakePage(result, context, kSharedTrash); }
