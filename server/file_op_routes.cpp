// Copy, move and remove in the own space.

#include "server/file_ops.h"
#include "server/router.h"
#include "server/routes.h"

namespace marlet::server {

namespace {
// Serves both the copy and the cut route. The form field iscut decides between them, not the
// address, so a request to /fm/copypaste with iscut=true moves the items.
Json::Value paste(Call& call) {
    return pasteItems(call.db(), call.ctx.settings().limits, call.userId, call.form.integerList("f_ids[]"),
                      call.form.integer("f_pid"), call.form.boolean("iscut"), Space::Own);
}

// Space::Own lets an owner bin a folder they share, which removeItems refuses in the shared space.
Json::Value remove(Call& call) {
    return removeItems(call.db(), call.userId, call.form.integerList("f_ids[]"), Space::Own);
}
}  // namespace

void addFileOperationRoutes(Router& router) {
    router.session("/fm/copypaste", paste);
    router.session("/fm/cutpaste", paste);
    router.session("/fm/rm", remove);
}

}  // namespace marlet::server
