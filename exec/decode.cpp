// decode.cpp: the statement decoder.
#include "exec/decode.h"

#include <array>

#include "script/messages.h"
#include "script/scan.h"

namespace {

constexpr size_t npos = std::string_view::npos;

bool Fault(CDecodeFault& fault, std::string_view message, int32_t offset) {
    fault = {message, offset};
    return false;
}

// Offset of the first "=" or "(" at or after `from`, or npos. Only which of
// the two comes first matters, so the search stops at either: a statement
// costs its own length, not that of the rest of the text. Quotes mean
// nothing to this search.
size_t FindEqualsOrParen(std::string_view text, size_t from) {
    for (size_t i = from; i < text.size(); ++i)
        if (text[i] == '=' || text[i] == '(') return i;
    return npos;
}

// name = expression; the expression runs to the next ";" outside quotes,
// however many lines that takes.
bool DecodeAssignment(const CTextView& text, CStatementShape& shape, CDecodeFault& fault) {
    const std::string_view bytes = text.m_bytes;
    const int32_t equals = shape.delimiter;
    const int32_t r = ScanFind(text, ";", equals, kQuoteList, kQuoteList, 0);
    if (r < 0) return Fault(fault, kMsgNoSemicolon, equals);
    const int32_t semicolon = equals + r;
    shape.kind = EStatementKind::Assignment;
    shape.target = TrimView(bytes.substr(shape.start, equals - shape.start));
    shape.expression = TrimView(bytes.substr(equals + 1, semicolon - equals - 1));
    shape.next = semicolon + 1;
    return true;
}

// keyword(arguments): the ")" is the one balancing the first "(" outside
// quotes, searched from the statement's start.
bool DecodeKeywordStatement(const CTextView& text, CStatementShape& shape, CDecodeFault& fault) {
    const std::string_view bytes = text.m_bytes;
    const int32_t paren = shape.delimiter;
    int32_t close = -1;
    if (FindMatchingClose(text, "(", ")", shape.start, &close) < 0) return Fault(fault, kMsgNoCloseParen, paren);
    shape.keyword = TrimView(bytes.substr(shape.start, paren - shape.start));
    shape.argText = bytes.substr(paren + 1, close - paren - 1);
    shape.next = close + 1;
    const std::optional<EBuiltin> builtin = BuiltinOfKeyword(shape.keyword);
    shape.kind = builtin ? EStatementKind::Builtin : EStatementKind::Call;
    if (builtin) shape.builtin = *builtin;
    return true;
}

}  // namespace

bool DecodeStatement(const CTextView& text, int32_t pos, CStatementShape& shape, CDecodeFault& fault) {
    const size_t at = FindEqualsOrParen(text.m_bytes, static_cast<size_t>(pos));
    if (at == npos) return Fault(fault, kMsgSyntax, pos);
    shape = {};
    shape.start = pos;
    shape.delimiter = static_cast<int32_t>(at);
    if (text.m_bytes[at] == '=') return DecodeAssignment(text, shape, fault);
    return DecodeKeywordStatement(text, shape, fault);
}

bool FindBranchSkip(const CPreparedText& text, int32_t pos, int32_t& goesOnAt) {
    static const CScanList blockOrElse("{,else");
    int32_t which = 0;
    const int32_t r = ScanFindAny(text, blockOrElse, pos, kQuoteList, kQuoteList, &which);
    if (r < 0) return false;
    if (which == 1) {
        goesOnAt = pos + r;
        return true;
    }
    int32_t close = -1;
    if (text.FindBlock(pos, &close) < 0) return false;
    goesOnAt = close + 1;
    return true;
}

bool SplitAtEquals(std::string_view assignment, std::string_view& name, std::string_view& expression) {
    const size_t equals = assignment.find('=');
    if (equals == npos) return false;
    name = TrimView(assignment.substr(0, equals));
    expression = assignment.substr(equals + 1);
    return true;
}

// In the order a run meets them: the number of arguments, the first "=",
// (the first assignment is evaluated here), the third "=", the block.
CLoopShape DecodeLoop(const CPreparedText& text, EBuiltin loop, std::span<const std::string_view> args,
                      int32_t blockFrom) {
    CLoopShape shape;
    shape.open = text.FindBlock(blockFrom, &shape.close);
    const bool isFor = loop == EBuiltin::For;
    if (args.size() < (isFor ? 3u : 1u)) {
        shape.earlyFault = isFor ? kMsgForArgs : kMsgWhileArg;
        return shape;
    }
    if (isFor) {
        shape.hasInit = SplitAtEquals(args[0], shape.initName, shape.init);
        const bool hasStep = SplitAtEquals(args[2], shape.stepName, shape.step);
        if (!shape.hasInit) {
            shape.earlyFault = kMsgForFirstEq;
            return shape;
        }
        if (!hasStep) {
            shape.lateFault = kMsgForThirdEq;
            return shape;
        }
    }
    if (shape.open < 0) {
        shape.lateFault = kMsgGrammar;
        return shape;
    }
    shape.condition = args[isFor ? 1 : 0];
    return shape;
}
