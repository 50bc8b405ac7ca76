// Entry points of the expression scanner and parser (generated from ExpressionScanner.l and
// ExpressionGrammar.y at build time). Calling order: attach the name table and error text to the context,
// Expression_scanner_init, Expressionparse, Expression_scanner_destroy.
#pragma once

#include <cstddef>

class ExpressionParseContext;

// Identifiers of this many bytes or more do not fit the 128-byte token value and are refused.
constexpr int kExpressionMaxIdentifierLength = 128;
// Expression texts come from shader data; longer texts are refused before anything is allocated.
constexpr size_t kExpressionMaxTextLength = 1u << 20;

// Creates a scanner over a private copy of length bytes of text (which need not end in a NUL). False, with
// no scanner, when the text is too long or the scanner could not be set up.
bool Expression_scanner_init(const char* text, size_t length, void** scanner);
void Expression_scanner_destroy(void* scanner);

// 0 accepted (the context's root is set), 1 rejected (syntax error or ambiguity), 2 memory exhausted.
int Expressionparse(void* scanner, ExpressionParseContext* context);

// The parser's error sink: appends the message and a newline to the context's error text, when one is attached.
void Expressionerror(void* scanner, ExpressionParseContext* context, const char* message);
