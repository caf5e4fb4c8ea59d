// builtin_docs.h: what an editor shows about each built-in command and
// built-in global: its call form, what it does and the names it stores
// into, in English and Japanese.
//
// The table follows docs/language.md; a test holds it to the interpreter's
// own list of built-ins and built-in names, so that neither grows alone.
#pragma once

#include <span>
#include <string_view>

#include "script/messages.h"

struct CBuiltinDoc {
    std::string_view name;
    std::string_view form;     // the call form, "setStepSize(n)"
    std::string_view snippet;  // the form for completion, with ${1:n} fields
    std::string_view english;
    std::string_view japanese;
    std::string_view stores;   // the names it stores into, or empty
};

struct CBuiltinGlobalDoc {
    std::string_view name;
    std::string_view english;
    std::string_view japanese;
};

std::span<const CBuiltinDoc> BuiltinDocs();
std::span<const CBuiltinGlobalDoc> BuiltinGlobalDocs();

// The row of `name`, or null when it names no built-in.
const CBuiltinDoc* BuiltinDoc(std::string_view name);
const CBuiltinGlobalDoc* BuiltinGlobalDoc(std::string_view name);

inline std::string_view DocText(const CBuiltinDoc& doc, ELanguage language) {
    return language == ELanguage::Japanese ? doc.japanese : doc.english;
}
inline std::string_view DocText(const CBuiltinGlobalDoc& doc, ELanguage language) {
    return language == ELanguage::Japanese ? doc.japanese : doc.english;
}
