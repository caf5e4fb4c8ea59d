// encoding.cpp: recognising UTF-8 and choosing a script's encoding.
#include "script/encoding.h"

namespace {
inline bool IsContinuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

// The range the second byte of a sequence must lie in; it is narrower than
// the continuation range after E0, ED, F0 and F4, which is what excludes
// overlong forms, surrogates and values beyond U+10FFFF.
struct CLeadRule {
    int32_t length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

CLeadRule RuleFor(unsigned char lead) {
    if (lead < 0x80) return {1, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};  // a continuation byte, C0, C1 or F5-FF
}
}  // namespace

int32_t Utf8SequenceLength(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const CLeadRule rule = RuleFor(static_cast<unsigned char>(bytes[0]));
    if (rule.length <= 1) return rule.length;
    if (bytes.size() < static_cast<size_t>(rule.length)) return 0;
    const unsigned char second = static_cast<unsigned char>(bytes[1]);
    if (second < rule.secondLow || second > rule.secondHigh) return 0;
    for (int32_t i = 2; i < rule.length; ++i)
        if (!IsContinuation(static_cast<unsigned char>(bytes[i]))) return 0;
    return rule.length;
}

bool IsValidUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const int32_t n = Utf8SequenceLength(bytes);
        if (n == 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool IsAscii(std::string_view bytes) {
    for (unsigned char b : bytes)
        if (b >= 0x80) return false;
    return true;
}

ETextEncoding ChooseEncoding(std::string_view bytes, EEncodingChoice choice) {
    switch (choice) {
        case EEncodingChoice::Cp932: return ETextEncoding::Cp932;
        case EEncodingChoice::Utf8: return ETextEncoding::Utf8;
        case EEncodingChoice::Auto: break;
    }
    if (bytes.starts_with(kUtf8ByteOrderMark)) return ETextEncoding::Utf8;
    // Pure ASCII reads the same either way; it stays in the code page so
    // that nothing changes for the scripts that ran before.
    return !IsAscii(bytes) && IsValidUtf8(bytes) ? ETextEncoding::Utf8 : ETextEncoding::Cp932;
}

void RemoveByteOrderMark(std::string& bytes) {
    if (std::string_view(bytes).starts_with(kUtf8ByteOrderMark)) bytes.erase(0, kUtf8ByteOrderMark.size());
}
