/*
 * Presents the back buffer and turns the device's answer into a result for the caller, two shared
 * flags and notices to the device's listeners. A needed reset is only flagged here through
 * DeviceResetDone, while a lost device is polled and restored on the spot, one attempt per call.
 */
#include "engine/AsphyreDevices.h"

#include "platform/Device.h"
#include "shell/LogUnit.h"

bool DeviceResetDone = true;
bool DeviceLostFlag = false;

bool DevicePresent(platform::Device& device) {
    using platform::PresentResult;
    if (!device.Initialized()) return false;
    switch (device.PresentBackBuffer()) {
    case PresentResult::Ok:
        return true;
    case PresentResult::DeviceNotReset:
        // The flag is still true only on the first failure, so later frames add no log line while
        // the reset is pending.
        if (DeviceResetDone) WriteLog("D3DERR_DEVICENOTRESET , starting device reset", 0);
        DeviceResetDone = false;
        return false;
    case PresentResult::InvalidCall:
        if (DeviceResetDone) WriteLog("D3DERR_INVALIDCALL , starting device reset", 0);
        DeviceResetDone = false;
        return false;
    case PresentResult::DeviceLost:
        // One line and one lost notice per loss, however many frames go into the lost device.
        if (!DeviceLostFlag) {
            WriteLog("D3DERR_DEVICELOST", 0);
            device.Notify(platform::kNoticeLost);
            DeviceLostFlag = true;
        }
        if (device.TestCooperativeLevel() == platform::CooperativeLevel::NotReset &&
            device.ResetParameters() && DeviceLostFlag) {
            device.Notify(platform::kNoticeRestored);
            DeviceLostFlag = false;
        }
        // Even after a successful restore this frame was not shown.
        return false;
    case PresentResult::DriverInternalError: {
        const bool reset = device.Reset();
        if (!reset) device.Finalize();
        return reset;
    }
    }
    return false;
}
