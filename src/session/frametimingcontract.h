// Start-up self-check of the stimulus-timing bookkeeping, run without any window.
#pragma once

#include "trialdata.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace FrameTimingContract {

struct Result {
    bool passed = false;
    std::string message;
};

// The four checks on TrialData and the stored-stamp reader.
Result selfCheck();

// The stamp as it was stored before onsetBasis and renderLatencyMs existed.
inline constexpr const char* kOldStampJson =
    R"({"onsetUptime":1,"responseUptime":1.2,"correct":true,"round":1,"frameDrop":false})";

// "Optional(14.2)" for a value, "nil" without one: the text the latency has in the message.
std::string optionalText(const std::optional<double>& value);

using StampDecoder = std::function<std::optional<TrialStamp>(const std::string& utf8Json)>;

// The checks against any record with TrialData's recording operations and any stamp reader, so
// that each failure can be shown on a record that has it. Failures keep the order of the checks.
template <class Record>
Result check(const StampDecoder& decode)
{
    constexpr double kPendingMs = 14.2;
    constexpr double kToleranceMs = 0.01;
    std::vector<std::string> failures;
    const auto basisText = [](const TrialStamp& s) { return s.onsetBasis ? *s.onsetBasis : std::string("nil"); };
    const auto joined = [&failures] {
        std::string out;
        for (const std::string& f : failures) {
            if (!out.empty())
                out += "；";
            out += f;
        }
        return out;
    };

    Record aligned;
    aligned.setRenderLatency(kPendingMs);
    aligned.stamp(100.0, 100.25, true, 1, 250.0);
    if (aligned.stamps.empty())
        return {false, "新口径未生成 stamp"};
    {
        const TrialStamp& s = aligned.stamps.back();
        if (s.onsetBasis != std::optional<std::string>("frameAligned"))
            failures.push_back("新口径 onsetBasis=" + basisText(s) + "，应为 frameAligned");
        if (!s.renderLatencyMs || std::fabs(*s.renderLatencyMs - kPendingMs) > kToleranceMs)
            failures.push_back("renderLatencyMs 未透传：" + optionalText(s.renderLatencyMs));
    }

    Record plain;
    plain.stamp(100.0, 100.25, true, 1, 250.0);
    if (plain.stamps.empty()) {
        failures.push_back("旧口径未生成 stamp");
        return {false, joined()};
    }
    {
        const TrialStamp& s = plain.stamps.back();
        if (s.onsetBasis != std::optional<std::string>("submit"))
            failures.push_back("旧口径 onsetBasis=" + basisText(s) + "，应为 submit");
        if (s.renderLatencyMs)
            failures.push_back("旧口径 renderLatencyMs 应为 nil");
    }

    aligned.stamp(101.0, 101.23, true, 1, 230.0);
    if (aligned.stamps.empty() || aligned.stamps.back().onsetBasis != std::optional<std::string>("submit"))
        failures.push_back("试次隔离失败：第二试次继承了对齐口径");

    const std::optional<TrialStamp> old = decode(kOldStampJson);
    if (!old)
        failures.push_back("旧 JSON（无新字段）解码失败，历史数据不可读");
    else if (old->onsetBasis || old->renderLatencyMs)
        failures.push_back("旧 JSON 解码出现非 nil 新字段，破坏历史数据兼容");

    if (failures.empty())
        return {true, "4/4 通过：新/旧口径如实标注、试次隔离、旧 JSON 兼容"};
    return {false, joined()};
}

} // namespace FrameTimingContract
