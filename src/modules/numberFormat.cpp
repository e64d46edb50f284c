/*
 * Converts between doubles and text, with parse accepting only a complete finite number.
 */
#include "modules/numberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace modules::numberFormat {

std::string format(double value) {
    if (value == 0) return "0";  // also turns -0 into "0"
    char buf[40];
    int n = std::snprintf(buf, sizeof buf, "%.14g", value);
    return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

std::optional<double> parse(std::string_view text) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    // from_chars takes no leading plus, so it is stripped here. A second sign is refused, or "+-5"
    // would be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12px" has no value; a number too large for a double has
    // none either.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace modules::numberFormat
