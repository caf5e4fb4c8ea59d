// server.h: the language server's protocol: JSON-RPC messages in, the
// messages to send back out, with no idea of how they travel.
//
// The program's --lsp speaks it over standard input and output
// (app/lsp_stdio.cpp); the browser page calls it through the WebAssembly
// module (web/exports.cpp). Both hand it one message's text at a time, and
// both decide when the checker runs: the server only remembers which
// documents changed since their findings were last sent.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "lsp/document.h"
#include "lsp/outline.h"
#include "script/messages.h"

struct CServerDocument {
    CDocument document;
    std::unique_ptr<CScriptOutline> outline;  // of the current text; made when first asked for
    bool findingsDue = true;
    int64_t version = 0;  // the editor's, which the findings name
};

class CLspServer {
public:
    // `language`: the language of hovers and of the checker's messages when
    // `languageFixed`; otherwise the editor's locale chooses (Japanese for
    // "ja", else English).
    explicit CLspServer(ELanguage language = ELanguage::English, bool languageFixed = false)
        : m_language(language), m_languageFixed(languageFixed) {}
    ~CLspServer();

    // One message's text; returns the messages to send, each as JSON text.
    std::vector<std::string> Handle(std::string_view text);
    // The findings of every document changed since its last were sent.
    bool FindingsDue() const;
    std::vector<std::string> PublishFindings();

    // How long after an edit the findings should wait for the next one
    // (initializationOptions.debounceMs), in milliseconds.
    int32_t DebounceMs() const { return m_debounceMs; }
    // Counts the edits and opened documents, for the transport's pause.
    uint64_t EditCount() const { return m_edits; }
    bool ExitRequested() const { return m_exitRequested; }
    // 0 after shutdown then exit; 1 after exit alone.
    int ExitCode() const { return m_shutdown ? 0 : 1; }

    // An error with no request to answer (bad framing, a message too long).
    static std::string ErrorText(int code, std::string_view message);

private:
    using CJson = nlohmann::json;
    void Dispatch(const CJson& message, std::vector<std::string>& out);
    CJson Request(std::string_view method, const CJson& params);
    void Notification(std::string_view method, const CJson& params, std::vector<std::string>& out);
    CJson Initialize(const CJson& params);
    void Open(const CJson& params);
    void Change(const CJson& params);
    void Close(const CJson& params, std::vector<std::string>& out);
    CServerDocument* Find(const CJson& params);
    const CScriptOutline& OutlineOf(CServerDocument& document);
    std::string FindingsMessage(const std::string& uri, CServerDocument* document);

    CJson Hover(const CJson& params);
    CJson Definition(const CJson& params);
    CJson References(const CJson& params);
    CJson Symbols(const CJson& params);
    CJson Completion(const CJson& params);

    std::unordered_map<std::string, CServerDocument> m_documents;
    ELanguage m_language;
    bool m_languageFixed;
    bool m_snippets = true;
    int32_t m_debounceMs = 150;
    bool m_initialized = false;
    bool m_shutdown = false;
    bool m_exitRequested = false;
    uint64_t m_edits = 0;
};
