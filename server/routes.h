#pragma once
// Each area of the service adds its paths to the router.

namespace marlet::server {

class Router;

void addAccountRoutes(Router& router);
void addProfileRoutes(Router& router);
void addFolderRoutes(Router& router);
void addFileOperationRoutes(Router& router);
void addTrashRoutes(Router& router);
void addShareRoutes(Router& router);
void addShareMemberRoutes(Router& router);
void addUploadRoutes(Router& router);
void addDownloadRoutes(Router& router);
void addPhotoRoutes(Router& router);
void addTagRoutes(Router& router);
void addFriendshipRoutes(Router& router);
void addMessageRoutes(Router& router);

}  // namespace marlet::server
