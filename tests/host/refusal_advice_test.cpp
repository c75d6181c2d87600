// The command line's advice on what the suite refused: once for each kind of advice, after the message it
// belongs to, and none for a refusal or an error that the command line has nothing to add to.
#include <gtest/gtest.h>

#include <sstream>

#include "host/refusal_advice.h"
#include "suite/store/store_error.h"

namespace torvane::host {
namespace {

namespace r = suite::refusal;

TEST(RefusalAdviceTest, EachAdviceIsToldOnceInTheOrderOfTheRefusals) {
    std::ostringstream out;
    Output output(false, out);
    TellAdvice({r::NotAudited{"May"}, r::NothingSavedSinceHandIn{}, r::NotAudited{"June"}}, output);
    EXPECT_EQ(out.str(),
              "advice: 审核后再上报，或用 torvane hand-in --force 不经审核上报。\n"
              "advice: 全部重新上报：torvane hand-in --all。\n");
}

TEST(RefusalAdviceTest, AStoppingErrorGetsTheAdviceOfItsCodeAfterItsWords) {
    const suite::RefusalError refused(suite::suite_errc::kNotFound, "单位 07 还没有自己的密钥。", r::NoOwnKeys{"07"});
    EXPECT_EQ(WithAdvice(refused.Description(), CommandLineAdvice(refused)),
              "单位 07 还没有自己的密钥。请管理员运行 torvane suite rotate-key --company 07。");
    EXPECT_EQ(WithAdvice("Company 07 exists already.", "torvane suite list companies lists the companies."),
              "Company 07 exists already. torvane suite list companies lists the companies.");
    EXPECT_EQ(CommandLineAdvice(ComError(suite::suite_errc::kNotFound, "单位 07 不存在。")), "");
    EXPECT_EQ(CommandLineAdvice(suite::StoreError(suite::StoreFault::kBusy)), "");
    EXPECT_NE(CommandLineAdvice(suite::StoreError(suite::StoreFault::kOlderSchema, {"s.db", "1", "9"})), "");
}

}  // namespace
}  // namespace torvane::host
