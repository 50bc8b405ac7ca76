// Scanner and grammar of the expression language: tokens, precedence, merge preferences, the exact syntax
// messages, the ambiguity report and the limits that keep hostile texts from exhausting the stack.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Allocator/AllocatorTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Shaders/Expression/ExpressionNodes.h"
#include "Runtime/Shaders/Expression/ExpressionParser.h"
#include "Runtime/Shaders/Expression/ExpressionTestSupport.h"

namespace
{
typedef ExpressionTextCase AcceptedCase;

// Texts that parse, with the value they evaluate to (variables a, b, c, v, f as set in the fixture).
class ExpressionAcceptedTexts : public ::testing::TestWithParam<AcceptedCase>
{
};

TEST_P(ExpressionAcceptedTexts, EvaluateToTheExpectedValue)
{
    const AcceptedCase& c = GetParam();
    ExpressionRun run;
    run.Set("a", MakeBoolValue({1}));
    run.Set("b", MakeBoolValue({0}));
    run.Set("c", MakeBoolValue({0}));
    run.Set("v", MakeFloatValue({1.5f, -2.0f, 3.0f, 4.0f}));
    run.Set("f", MakeFloatValue({2.5f}));
    testing::internal::CaptureStdout();
    ExpectTextEvaluatesTo(run, c);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the scanner writes nothing of its own";
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, ExpressionAcceptedTexts,
    ::testing::Values(
        AcceptedCase{"1", MakeIntValue({1})}, AcceptedCase{"2.5f", MakeFloatValue({2.5f})},
        AcceptedCase{"0.1", MakeFloatValue({0.1f})}, AcceptedCase{"true", MakeBoolValue({1})},
        AcceptedCase{"false", MakeBoolValue({0})}, AcceptedCase{"99999999999", MakeIntValue({2147483647})},
        AcceptedCase{"-2147483648", MakeIntValue({-2147483647})},
        // "1." is the integer 1 and a dropped dot; a carriage return, "#" and bytes above 127 are dropped too.
        AcceptedCase{"1.", MakeIntValue({1})}, AcceptedCase{"1\r+\r2", MakeIntValue({3})},
        AcceptedCase{"# 1 % + ? \x80\xff 2", MakeIntValue({3})},
        AcceptedCase{"1 // a comment\n+ 2 // another", MakeIntValue({3})},
        AcceptedCase{"a & b | a", MakeBoolValue({1})}, AcceptedCase{"a && b || a", MakeBoolValue({1})},
        AcceptedCase{"v.wzyx", MakeFloatValue({4.0f, 3.0f, -2.0f, 1.5f})},
        AcceptedCase{"5.0.xx", MakeFloatValue({5.0f, 5.0f})}, AcceptedCase{"5.w", MakeIntValue({0})},
        AcceptedCase{"__x1 = 4; __x1", MakeIntValue({4})}, AcceptedCase{"a;", MakeBoolValue({1})},
        AcceptedCase{"a;;b;", MakeBoolValue({0})}));

INSTANTIATE_TEST_SUITE_P(
    Precedence, ExpressionAcceptedTexts,
    ::testing::Values(
        // AND and OR share one level and group to the left: (a || b) && c.
        AcceptedCase{"a || b && c", MakeBoolValue({0})}, AcceptedCase{"c && b || a", MakeBoolValue({1})},
        AcceptedCase{"2 + 3 * 4", MakeIntValue({14})}, AcceptedCase{"10 - 4 - 3", MakeIntValue({3})},
        AcceptedCase{"24 / 4 / 2", MakeIntValue({3})}, AcceptedCase{"1 < 2 == true", MakeBoolValue({1})},
        AcceptedCase{"3 < 2 < 1", MakeBoolValue({1})}, AcceptedCase{"1 + 2 == 3 && a", MakeBoolValue({1})},
        // Prefix operators and casts bind tighter than any binary operator.
        AcceptedCase{"(int)f + f", MakeFloatValue({4.5f})}, AcceptedCase{"-2 * 3", MakeIntValue({-6})},
        AcceptedCase{"!b && a", MakeBoolValue({1})}, AcceptedCase{"(int)(f + f)", MakeIntValue({5})},
        // The swizzle applies to the nearest operand.
        AcceptedCase{"-v.y", MakeFloatValue({2.0f})}, AcceptedCase{"f + v.xy", MakeFloatValue({4.0f, 0.5f})},
        AcceptedCase{"f * f + v.x", MakeFloatValue({7.75f})}, AcceptedCase{"!v.x", MakeBoolValue({0})},
        AcceptedCase{"(float)(v.y)", MakeFloatValue({-2.0f})}, AcceptedCase{"((float)v).y", MakeFloatValue({0.0f})},
        AcceptedCase{"(v + 1.0).y", MakeFloatValue({-1.0f})},
        // A swizzle inside the right operand of a looser operator stays there when a tighter operator follows.
        AcceptedCase{"f + v.x * f", MakeFloatValue({6.25f})}, AcceptedCase{"a && v.y != 1.0", MakeBoolValue({1})},
        AcceptedCase{"f == v.x + f * 0.0", MakeBoolValue({0})}, AcceptedCase{"a || v.x < 0.0", MakeBoolValue({1})},
        AcceptedCase{"x = v.y * f; x", MakeFloatValue({-5.0f})}, AcceptedCase{"-v.y * f", MakeFloatValue({5.0f})},
        // The right-hand side of an assignment extends over what follows, and assignments chain to the right.
        AcceptedCase{"x = 1 + 2", MakeIntValue({3})}, AcceptedCase{"1 + x = 2", MakeIntValue({3})},
        AcceptedCase{"x = y = 1; x + y", MakeIntValue({2})}, AcceptedCase{"x = v.xy", MakeFloatValue({1.5f, -2.0f})},
        AcceptedCase{"x.yz = v.xy", MakeFloatValue({0.0f, 1.5f, -2.0f})},
        AcceptedCase{"x.y = 2; x.y", MakeIntValue({2})}));

struct RejectedCase
{
    const char* text;
    const char* errors; // the error text, messages each followed by a newline
};

class ExpressionRejectedTexts : public ::testing::TestWithParam<RejectedCase>
{
};

TEST_P(ExpressionRejectedTexts, ReportTheSyntaxMessage)
{
    const RejectedCase& c = GetParam();
    ExpressionRun run;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(run.Parse(c.text));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(run.Errors(), c.errors) << c.text;
    EXPECT_FALSE(run.expression->IsParsed());
    EXPECT_EQ(run.expression->GetParseContext()->m_Root, nullptr);
    EXPECT_EQ(run.expression->ResultBaseType(), kExpressionNone);
    EXPECT_TRUE(SameExpressionValue(run.Evaluate(), ExpressionValue::None()));
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, ExpressionRejectedTexts,
    ::testing::Values(
        RejectedCase{"", "syntax error, unexpected $end\n"},
        RejectedCase{"  // only a comment\n\t", "syntax error, unexpected $end\n"},
        RejectedCase{"1 +", "syntax error, unexpected $end\n"},
        RejectedCase{"1 2", "syntax error, unexpected INTEGER, expecting $end\n"},
        RejectedCase{"x.y.z = 1", "syntax error, unexpected ASSIGNMENT, expecting $end\n"},
        RejectedCase{"return 1", "syntax error, unexpected RETURN\n"},
        RejectedCase{"f(1,2,3,4,5)", "syntax error, unexpected COMMA\n"},
        RejectedCase{"f()", "syntax error, unexpected RIGHT\n"},
        RejectedCase{"; a", "syntax error, unexpected SEMICOLON\n"},
        RejectedCase{"1.5e3", "syntax error, unexpected IDENTIFIER, expecting $end\n"},
        RejectedCase{"0x10", "syntax error, unexpected IDENTIFIER, expecting $end\n"},
        RejectedCase{"1.0F", "syntax error, unexpected IDENTIFIER, expecting $end\n"},
        RejectedCase{"v.xyzwx", "syntax error, unexpected IDENTIFIER, expecting $end\n"},
        RejectedCase{"v.rgba", "syntax error, unexpected IDENTIFIER, expecting $end\n"},
        RejectedCase{"v.XY", "syntax error, unexpected IDENTIFIER, expecting $end\n"},
        RejectedCase{"( float )x", "syntax error, unexpected IDENTIFIER, expecting $end\n"},
        RejectedCase{"(1", "syntax error, unexpected $end\n"},
        RejectedCase{"1 /* 2", "syntax error, unexpected MUL\n"},
        RejectedCase{"x.y x", "syntax error, unexpected IDENTIFIER, expecting $end\n"},
        RejectedCase{"f(1 2", "syntax error, unexpected INTEGER\n"}));

TEST(ExpressionGrammar, WordsAreIdentifiersUnlessWrittenExactly)
{
    // True is a variable, float(2) a call of a function named float.
    ExpressionRun run;
    run.Set("True", MakeIntValue({7}));
    ASSERT_TRUE(run.Parse("True"));
    EXPECT_TRUE(SameExpressionValue(run.Evaluate(), MakeIntValue({7})));
    ASSERT_TRUE(run.Parse("float(2)"));
    EXPECT_NE(run.names.FindName("float"), ExpressionNameTable::kNotFound);
    EXPECT_TRUE(SameExpressionValue(run.Evaluate(), ExpressionValue::None(1)));
}

TEST(ExpressionGrammar, CastBeforeASwizzledOperandIsAmbiguousAndReported)
{
    LogTestCapture capture;
    ExpressionRun run;
    EXPECT_FALSE(run.Parse("(float)v.x"));
    EXPECT_EQ(run.Errors(), "syntax is ambiguous\n");
    EXPECT_EQ(capture.Text(), "Ambiguity detected.\n"
                              "Option 1,\n"
                              "  EXPRESSION -> <Rule 15, tokens 1 .. 3>\n"
                              "    EXPRESSION -> <Rule 18, tokens 1 .. 2>\n"
                              "      FLOAT_CAST <tokens 1 .. 1>\n"
                              "      EXPRESSION -> <Rule 14, tokens 2 .. 2>\n"
                              "        IDENTIFIER <tokens 2 .. 2>\n"
                              "    SWIZZLE -> <Rule 6, tokens 3 .. 3>\n"
                              "      SWZ <tokens 3 .. 3>\n"
                              "\n"
                              "Option 2,\n"
                              "  EXPRESSION -> <Rule 18, tokens 1 .. 3>\n"
                              "    FLOAT_CAST <tokens 1 .. 1>\n"
                              "    EXPRESSION -> <Rule 15, tokens 2 .. 3>\n"
                              "      EXPRESSION -> <Rule 14, tokens 2 .. 2>\n"
                              "        IDENTIFIER <tokens 2 .. 2>\n"
                              "      SWIZZLE -> <Rule 6, tokens 3 .. 3>\n"
                              "        SWZ <tokens 3 .. 3>\n"
                              "\n");
    for (const char* text : {"(int)f(a).xy", "(bool)(int)b.x"})
    {
        ExpressionRun other;
        EXPECT_FALSE(other.Parse(text)) << text;
        EXPECT_EQ(other.Errors(), "syntax is ambiguous\n") << text;
    }
}

TEST(ExpressionGrammar, LongIdentifiersAreRefusedNotCut)
{
    const std::string fits(127, 'a');
    ExpressionRun run;
    ASSERT_TRUE(run.Parse(fits.c_str()));
    EXPECT_EQ(run.names.Name(0).size(), 127u);
    const std::string tooLong(128, 'a');
    EXPECT_FALSE(run.Parse(tooLong.c_str()));
    EXPECT_EQ(run.Errors(), "syntax error, unexpected $undefined\n");
}

TEST(ExpressionGrammar, TextIsReadOnlyUpToItsLength)
{
    // The text need not end in a NUL; a NUL inside it is a dropped byte.
    const char text[] = {'1', '\0', '+', '2', '3'};
    ExpressionRun run;
    ASSERT_TRUE(run.Parse(text, 4));
    EXPECT_TRUE(SameExpressionValue(run.Evaluate(), MakeIntValue({3})));
    // Inside a comment a NUL belongs to the comment.
    const char comment[] = "1 // a \0 NUL\n+ 2";
    ASSERT_TRUE(run.Parse(comment, sizeof(comment) - 1));
    EXPECT_TRUE(SameExpressionValue(run.Evaluate(), MakeIntValue({3})));
}

TEST(ExpressionGrammar, DeepTextsRunOutOfMemoryInsteadOfStack)
{
    struct Case
    {
        std::string text;
        bool accepted;
    };
    std::string chain = "1";
    for (int i = 0; i < 100000; ++i)
        chain += "+1";
    std::string shortChain = "1";
    for (int i = 0; i < 200; ++i)
        shortChain += "+1";
    const Case cases[] = {
        {chain, false},
        {std::string(10000, '(') + "1" + std::string(10000, ')'), false},
        {std::string(5000, '-') + "1", false},
        {std::string(100, '(') + "1" + std::string(100, ')'), true},
        {shortChain, true},
    };
    for (const Case& c : cases)
    {
        ExpressionRun run;
        EXPECT_EQ(run.Parse(c.text.c_str()), c.accepted) << c.text.size();
        EXPECT_EQ(run.Errors(), c.accepted ? "" : "memory exhausted\n") << c.text.size();
    }
}

TEST(ExpressionGrammar, OverlongTextIsRefusedBeforeScanning)
{
    const std::string text(kExpressionMaxTextLength + 1, ' ');
    ExpressionRun run;
    EXPECT_FALSE(run.Parse(text.c_str(), text.size()));
    EXPECT_EQ(run.Errors(), "memory exhausted\n");
}
} // namespace

