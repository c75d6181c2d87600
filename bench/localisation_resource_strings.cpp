// A cached LoadResString lookup of a 20-character text, the cost that every caption and message pays.
#include <benchmark/benchmark.h>

#include "support/fake_suite.h"

namespace torvane {
namespace {

void BM_CachedLoadResString(benchmark::State& state) {
    testing::ResetSuiteState();
    auto lang = testing::RegisterFake<testing::FakeLangInfo>(progid::kLangInfo);
    auto loader = testing::RegisterFake<testing::FakeResLoader>(progid::kResLoader);
    lang->language = "EN";
    const std::string text = "删除模板前，您决定要保存此模板对应的数据";  // 20 characters
    loader->translations[text] = "Keep the submitted data of this template before deleting it?";
    benchmark::DoNotOptimize(LoadResString(text));
    for (auto _ : state) benchmark::DoNotOptimize(LoadResString(text));
    testing::ResetSuiteState();
}
BENCHMARK(BM_CachedLoadResString);

}  // namespace
}  // namespace torvane

BENCHMARK_MAIN();
