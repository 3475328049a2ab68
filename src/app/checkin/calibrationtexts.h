// The device rows of the calibration page, from the session's device profile.
#pragma once

#include "records.h"

#include <string>
#include <vector>

namespace CalibrationTexts {

struct Row {
    std::string label;
    std::string value;

    friend bool operator==(const Row&, const Row&) = default;
};

// "60 Hz".
std::string refreshRateText(int screenHz);
// One digit after the point: "2.0", "2.7" for 2.66.
std::string pixelRatioText(double pixelRatio);
// 刷新率, 像素比 and 输入方式, in that order; the system version is not shown.
std::vector<Row> deviceRows(const DeviceProfile& device);

} // namespace CalibrationTexts