namespace
{
// Random texts of binary and prefix operators over swizzled variables, written once with the fewest
// parentheses the precedence table needs and once fully parenthesised: both must build the same tree.
struct TextPair
{
    std::string plain;
    std::string grouped;
    int level; // binding strength of the text's top operator (higher binds tighter)
};

class RandomTexts
{
public:
    explicit RandomTexts(uint32_t seed) : m_State(seed) {}

    TextPair Make(int depth)
    {
        static const char* const kVariables[] = {"v", "w", "i", "b"};
        static const char* const kSwizzles[] = {"", ".x", ".y", ".zw", ".yx"};
        if (depth == 0 || Next(4) == 0)
        {
            std::string leaf = std::string(kVariables[Next(4)]) + kSwizzles[Next(5)];
            return {leaf, leaf, 8};
        }
        if (Next(6) == 0)
        {
            const char* prefix = Next(2) ? "-" : "!";
            TextPair operand = Make(depth - 1);
            const std::string inner = operand.level >= 7 ? operand.plain : "(" + operand.plain + ")";
            return {prefix + inner, std::string("(") + prefix + operand.grouped + ")", 7};
        }
        struct Op
        {
            const char* text;
            int level;
        };
        static const Op kOps[] = {{"&&", 2}, {"||", 2}, {"==", 3}, {"!=", 3}, {"<", 4}, {"<=", 4}, {">", 4},
                                  {">=", 4}, {"+", 5},  {"-", 5},  {"*", 6},  {"/", 6}};
        const Op& op = kOps[Next(12)];
        TextPair left = Make(depth - 1);
        TextPair right = Make(depth - 1);
        // Left-associative: a left operand of the same level needs no parentheses, a right one does.
        const std::string l = left.level >= op.level ? left.plain : "(" + left.plain + ")";
        const std::string r = right.level > op.level ? right.plain : "(" + right.plain + ")";
        return {l + " " + op.text + " " + r, "(" + left.grouped + " " + op.text + " " + right.grouped + ")", op.level};
    }

private:
    uint32_t Next(uint32_t n)
    {
        m_State = m_State * 1664525u + 1013904223u;
        return (m_State >> 8) % n;
    }
    uint32_t m_State;
};

TEST(ExpressionGrammar, SwizzlesNeverRegroupOperators)
{
    RandomTexts texts(12345);
    for (int n = 0; n < 400; ++n)
    {
        const TextPair pair = texts.Make(4);
        ExpressionValue values[2];
        for (int k = 0; k < 2; ++k)
        {
            ExpressionRun run;
            run.Set("v", MakeFloatValue({1.5f, -2.0f, 0.0f, 4.0f}));
            run.Set("w", MakeFloatValue({0.5f, 3.0f, -1.0f}));
            run.Set("i", MakeIntValue({3, 0, -7, 2}));
            run.Set("b", MakeBoolValue({1, 0, 1, 1}));
            const std::string& text = k == 0 ? pair.plain : pair.grouped;
            ASSERT_TRUE(run.Parse(text.c_str())) << text << ": " << run.Errors();
            values[k] = run.Evaluate();
        }
        EXPECT_TRUE(SameExpressionValue(values[0], values[1]))
            << pair.plain << " gave " << DescribeExpressionValue(values[0]) << " but " << pair.grouped << " gave "
            << DescribeExpressionValue(values[1]);
    }
}
} // namespace

