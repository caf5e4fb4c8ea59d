// server.cpp: JSON-RPC requests and notifications turned into the features'
// answers, and the answers into the protocol's JSON.
//
// Malformed input never ends the server: text that is no JSON gets a parse
// error, a request of an unknown method "method not found", parameters of
// the wrong shape "invalid params", and an unknown notification is dropped,
// as the protocol asks. Positions past a line's or the text's end are cut
// back to it.
#include "lsp/server.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "exec/scriptfile.h"
#include "lsp/features.h"
#include "lsp/uri.h"
#include "script/codepage.h"
#include "quillpath_version.h"

using CJson = nlohmann::json;

namespace {

// The protocol's error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kServerNotInitialized = -32002;

// The protocol's kinds: CompletionItemKind, SymbolKind, DiagnosticSeverity.
constexpr int kCompletionFunction = 3, kCompletionVariable = 6, kCompletionKeyword = 14;
// These values are LSP SymbolKind numbers, used by SymbolJson.
constexpr int kSymbolFunction = 12, kSymbolVariable = 13;
constexpr int kSeverityError = 1, kSeverityWarning = 2;
// These are the protocol's InsertTextFormat values.
constexpr int kSnippetFormat = 2, kPlainTextFormat = 1;

// Text an editor sent stays valid UTF-8, but a file read from disk or a
// quoted piece of it may not be: such bytes go out as U+FFFD.
std::string Dump(const CJson& json) { return json.dump(-1, ' ', false, CJson::error_handler_t::replace); }

CJson Json(const CPosition& p) { return {{"line", p.line}, {"character", p.character}}; }
CJson Json(const CRange& r) { return {{"start", Json(r.start)}, {"end", Json(r.end)}}; }
// A negative line or character is no position at all.
CPosition PositionOf(const CJson& json) {
    // nlohmann's at() throws on a missing key and get() throws on a wrong type; both exceptions
    // derive from std::exception, which Dispatch turns into "invalid params".
    const CPosition position{json.at("line").get<int32_t>(), json.at("character").get<int32_t>()};
    if (position.line < 0 || position.character < 0) throw std::invalid_argument("a position is never negative");
    return position;
}
CRange RangeOf(const CJson& json) { return {PositionOf(json.at("start")), PositionOf(json.at("end"))}; }

CJson Response(const CJson& id, CJson result) { return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}; }
// `id` may be null when the request's id is unknown, as in ErrorText.
CJson ErrorResponse(const CJson& id, int code, std::string_view message) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

CJson Location(const std::string& uri, const CRange& range) { return {{"uri", uri}, {"range", Json(range)}}; }

// Recursive; the "children" key appears only for a symbol that has children, such as a function's
// parameters.
CJson SymbolJson(const CSymbol& symbol) {
    CJson json = {{"name", symbol.name},
                  {"detail", symbol.detail},
                  {"kind", symbol.kind == ESymbolKind::Function ? kSymbolFunction : kSymbolVariable},
                  {"range", Json(symbol.range)},
                  {"selectionRange", Json(symbol.selectionRange)}};
    if (!symbol.children.empty()) {
        json["children"] = CJson::array();
        for (const CSymbol& child : symbol.children) json["children"].push_back(SymbolJson(child));
    }
    return json;
}

// Falls back to the variable kind for Variable and for any value outside the enum.
int CompletionKind(ECompletionKind kind) {
    switch (kind) {
        case ECompletionKind::Builtin: return kCompletionKeyword;
        case ECompletionKind::Function: return kCompletionFunction;
        case ECompletionKind::Variable: break;
    }
    return kCompletionVariable;
}

CJson CompletionJson(const CCompletion& item, bool snippets) {
    // A snippet's fields mean nothing to an editor without snippets: it
    // gets the bare name.
    const bool hasFields = item.insertText.find("${") != std::string::npos;
    const bool isSnippet = snippets && hasFields;
    CJson json = {{"label", item.label},
                  {"kind", CompletionKind(item.kind)},
                  {"insertText", hasFields && !snippets ? item.label : item.insertText},
                  {"insertTextFormat", isSnippet ? kSnippetFormat : kPlainTextFormat}};
    // Optional fields are left out when empty.
    if (!item.detail.empty()) json["detail"] = item.detail;
    if (!item.documentation.empty()) json["documentation"] = {{"kind", "markdown"}, {"value", item.documentation}};
    return json;
}

