#pragma once
// The game's side of presenting a frame: the device's present results and the recovery of a lost device.
namespace platform {
class Device;
}

// False while a device reset is pending; the once-a-second timer retries the full reset until it holds.
extern bool DeviceResetDone;
// Set between the lost and restored notices that DevicePresent sends.
extern bool DeviceLostFlag;

// Presents the back buffer and reacts to what the device answers; true when the frame was shown (or,
// after a driver failure, when the reset worked).
bool DevicePresent(platform::Device& device);