namespace
{
// Fails every scanner allocation from the given one on.
class FailingAfterAllocator : public SpyAllocator
{
public:
    explicit FailingAfterAllocator(int succeeding) : SpyAllocator("ExpressionScannerTest"), m_Succeeding(succeeding) {}
    void* Allocate(size_t size, size_t alignment) override
    {
        if (m_Succeeding-- <= 0)
            return nullptr;
        return SpyAllocator::Allocate(size, alignment);
    }

private:
    int m_Succeeding;
};

TEST(ExpressionGrammar, ScannerOutOfMemoryRejectsTheText)
{
    // The scanner's allocations (label Utility) fail after 0, 1, 2... successes: flex's fatal errors, which
    // would end the process, become a rejected parse and nothing leaks.
    MemoryManager& manager = GetMemoryManager();
    AllocatorBase* previous = manager.GetAllocator(kMemUtility);
    const bool wasActive = manager.IsActive();
    bool sawFailure = false;
    bool sawSuccess = false;
    for (int succeeding = 0; succeeding < 8; ++succeeding)
    {
        LogTestCapture capture;
        FailingAfterAllocator failing(succeeding);
        ExpressionNameTable names(kMemString);
        CoreString errors;
        bool parsed = false;
        {
            CompiledExpression expression(CoreString("x = 1 + 2; x"), kMemString);
            manager.SetLabelAllocator(kMemUtility, &failing);
            manager.SetActive(true);
            parsed = expression.Parse(&names, &errors);
            manager.SetActive(wasActive);
            manager.SetLabelAllocator(kMemUtility, previous);
        }
        EXPECT_EQ(failing.LiveBlocks(), 0u) << succeeding;
        if (parsed)
            sawSuccess = true;
        else
        {
            sawFailure = true;
            EXPECT_EQ(std::string(errors.c_str()), "memory exhausted\n") << succeeding;
        }
    }
    EXPECT_TRUE(sawFailure);
    EXPECT_TRUE(sawSuccess);
}
} // namespace
