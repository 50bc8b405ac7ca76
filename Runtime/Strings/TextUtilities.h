// Text transformations on CoreString: trimming, whitespace removal, escaping, replacing, splitting, quoted
// tokens, URL-scheme test, ASCII narrowing of UTF-16 text and the keyed byte scrambler with its hex form.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

// text without the leading and trailing bytes that occur in characters; text's label, or String when empty.
CoreString Trim(const CoreString& text, const CoreString& characters);
// Every whitespace byte (9 to 13, 32) removed: a copy of text when it has none, else label String.
CoreString RemoveWhitespace(const CoreString& text);

// In place: CR -> "\r", LF -> "\n", '\' -> "\\" (two-character escapes).
void EscapeString(CoreString& text);
// In place, the inverse: "\\" -> '\', "\n" -> LF, "\r" -> CR; any other escaped byte loses its backslash; a
// final lone backslash stays.
void UnescapeString(CoreString& text);

// Replaces every occurrence of search that begins at or after startPosition (at most target's size); a
// replacement is never searched again. scratchLabel labels the working copy when the lengths differ.
void ReplaceString(CoreString& target, const CoreString& search, const CoreString& replacement,
                   uint32_t startPosition = 0, MemoryLabel scratchLabel = kMemString);

// Appends the non-empty pieces between separators (text's label). maxParts <= 0: no limit; n >= 1: at most
// n pieces, the last holding the unsplit rest.
void Split(const CoreString& text, char separator, CoreStringSequence& out, int32_t maxParts = 0);
// The same at any byte of the NUL-terminated separators; an empty set splits nothing.
void SplitByCharacters(const CoreString& text, const char* separators, CoreStringSequence& out,
                       int32_t maxParts = 0);
// Whitespace-separated tokens; double quotes group (whitespace inside belongs to the token) and are removed.
void SplitQuotedTokens(const CoreString& line, CoreStringSequence& out);

// One or more letters followed by "://".
bool HasURLScheme(const CoreString& text);

// True when every unit is below 128 (true for none).
bool IsUTF16ASCII(const uint16_t* units, uint32_t count);
// Copies units as bytes while they are below 128; false at the first that is not (bytes before it written).
// No terminator.
bool UTF16ToASCII(char* out, const uint16_t* units, uint32_t count);
// The low 8 bits of every unit; no test, no terminator.
void UTF16ToASCIIUnchecked(char* out, const uint16_t* units, uint32_t count);

// out[i] = (uint8)(i + key[i mod keyLength]) ^ in[i]; its own inverse. keyLength must not be 0.
void ScrambleBytes(const uint8_t* key, uint32_t keyLength, const uint8_t* in, uint32_t count, uint8_t* out);
// Scrambles text with key and writes 2 x size lower-case hex digits to out. An empty key leaves out empty.
void ScrambleToHex(const CoreString& key, const CoreString& text, CoreString& out);
// Decodes size / 2 bytes of hex (either case; an odd last digit ignored) and unscrambles them into out.
void UnscrambleFromHex(const CoreString& key, const CoreString& hexText, CoreString& out);
