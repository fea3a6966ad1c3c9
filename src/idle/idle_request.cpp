#include "idle_request.h"

#include <cmath>
#include <optional>

namespace glimmerfen {
namespace {

// Digits with at most one decimal point, at least one digit. Read by hand: the C library's
// conversions take signs, exponents, hexadecimal, "inf" and the locale's decimal comma.
std::optional<double> plain_decimal(const std::string& text) {
    double whole = 0, scale = 1;
    bool point = false, digit = false;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
            if (point) {
                scale /= 10;
                whole += (c - '0') * scale;
            } else {
                whole = whole * 10 + (c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    return whole;
}

}  // namespace

IdleRequest idle_request(const std::vector<std::string>& args) {
    IdleRequest request;
    if (args.empty() || args[0] != "--idle") return request;
    request.asked = true;
    const std::string how =
        "--idle のあとに、スクリーンセーバーを起動するまでの無操作の時間を分で指定してください"
        "（0 より大きく " +
        std::to_string(kLongestIdleMinutes) + " 以下の数、例 --idle 10）。";
    if (args.size() != 2) {
        request.problem = how;
        return request;
    }
    const std::optional<double> minutes = plain_decimal(args[1]);
    if (!minutes || *minutes > kLongestIdleMinutes) {
        request.problem = how;
        return request;
    }
    // Rounded up to whole milliseconds, so that a tiny positive number is not 0.
    const auto ms = static_cast<long long>(std::ceil(*minutes * 60000.0));
    if (ms <= 0) {
        request.problem = how;
        return request;
    }
    request.after = std::chrono::milliseconds(ms);
    return request;
}

}  // namespace glimmerfen