CJson FindingJson(const CFinding& finding) {
    CJson json = {{"range", Json(finding.range)},
                  {"severity", finding.isError ? kSeverityError : kSeverityWarning},
                  {"source", "quillpath"},
                  {"message", finding.message}};
    if (!finding.code.empty()) json["code"] = finding.code;
    return json;
}

// An editor that decoded a code-page script as UTF-8 sends replacement
// characters; the file itself, read as --encoding auto reads it, has the
// script's real text.
std::string OpenedText(const std::string& uri, std::string text) {
    // These are the UTF-8 bytes of U+FFFD; text without any of them is kept as sent.
    if (text.find("\xEF\xBF\xBD") == std::string::npos) return text;
    // Only a URI that maps to a file path can be reread.
    const std::optional<std::string> path = PathOfFileUri(uri);
    if (!path) return text;
    const std::optional<CScriptFile> file = ReadScriptFile(*path, EEncodingChoice::Auto);
    // The editor's text is kept unless the file reads as CP932.
    if (!file || file->encoding != ETextEncoding::Cp932) return text;
    return Cp932ToUtf8(file->bytes);
}

}  // namespace

CLspServer::~CLspServer() = default;

// The id is null because it is used where no request id is known.
std::string CLspServer::ErrorText(int code, std::string_view message) {
    return Dump(ErrorResponse(nullptr, code, message));
}

std::vector<std::string> CLspServer::Handle(std::string_view text) {
    std::vector<std::string> out;
    // With exceptions off, nlohmann returns a discarded value rather than throwing on bad JSON.
    CJson message = CJson::parse(text, nullptr, false);
    if (message.is_discarded()) {
        out.push_back(ErrorText(kParseError, "the message is not JSON"));
        return out;
    }
    Dispatch(message, out);
    return out;
}

void CLspServer::Dispatch(const CJson& message, std::vector<std::string>& out) {
    const bool isObject = message.is_object();
    // A null id is used when there is none, so every error reply still carries an id field.
    const CJson id = isObject && message.contains("id") ? message["id"] : CJson();
    if (!isObject || !message.contains("method") || !message["method"].is_string()) {
        // An object with an id and no method answers a request of ours.
        if (!(isObject && message.contains("id"))) out.push_back(Dump(ErrorResponse(id, kInvalidRequest, "not a request")));
        return;
    }
    const std::string method = message["method"];
    // A missing "params" becomes an empty object, so any field a handler needs throws and becomes
    // "invalid params".
    const CJson params = message.contains("params") ? message["params"] : CJson::object();
    try {
        // Notifications skip the checks below; Notification applies its own.
        if (!message.contains("id")) return Notification(method, params, out);
        // Before initialize, every other request is refused.
        if (!m_initialized && method != "initialize")
            return out.push_back(Dump(ErrorResponse(id, kServerNotInitialized, "initialize first")));
        // After shutdown every request is refused, a second shutdown included.
        if (m_shutdown) return out.push_back(Dump(ErrorResponse(id, kInvalidRequest, "the server is shutting down")));
        CJson result = Request(method, params);
        if (result.is_discarded())
            return out.push_back(Dump(ErrorResponse(id, kMethodNotFound, "unknown method " + method)));
        out.push_back(Dump(Response(id, std::move(result))));
    } catch (const std::exception& error) {
        // Parameters of the wrong shape; a notification's are dropped with it.
        if (message.contains("id")) out.push_back(Dump(ErrorResponse(id, kInvalidParams, error.what())));
    }
}

