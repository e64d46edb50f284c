#pragma once
// Numbers in challenge files: the writer used for every numeric field and the tolerant reader that
// every numeric field goes through.
#include <optional>
#include <string>
#include <string_view>

namespace modules::numberFormat {

/// Shortest decimal text with at most 14 significant digits: 12 -> "12", 0.1 + 0.2 -> "0.3",
/// -2.5 -> "-2.5". Very large or very small magnitudes use an exponent ("1e+20").
std::string format(double value);

/// The number in `text`, allowing blanks before and after it; no value for an empty text, a text
/// that is not a number, or one that is not finite ("nan", "inf").
std::optional<double> parse(std::string_view text);

} // namespace modules::numberFormat
