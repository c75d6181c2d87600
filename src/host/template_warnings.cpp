#include "host/template_warnings.h"

#include "host/host_text.h"
#include "suite/func_driver/func_driver_object.h"

namespace torvane::host {

std::vector<std::string> FunctionWarnings(const std::vector<suite::FunctionUse>& unknown) {
    std::vector<std::string> warnings;
    for (const suite::FunctionUse& use : unknown) {
        if (suite::IsAnsweredThroughFunctionCall(use.function)) continue;
        warnings.push_back(HostText("{0}!{1} 调用了公式引擎不认识的函数 {2}：该单元格将显示 #NAME?。", use.sheet,
                                    use.cell.Text(), use.function));
    }
    return warnings;
}

}  // namespace torvane::host
