/*
 * Holds the single delivery that drive requests and notices share, created on first use and
 * replaced whole by each set.
 */
#include "drive/DriveDelivery.h"

#include "drive/DriveRequests.h"

namespace {

UiDelivery& Delivery() {
    static UiDelivery delivery;
    return delivery;
}

}  // namespace

void SetDriveDelivery(const UiDelivery& delivery) { Delivery() = delivery; }

const UiDelivery& DriveDelivery() { return Delivery(); }

void NotifyDrive(int kind, const std::wstring& text) {
    if (Delivery().notify) Delivery().notify(kind, text);
}
