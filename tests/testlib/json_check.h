// A strict check that a text is one JSON value and nothing else (whitespace
// aside), for tests that must see a valid reply whatever they sent.
#pragma once

#include <string>

/// "" when `text` is one well-formed JSON value in valid UTF-8; otherwise
/// what is wrong and where.
std::string jsonProblem(const std::string& text);
