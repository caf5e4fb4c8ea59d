// lsp_client.h: a language-server client for the tests: it starts
// quillpath --lsp with pipes, frames and sends messages, and reads the
// server's messages back.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class CLspClient {
public:
    using CJson = nlohmann::json;

    explicit CLspClient(const std::vector<std::string>& words = {"--lsp"});
    ~CLspClient();
    CLspClient(const CLspClient&) = delete;
    CLspClient& operator=(const CLspClient&) = delete;

    // initialize (with `locale` and no pause before the findings) and initialized.
    CJson Initialize(const std::string& locale = "en");
    // Raw bytes, as they are; the server's output is read meanwhile.
    void SendBytes(std::string_view bytes);
    void Notify(const std::string& method, CJson params);
    // Sends a request and waits for its answer, keeping what comes before it.
    CJson Request(const std::string& method, CJson params);
    // The next message from the server; a null value after `seconds`.
    CJson Receive(int seconds = 10);
    // The next publishDiagnostics for `uri`; with `version`, the first of that version.
    CJson DiagnosticsFor(const std::string& uri, int version = -1);

    void Open(const std::string& uri, const std::string& text);
    // The result of a position request ("textDocument/hover" and the like).
    CJson At(const std::string& method, const std::string& uri, int line, int character, CJson extra = {});

    // Closes the server's input and waits for it; its exit code, or -1.
    int Finish();
    // The server's resident memory in kB.
    long ResidentKb() const;

private:
    CJson ReceiveNew(int seconds);
    bool TakeMessage(CJson& message);
    bool ReadSome(int timeoutMs);

    pid_t m_pid = -1;
    int m_in = -1;   // the server's standard input
    int m_out = -1;  // its standard output
    std::string m_buffer;
    std::vector<CJson> m_held;  // messages read while waiting for another
    int m_nextId = 1;
};
