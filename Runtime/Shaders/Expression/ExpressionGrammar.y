/* Grammar of the shader expression language. A GLR parser: the only conflicts left in the tables are a
   swizzle suffix after an operand that could also complete the construct before it; both readings are
   followed and the merge preferences (%dprec) settle which one stands. Generated into the build folder.

   Binary operators prefer the looser operator at the top of a derivation (AND/OR 13 down to MUL/DIV 9).
   Two readings of one span meet with different binary operators at the top only when the swizzle was pulled
   over a looser operator onto a tighter one that follows (a + b.x * c read as ((a + b).x) * c); preferring
   the tighter operator there would regroup the text against the precedence table. Against the swizzle (6)
   every operator still wins, so the swizzle applies to the nearest operand. */

%glr-parser
%define api.pure
%define api.prefix {Expression}
%define parse.error verbose
/* Needed for the ambiguity report; the trace flag itself stays off. */
%define parse.trace
%param {void* scanner}
%parse-param {ExpressionParseContext* context}
%expect 20

%code requires {
#include <cstdint>

class ExpressionParseContext;
class ExpressionValueNode;
class ExpressionSwizzle;
class ExpressionVariable;
struct ExpressionStatementList;
}

%code provides {
int Expressionlex(EXPRESSIONSTYPE* value, void* scanner);
}

%code {
#include <cstdarg>
#include <cstdio>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Expression/ExpressionNodes.h"
#include "Runtime/Shaders/Expression/ExpressionParser.h"

// Room for 200 stack entries at the start of every parse, never more than 10000.
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

// The ambiguity report goes to the engine console.
static int ExpressionConsoleFprintf(FILE*, const char* format, ...) __attribute__((format(printf, 2, 3)));
static int ExpressionConsoleFprintf(FILE*, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsoleVPrintf(kLogTypePlain, format, args);
    va_end(args);
    return 0;
}
#define YYFPRINTF ExpressionConsoleFprintf

// Stores a new node or list; running out of memory, or a tree deeper than evaluation may recurse, ends the
// parse with "memory exhausted".
#define EXPRESSION_KEEP(target, value)                           \
    do                                                           \
    {                                                            \
        (target) = (value);                                      \
        if ((target) == nullptr || context->m_TooDeep)           \
            YYNOMEM;                                             \
    } while (0)
}

%union {
    char identifier[128];
    float floatValue;
    int32_t intValue;
    uint8_t boolValue;
    char swizzle[5];
    ExpressionValueNode* node;
    ExpressionSwizzle* swizzleNode;
    ExpressionStatementList* list;
}

/* Declared in the order the syntax messages list expected tokens. */
%token END 0 "$end"
%token <floatValue> FLOAT
%token <boolValue> BOOLEAN
%token <intValue> INTEGER
%token <identifier> IDENTIFIER
%token <swizzle> SWZ
%token COMMA SEMICOLON ASSIGNMENT AND OR EQUALS NEQUALS LT LE GT GE PLUS MINUS MUL DIV NOT NEG LEFT RIGHT
%token RETURN FLOAT_CAST INT_CAST BOOL_CAST SWZ1 SWZ2 SWZ3 SWZ4

%precedence ASSIGNMENT
%left AND OR
%left EQUALS NEQUALS
%left LT LE GT GE
%left PLUS MINUS
%left MUL DIV
%precedence NOT NEG FLOAT_CAST INT_CAST BOOL_CAST

%type <list> STATEMENTLIST
%type <node> STATEMENT EXPRESSION FUNCTIONCALL ASSIGNMENT_EXPR
%type <swizzleNode> SWIZZLE

%start PROGRAM

%%

PROGRAM
    : STATEMENTLIST
        {
            ExpressionProgram* program;
            EXPRESSION_KEEP(program, context->New<ExpressionProgram>($1));
            context->m_Root = program;
        }
    ;

STATEMENTLIST
    : STATEMENTLIST SEMICOLON %dprec 1 { $$ = $1; }
    | STATEMENTLIST SEMICOLON STATEMENT %dprec 1
        {
            if (!$1->Append($3))
                YYNOMEM;
            $$ = $1;
        }
    | STATEMENT %dprec 2
        {
            EXPRESSION_KEEP($$, context->NewStatementList());
            if (!$$->Append($1))
                YYNOMEM;
        }
    ;

STATEMENT
    : EXPRESSION { $$ = $1; }
    ;

SWIZZLE
    : SWZ { EXPRESSION_KEEP($$, context->New<ExpressionSwizzle>($1)); }
    ;

FUNCTIONCALL
    : IDENTIFIER LEFT EXPRESSION RIGHT
        { EXPRESSION_KEEP($$, context->New<ExpressionFunctionCall>($1, $3, nullptr, nullptr, nullptr)); }
    | IDENTIFIER LEFT EXPRESSION COMMA EXPRESSION RIGHT
        { EXPRESSION_KEEP($$, context->New<ExpressionFunctionCall>($1, $3, $5, nullptr, nullptr)); }
    | IDENTIFIER LEFT EXPRESSION COMMA EXPRESSION COMMA EXPRESSION RIGHT
        { EXPRESSION_KEEP($$, context->New<ExpressionFunctionCall>($1, $3, $5, $7, nullptr)); }
    | IDENTIFIER LEFT EXPRESSION COMMA EXPRESSION COMMA EXPRESSION COMMA EXPRESSION RIGHT
        { EXPRESSION_KEEP($$, context->New<ExpressionFunctionCall>($1, $3, $5, $7, $9)); }
    ;

