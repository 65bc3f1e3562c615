/*
 * Builds the three addresses from one settings lookup each at most, deriving what it can from the
 * site.
 */
#include "platform/product_links.h"

#include "platform/app_folder.h"
#include "platform/profile.h"

namespace platform {

ProductLinks LoadProductLinks() {
    const auto file = ApplicationSettingsFile();
    ProductLinks links;
    links.webSite = ReadProfileString(file, "WEB", "SITE", kDefaultWebSite);
    while (!links.webSite.empty() && links.webSite.back() == '/') links.webSite.pop_back();
    // Trailing slashes are already gone from the site, so appending "/" gives exactly one.
    links.webPage = ReadProfileString(file, "WEB", "PAGE", links.webSite + "/");
    links.agreementPage = links.webSite + "/agreement.html";
    return links;
}

}  // namespace platform
