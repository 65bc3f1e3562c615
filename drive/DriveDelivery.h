#pragma once
// The delivery the shell set for the drive views (SetDriveDelivery), shared by the wrappers and
// the result handlers of the request controller.

#include "client/ui_delivery.h"

#include <string>

const UiDelivery& DriveDelivery();
// Shows a notice through the delivery; dropped when the shell set no notice line.
void NotifyDrive(int kind, const std::wstring& text);
