// lsp_stdio.cpp: the language server's transport: messages framed by a
// "Content-Length" header on standard input and output, and the pause after
// an edit before the checker runs.
//
// The checker runs only once the editor has been quiet for the server's
// debounce time, so that a burst of keystrokes costs one check. Framing that
// cannot be read is answered with an error and skipped up to the next
// header; a message longer than kMaxMessage is answered with an error and
// its bytes are read past without being kept, so that no input makes the
// server hold more than that.
#include "app/lsp_stdio.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <algorithm>
#include <optional>
#include <string>

#include "lsp/server.h"

namespace {

constexpr size_t kMaxMessage = 64u << 20;
constexpr size_t kMaxHeader = 8192;
constexpr std::string_view kLengthField = "content-length:";
constexpr int kInvalidRequest = -32600;
constexpr int kParseError = -32700;

using CClock = std::chrono::steady_clock;

bool WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool Send(const std::string& message) {
    return WriteAll("Content-Length: " + std::to_string(message.size()) + "\r\n\r\n") && WriteAll(message);
}

// The value of the Content-Length field of a header block (any case), or
// nothing when it is missing or not a number.
std::optional<size_t> ContentLength(std::string_view header) {
    std::string lower(header);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const size_t field = lower.find(kLengthField);
    if (field == std::string::npos) return std::nullopt;
    size_t i = field + kLengthField.size();
    while (i < lower.size() && lower[i] == ' ') ++i;
    size_t length = 0;
    const size_t first = i;
    for (; i < lower.size() && lower[i] >= '0' && lower[i] <= '9'; ++i) {
        if (length > kMaxMessage) return kMaxMessage + 1;  // too long whatever the rest says
        length = length * 10 + static_cast<size_t>(lower[i] - '0');
    }
    if (i == first) return std::nullopt;
    return length;
}

enum class EHeader { NeedMore, Taken, OutputFailed };

class CStdioServer {
public:
    CStdioServer(const CCommandLine& options, bool languageFixed) : m_server(options.m_language, languageFixed) {}
    int Serve();

private:
    bool ReadMore(int timeoutMs);
    bool TakeMessages();
    EHeader TakeHeader();
    bool SendAll(const std::vector<std::string>& messages);
    int TimeoutMs() const;

    CLspServer m_server;
    std::string m_input;
    size_t m_bodyLength = 0;
    bool m_inBody = false;
    size_t m_skipping = 0;  // bytes of a message too long, still to be read past
    CClock::time_point m_lastEdit = CClock::now();
};

// How long the findings due may still wait for another edit; -1 when none are due.
int CStdioServer::TimeoutMs() const {
    if (!m_server.FindingsDue()) return -1;
    const auto due = m_lastEdit + std::chrono::milliseconds(m_server.DebounceMs());
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - CClock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// False at the end of input; true when bytes came or the time ran out.
bool CStdioServer::ReadMore(int timeoutMs) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&in, 1, timeoutMs);
    if (ready == 0 || (ready < 0 && errno == EINTR)) return true;
    char buffer[65536];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) return true;
    if (got <= 0) return false;
    const size_t skip = std::min(m_skipping, static_cast<size_t>(got));
    m_skipping -= skip;
    m_input.append(buffer + skip, static_cast<size_t>(got) - skip);
    return true;
}

// A header block ends at a blank line. One without an end within kMaxHeader
// bytes, or without a length, is answered with an error and dropped; the
// length field searched for in what follows finds the next message.
EHeader CStdioServer::TakeHeader() {
    const size_t end = m_input.find("\r\n\r\n");
    if (end == std::string::npos && m_input.size() <= kMaxHeader) return EHeader::NeedMore;
    if (end == std::string::npos || end > kMaxHeader) {
        m_input.erase(0, m_input.size() - std::min<size_t>(m_input.size(), kLengthField.size()));
        return Send(CLspServer::ErrorText(kParseError, "a header has no end")) ? EHeader::Taken : EHeader::OutputFailed;
    }
    const std::optional<size_t> length = ContentLength(std::string_view(m_input).substr(0, end));
    m_input.erase(0, end + 4);
    if (!length)
        return Send(CLspServer::ErrorText(kParseError, "a header has no Content-Length")) ? EHeader::Taken
                                                                                           : EHeader::OutputFailed;
    if (*length > kMaxMessage) {
        const size_t here = std::min(*length, m_input.size());
        m_input.erase(0, here);
        m_skipping = *length - here;
        return Send(CLspServer::ErrorText(kInvalidRequest, "the message is longer than the server takes"))
                   ? EHeader::Taken
                   : EHeader::OutputFailed;
    }
    m_bodyLength = *length;
    m_inBody = true;
    return EHeader::Taken;
}

// Handles every whole message in the input; false when output fails.
bool CStdioServer::TakeMessages() {
    while (!m_server.ExitRequested() && m_skipping == 0) {
        if (!m_inBody) {
            const EHeader header = TakeHeader();
            if (header == EHeader::NeedMore) return true;
            if (header == EHeader::OutputFailed) return false;
            continue;
        }
        if (m_input.size() < m_bodyLength) return true;
        const std::string body = m_input.substr(0, m_bodyLength);
        m_input.erase(0, m_bodyLength);
        m_inBody = false;
        const uint64_t edits = m_server.EditCount();
        if (!SendAll(m_server.Handle(body))) return false;
        if (m_server.EditCount() != edits) m_lastEdit = CClock::now();
    }
    return true;
}

bool CStdioServer::SendAll(const std::vector<std::string>& messages) {
    for (const std::string& message : messages)
        if (!Send(message)) return false;
    return true;
}

int CStdioServer::Serve() {
    while (!m_server.ExitRequested()) {
        if (!ReadMore(TimeoutMs())) break;
        if (!TakeMessages()) return 1;
        if (TimeoutMs() == 0 && !SendAll(m_server.PublishFindings())) return 1;
    }
    return m_server.ExitCode();
}

}  // namespace

int RunLanguageServer(const CCommandLine& options) {
    // An editor that goes away closes the pipe; the write fails and the
    // server ends instead of being killed by the signal.
    std::signal(SIGPIPE, SIG_IGN);
    // QUILLPATH_LANG speaks for the user as --lang does; without either the
    // editor's own language chooses.
    const char* variable = std::getenv("QUILLPATH_LANG");
    const bool fixed = options.m_languageGiven || (variable && (std::string_view(variable) == "en" ||
                                                                std::string_view(variable) == "ja"));
    CStdioServer server(options, fixed);
    return server.Serve();
}
