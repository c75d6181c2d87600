// What the families of functions share: numbers gathered from arguments as SUM gathers them, and numbers
// held to the 15 significant digits that spreadsheets keep, so that INT(0.1*3*10) is 3 and ROUND(2.675,2)
// 2.68 although the doubles nearest those values lie just below them.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "suite/sheet/formula/function_library.h"

namespace torvane::suite {

// The numbers of the arguments from first to before last: in areas and arrays only numbers count; a value
// given directly counts when it reads as a number (TRUE as 1, an argument left out as 0), and is #VALUE!
// otherwise. The first error
// value met is the answer.
[[nodiscard]] std::optional<Variant> CollectNumbers(Arguments& args, std::vector<double>& numbers, size_t first = 0,
                                                    size_t last = static_cast<size_t>(-1));
// The numbers of every argument summed, counted and their least and greatest, as SUM gathers them; an area
// from the summary kept for it.
[[nodiscard]] std::optional<Variant> SummarizeArguments(Arguments& args, AreaSummary& total);
// The numbers of one area or array, errors stopping the walk as above.
[[nodiscard]] std::optional<Variant> CollectAreaNumbers(Arguments& args, size_t index, std::vector<double>& numbers);

[[nodiscard]] double Significant(double number);
[[nodiscard]] double ApproxFloor(double number);
[[nodiscard]] double ApproxCeil(double number);
// A whole-number argument as the functions take it: the fraction cut off towards zero.
[[nodiscard]] inline double Whole(double number) {
    return ApproxFloor(number < 0 ? -number : number) * (number < 0 ? -1 : 1);
}

}  // namespace torvane::suite