EXPRESSION
    : BOOLEAN { EXPRESSION_KEEP($$, context->New<ExpressionConstant>(ExpressionValue::Bool($1 != 0))); }
    | INTEGER { EXPRESSION_KEEP($$, context->New<ExpressionConstant>(ExpressionValue::Int($1))); }
    | FLOAT { EXPRESSION_KEEP($$, context->New<ExpressionConstant>(ExpressionValue::Float($1))); }
    | IDENTIFIER { EXPRESSION_KEEP($$, context->New<ExpressionVariable>($1)); }
    | EXPRESSION SWIZZLE %dprec 6 { EXPRESSION_KEEP($$, context->New<ExpressionSwizzleOp>($1, $2)); }
    | BOOL_CAST EXPRESSION { EXPRESSION_KEEP($$, context->New<ExpressionBoolCast>($2)); }
    | INT_CAST EXPRESSION { EXPRESSION_KEEP($$, context->New<ExpressionIntCast>($2)); }
    | FLOAT_CAST EXPRESSION { EXPRESSION_KEEP($$, context->New<ExpressionFloatCast>($2)); }
    | EXPRESSION AND EXPRESSION %dprec 13
        { EXPRESSION_KEEP($$, context->New<ExpressionBinaryOp>($1, $3, kExpressionOpAnd)); }
    | EXPRESSION OR EXPRESSION %dprec 13
        { EXPRESSION_KEEP($$, context->New<ExpressionBinaryOp>($1, $3, kExpressionOpOr)); }
    | EXPRESSION EQUALS EXPRESSION %dprec 12
        { EXPRESSION_KEEP($$, context->New<ExpressionBinaryOp>($1, $3, kExpressionOpEquals)); }
    | EXPRESSION NEQUALS EXPRESSION %dprec 12
        { EXPRESSION_KEEP($$, context->New<ExpressionBinaryOp>($1, $3, kExpressionOpNotEquals)); }
    | EXPRESSION LT EXPRESSION %dprec 11
        { EXPRESSION_KEEP($$, context->New<ExpressionBinaryOp>($1, $3, kExpressionOpLess)); }
    | EXPRESSION LE EXPRESSION %dprec 11
        { EXPRESSION_KEEP($$, context->New<ExpressionBinaryOp>($1, $3, kExpressionOpLessEqual)); }
    | EXPRESSION GT EXPRESSION %dprec 11
        { EXPRESSION_KEEP($$, context->New<ExpressionBinaryOp>($1, $3, kExpressionOpGreater)); }
    | EXPRESSION GE EXPRESSION %dprec 11
        { EXPRESSION_KEEP($$, context->New<ExpressionBinaryOp>($1, $3, kExpressionOpGreaterEqual)); }
    | EXPRESSION PLUS EXPRESSION %dprec 10
        { EXPRESSION_KEEP($$, context->New<ExpressionBinaryOp>($1, $3, kExpressionOpPlus)); }
    | EXPRESSION MINUS EXPRESSION %dprec 10
        { EXPRESSION_KEEP($$, context->New<ExpressionBinaryOp>($1, $3, kExpressionOpMinus)); }
    | EXPRESSION MUL EXPRESSION %dprec 9
        { EXPRESSION_KEEP($$, context->New<ExpressionBinaryOp>($1, $3, kExpressionOpMultiply)); }
    | EXPRESSION DIV EXPRESSION %dprec 9
        { EXPRESSION_KEEP($$, context->New<ExpressionBinaryOp>($1, $3, kExpressionOpDivide)); }
    | NOT EXPRESSION %dprec 14 { EXPRESSION_KEEP($$, context->New<ExpressionUnaryOp>($2, kExpressionOpNot)); }
    | MINUS EXPRESSION %prec NEG %dprec 14
        { EXPRESSION_KEEP($$, context->New<ExpressionUnaryOp>($2, kExpressionOpNegate)); }
    | LEFT EXPRESSION RIGHT %dprec 16 { $$ = $2; }
    | ASSIGNMENT_EXPR %dprec 15 { $$ = $1; }
    | FUNCTIONCALL %dprec 17 { $$ = $1; }
    ;

ASSIGNMENT_EXPR
    : IDENTIFIER ASSIGNMENT EXPRESSION
        {
            ExpressionVariable* target;
            EXPRESSION_KEEP(target, context->New<ExpressionVariable>($1));
            EXPRESSION_KEEP($$, context->New<ExpressionAssignment>(target, $3, nullptr));
        }
    | IDENTIFIER SWIZZLE ASSIGNMENT EXPRESSION
        {
            ExpressionVariable* target;
            EXPRESSION_KEEP(target, context->New<ExpressionVariable>($1));
            EXPRESSION_KEEP($$, context->New<ExpressionAssignment>(target, $4, $2));
        }
    ;

%%

void Expressionerror(void*, ExpressionParseContext* context, const char* message)
{
    if (context->m_ErrorText == nullptr)
        return;
    // Bison 3.8 names its undefined token "invalid token" and refuses another name for it.
    static const char kInvalid[] = "invalid token";
    const char* found = std::strstr(message, kInvalid);
    if (found == nullptr)
    {
        context->AppendErrorText(message);
        return;
    }
    CoreString text(kMemTempAlloc);
    text.append(message, static_cast<size_t>(found - message));
    text.append("$undefined");
    text.append(found + sizeof(kInvalid) - 1);
    context->AppendErrorText(text.c_str());
}
