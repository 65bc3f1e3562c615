#include "drive/photos/ServiceThumbnails.h"

#include "client/marlet_client.h"
#include "controls/UIPicButton.h"

void UseServiceThumbnails() {
    // The picture button waits for the file itself: the creation result tells it nothing more.
    DuiLib::CPicButtonUI::SetThumbFetcher([](const std::string& fileId, const std::string& localPath) {
        MarletClient::FmDownloadThumbFile(fileId, localPath, nullptr, nullptr);
    });
}
