/*
 * Formats the device profile as label and value rows, with the numbers turned into text and the
 * input kind passed through as it is.
 */
#include "checkin/calibrationtexts.h"

#include "format.h"

namespace CalibrationTexts {

std::string refreshRateText(int screenHz)
{
    return integer(screenHz) + " Hz";
}

std::string pixelRatioText(double pixelRatio)
{
    return formatReal("%.1f", pixelRatio);
}

std::vector<Row> deviceRows(const DeviceProfile& device)
{
    // The order here is the order in which the page's model receives the rows.
    return {
        {"刷新率", refreshRateText(device.screenHz)},
        {"像素比", pixelRatioText(device.pixelRatio)},
        {"输入方式", device.inputKind},
    };
}

} // namespace CalibrationTexts