// The result of a request; a discarded value for an unknown method.
CJson CLspServer::Request(std::string_view method, const CJson& params) {
    if (method == "initialize") return Initialize(params);
    // Shutdown answers with a null result, as the protocol expects.
    if (method == "shutdown") {
        m_shutdown = true;
        return nullptr;
    }
    if (method == "textDocument/hover") return Hover(params);
    if (method == "textDocument/definition") return Definition(params);
    if (method == "textDocument/references") return References(params);
    if (method == "textDocument/documentSymbol") return Symbols(params);
    if (method == "textDocument/completion") return Completion(params);
    // A discarded value tells Dispatch that the method is unknown.
    return CJson(CJson::value_t::discarded);
}

void CLspServer::Notification(std::string_view method, const CJson& params, std::vector<std::string>& out) {
    // "exit" is recorded even before initialize or after shutdown; every other notification is
    // dropped then.
    if (method == "exit") m_exitRequested = true;
    if (!m_initialized || m_shutdown) return;
    if (method == "textDocument/didOpen") Open(params);
    if (method == "textDocument/didChange") Change(params);
    if (method == "textDocument/didClose") Close(params, out);
}

CJson CLspServer::Initialize(const CJson& params) {
    m_initialized = true;
    // A fixed language is never overridden; a locale such as "ja-JP" selects Japanese, and any
    // other string selects English.
    if (!m_languageFixed && params.contains("locale") && params["locale"].is_string())
        m_language = params["locale"].get<std::string>().starts_with("ja") ? ELanguage::Japanese : ELanguage::English;
    // A missing capability reads as false, and a non-boolean value counts as false too.
    const CJson snippet = params.value("/capabilities/textDocument/completion/completionItem/snippetSupport"_json_pointer, CJson(false));
    m_snippets = snippet.is_boolean() && snippet.get<bool>();
    const CJson debounce = params.value("/initializationOptions/debounceMs"_json_pointer, CJson(m_debounceMs));
    // A value of 50000 becomes 10000 and -5 becomes 0; a non-integer keeps the current value.
    if (debounce.is_number_integer()) m_debounceMs = std::clamp(debounce.get<int32_t>(), 0, 10000);
    const CJson capabilities = {
        {"positionEncoding", "utf-16"},
        {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
        {"hoverProvider", true},
        {"definitionProvider", true},
        {"referencesProvider", true},
        {"documentSymbolProvider", true},
        {"completionProvider", {{"resolveProvider", false}}},
    };
    return {{"capabilities", capabilities}, {"serverInfo", {{"name", "quillpath"}, {"version", QP_VERSION}}}};
}

void CLspServer::Open(const CJson& params) {
    const CJson& item = params.at("textDocument");
    const std::string uri = item.at("uri");
    // operator[] creates the entry, or reuses it when a URI is opened again.
    CServerDocument& document = m_documents[uri];
    // The outline points into the text: it goes before the text changes, in
    // case a malformed field stops the change halfway.
    document.outline.reset();
    document.findingsDue = true;
    // A non-string "text" throws when converted, leaving the outline already cleared.
    document.document.Replace(OpenedText(uri, item.at("text")));
    // A missing version defaults to 0.
    document.version = item.value("version", 0);
    ++m_edits;
}

void CLspServer::Change(const CJson& params) {
    CServerDocument* document = Find(params);
    // Changes to a document that is not open are ignored.
    if (!document) return;
    document->outline.reset();
    document->findingsDue = true;
    document->version = params.at("textDocument").value("version", document->version);
    // Changes apply in order, each to the text left by the one before; a change without a range
    // replaces the whole text.
    for (const CJson& change : params.at("contentChanges")) {
        if (change.contains("range"))
            document->document.Edit(RangeOf(change["range"]), change.at("text").get_ref<const std::string&>());
        else
            document->document.Replace(change.at("text"));
    }
    ++m_edits;
}

// A closed document's findings are taken back: an editor shows them until
// told otherwise.
void CLspServer::Close(const CJson& params, std::vector<std::string>& out) {
    const std::string uri = params.at("textDocument").at("uri");
    // Null findings publish an empty list, and only for a document that was open.
    if (m_documents.erase(uri) > 0) out.push_back(FindingsMessage(uri, nullptr));
}

CServerDocument* CLspServer::Find(const CJson& params) {
    // Throws on a missing or non-string uri, which becomes "invalid params" for a request.
    const auto found = m_documents.find(params.at("textDocument").at("uri").get<std::string>());
    return found == m_documents.end() ? nullptr : &found->second;
}

const CScriptOutline& CLspServer::OutlineOf(CServerDocument& document) {
    // Built lazily on first use after Open or Change cleared it, so requests between edits share
    // one outline.
    if (!document.outline) document.outline = std::make_unique<CScriptOutline>(document.document.Text());
    return *document.outline;
}

bool CLspServer::FindingsDue() const {
    for (const auto& [uri, document] : m_documents)
        if (document.findingsDue) return true;
    return false;
}

// Sends one message per document whose findings are due and clears the flag, so an unchanged
// document is not published again.
std::vector<std::string> CLspServer::PublishFindings() {
    std::vector<std::string> out;
    for (auto& [uri, document] : m_documents) {
        if (!document.findingsDue) continue;
        out.push_back(FindingsMessage(uri, &document));
        document.findingsDue = false;
    }
    return out;
}

std::string CLspServer::FindingsMessage(const std::string& uri, CServerDocument* document) {
    // Without a document, the message carries an empty list and no version.
    CJson params = {{"uri", uri}, {"diagnostics", CJson::array()}};
    if (document) {
        params["version"] = document->version;
        for (const CFinding& finding : FindingsOf(document->document, m_language))
            params["diagnostics"].push_back(FindingJson(finding));
    }
    return Dump({{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", std::move(params)}});
}

// ---- requests on a document -------------------------------------------------

CJson CLspServer::Hover(const CJson& params) {
    // The position is parsed before the lookup, so a malformed position gives "invalid params"
    // even for an unknown document.
    const CPosition position = PositionOf(params.at("position"));
    CServerDocument* document = Find(params);
    // An unknown document gives a null result rather than an error.
    if (!document) return nullptr;
    const std::optional<CHover> hover = HoverAt({document->document, OutlineOf(*document)}, position, m_language);
    if (!hover) return nullptr;
    return {{"contents", {{"kind", "markdown"}, {"value", hover->markdown}}}, {"range", Json(hover->range)}};
}

CJson CLspServer::Definition(const CJson& params) {
    const CPosition position = PositionOf(params.at("position"));
    CServerDocument* document = Find(params);
    if (!document) return nullptr;
    const std::optional<CRange> range = DefinitionAt({document->document, OutlineOf(*document)}, position);
    if (!range) return nullptr;
    // Find has already read this uri with at(), so these keys exist here.
    return Location(params["textDocument"]["uri"], *range);
}

CJson CLspServer::References(const CJson& params) {
    const CPosition position = PositionOf(params.at("position"));
    CServerDocument* document = Find(params);
    if (!document) return nullptr;
    // A missing context counts as including declarations.
    const bool withDeclaration = params.value("/context/includeDeclaration"_json_pointer, CJson(true)) == true;
    CJson locations = CJson::array();
    const std::string uri = params["textDocument"]["uri"];
    for (const CRange& range :
         ReferencesAt({document->document, OutlineOf(*document)}, position, withDeclaration))
        locations.push_back(Location(uri, range));
    return locations;
}

// A symbol request needs no position, only the document.
CJson CLspServer::Symbols(const CJson& params) {
    CServerDocument* document = Find(params);
    if (!document) return nullptr;
    CJson symbols = CJson::array();
    for (const CSymbol& symbol : SymbolsOf({document->document, OutlineOf(*document)}))
        symbols.push_back(SymbolJson(symbol));
    return symbols;
}

CJson CLspServer::Completion(const CJson& params) {
    const CPosition position = PositionOf(params.at("position"));
    CServerDocument* document = Find(params);
    if (!document) return nullptr;
    CJson items = CJson::array();
    // Each item is shaped by the snippet support the client reported in initialize.
    for (const CCompletion& item :
         CompletionsAt({document->document, OutlineOf(*document)}, position, m_language))
        items.push_back(CompletionJson(item, m_snippets));
    return items;
}
