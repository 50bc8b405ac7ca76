// Condition masks of one program application: 40 typical condition expressions (comparisons and logic over
// 4-component parameters) evaluated by the expression language, by the same conditions written as a C++
// function, and by muparser's bytecode evaluator on equivalent scalar texts.
#include <benchmark/benchmark.h>

#include <muParser.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Shaders/Expression/ExpressionConditionMask.h"

namespace
{
constexpr int kConditionCount = 40;

// Parameters: four float vectors and an int vector, as a program's constant-buffer data holds them.
struct Parameters
{
    float color[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    float tint[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    float params[4] = {3.0f, 0.0f, -1.0f, 2.0f};
    float scale[4] = {1.0f, 1.0f, 2.0f, 0.5f};
    int32_t mode[4] = {2, 0, 1, 3};
};

const char* const kVectors[] = {"_Color", "_Tint", "_Params", "_Scale"};
const char* const kLetters = "xyzw";

// Condition i: a comparison of two components of two vectors joined with a comparison of the int vector,
// varied by i. The expression language writes components as swizzles (separator '.', comparisons
// parenthesised: a swizzle after a logical operator's right operand would otherwise let the merge preferences
// regroup the text); muparser gets one scalar variable per component (separator '_').
std::string ConditionText(int i, char separator)
{
    const char* a = kVectors[i % 4];
    const char* b = kVectors[(i + 1) % 4];
    const char* open = separator == '.' ? "(" : "";
    const char* close = separator == '.' ? ")" : "";
    char text[160];
    std::snprintf(text, sizeof(text), "%s%s%c%c %s %s%c%c%s %s %s_Mode%c%c %s %d%s", open, a, separator,
                  kLetters[i % 4], i % 2 ? ">" : "<=", b, separator, kLetters[(i / 4) % 4], close,
                  i % 3 ? "&&" : "||", open, separator, kLetters[i % 4], i % 5 ? "!=" : "==", i % 4, close);
    return text;
}

const float* VectorOf(const Parameters& p, int v)
{
    const float* const all[4] = {p.color, p.tint, p.params, p.scale};
    return all[v];
}

// The same 40 conditions as plain C++.
uint64_t NativeMask(const Parameters& p)
{
    uint64_t mask = 0;
    for (int i = 0; i < kConditionCount; ++i)
    {
        const float a = VectorOf(p, i % 4)[i % 4];
        const float b = VectorOf(p, (i + 1) % 4)[(i / 4) % 4];
        const bool first = i % 2 ? a > b : a <= b;
        const int32_t m = p.mode[i % 4];
        const bool second = i % 5 ? m != i % 4 : m == i % 4;
        const bool result = i % 3 ? (first && second) : (first || second);
        mask |= uint64_t(result) << i;
    }
    return mask;
}

void BM_ExpressionConditionMask(benchmark::State& state)
{
    Parameters p;
    ExpressionNameTable names;
    std::vector<CompiledExpression*> conditions;
    for (int i = 0; i < kConditionCount; ++i)
        conditions.push_back(CreateConditionExpression(CoreString(ConditionText(i, '.').c_str()), names));
    const ExpressionParameterValue values[5] = {
        {names.FindName("_Color"), kExpressionFloat, 4, p.color},
        {names.FindName("_Tint"), kExpressionFloat, 4, p.tint},
        {names.FindName("_Params"), kExpressionFloat, 4, p.params},
        {names.FindName("_Scale"), kExpressionFloat, 4, p.scale},
        {names.FindName("_Mode"), kExpressionInt, 4, p.mode},
    };
    if (ComputeConditionMask(conditions.data(), kConditionCount, names, values, 5) != NativeMask(p))
        state.SkipWithError("expression mask differs from the C++ conditions");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(values);
        benchmark::DoNotOptimize(ComputeConditionMask(conditions.data(), kConditionCount, names, values, 5));
    }
    state.SetItemsProcessed(state.iterations() * kConditionCount);
    for (CompiledExpression* c : conditions)
        DestroyConditionExpression(c);
}

void BM_NativeConditionMask(benchmark::State& state)
{
    Parameters p;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(NativeMask(p));
    }
    state.SetItemsProcessed(state.iterations() * kConditionCount);
}

void BM_MuparserConditionMask(benchmark::State& state)
{
    Parameters p;
    // muparser variables are doubles: one per scalar component, refreshed from the parameters per application.
    double vars[5][4];
    std::vector<mu::Parser> parsers(kConditionCount);
    for (int i = 0; i < kConditionCount; ++i)
    {
        for (int v = 0; v < 5; ++v)
            for (int c = 0; c < 4; ++c)
            {
                char name[32];
                std::snprintf(name, sizeof(name), "%s_%c", v < 4 ? kVectors[v] : "_Mode", kLetters[c]);
                parsers[i].DefineVar(name, &vars[v][c]);
            }
        parsers[i].SetExpr(ConditionText(i, '_'));
    }
    auto apply = [&]() {
        for (int v = 0; v < 4; ++v)
            for (int c = 0; c < 4; ++c)
                vars[v][c] = VectorOf(p, v)[c];
        for (int c = 0; c < 4; ++c)
            vars[4][c] = p.mode[c];
        uint64_t mask = 0;
        for (int i = 0; i < kConditionCount; ++i)
            mask |= uint64_t(parsers[i].Eval() != 0.0) << i;
        return mask;
    };
    if (apply() != NativeMask(p))
        state.SkipWithError("muparser mask differs from the C++ conditions");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(apply());
    }
    state.SetItemsProcessed(state.iterations() * kConditionCount);
}
} // namespace

// Interleaved so the three see the same machine load.
BENCHMARK(BM_ExpressionConditionMask);
BENCHMARK(BM_NativeConditionMask);
BENCHMARK(BM_MuparserConditionMask);
BENCHMARK(BM_ExpressionConditionMask);
BENCHMARK(BM_NativeConditionMask);
BENCHMARK(BM_MuparserConditionMask);
