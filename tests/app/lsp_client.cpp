// lsp_client.cpp: the tests' language-server client.
#include "tests/app/lsp_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

#include "tests/app/e2e_support.h"

// The child puts the read end of one pipe on its standard input and the write end of the other on
// its standard output. It then closes all four originals, so the server sees end of input once the
// parent closes m_in. If execv fails, _exit(127) ends the child without running the parent's
// cleanup.
CLspClient::CLspClient(const std::vector<std::string>& words) {
    int toServer[2], fromServer[2];
    if (pipe(toServer) != 0 || pipe(fromServer) != 0) throw std::runtime_error("pipe");
    m_pid = fork();
    if (m_pid == 0) {
        dup2(toServer[0], 0);
        dup2(fromServer[1], 1);
        for (int fd : {toServer[0], toServer[1], fromServer[0], fromServer[1]}) close(fd);
        const std::string program = QP_BINARY;
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        unsetenv("QUILLPATH_LANG");
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent keeps only the server's input write end and its output read end.
    close(toServer[0]);
    close(fromServer[1]);
    m_in = toServer[1];
    m_out = fromServer[0];
    // With SIGPIPE ignored, writing to an exited server fails with an error, which SendBytes turns
    // into an exception, instead of killing the test process.
    signal(SIGPIPE, SIG_IGN);
}

// Finish sets m_pid to -1 after reaping the server, so a finished server is not killed again here.
CLspClient::~CLspClient() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_in >= 0) close(m_in);
    if (m_out >= 0) close(m_out);
}

// initialize must be answered before the initialized notification is sent. A debounceMs of 0 makes
// the findings come without a pause.
CLspClient::CJson CLspClient::Initialize(const std::string& locale) {
    CJson result = Request("initialize", {{"processId", nullptr},
                                          {"locale", locale},
                                          {"rootUri", nullptr},
                                          {"initializationOptions", {{"debounceMs", 0}}},
                                          {"capabilities",
                                           {{"textDocument", {{"completion", {{"completionItem", {{"snippetSupport", true}}}}}}}}}});
    Notify("initialized", CJson::object());
    return result;
}

// Writes while reading, so that a server answering a long input never
// waits on a full pipe that this side is not reading.
void CLspClient::SendBytes(std::string_view bytes) {
    // Each round waits up to 10 s. Pending output is drained into m_buffer before writing. Writes
    // go out in chunks of at most 64 KiB, and partial writes only advance the view.
    while (!bytes.empty()) {
        pollfd fds[2] = {{m_in, POLLOUT, 0}, {m_out, POLLIN, 0}};
        if (poll(fds, 2, 10000) <= 0) throw std::runtime_error("the server takes no input");
        if (fds[1].revents & POLLIN) ReadSome(0);
        if (!(fds[0].revents & POLLOUT)) continue;
        const ssize_t written = write(m_in, bytes.data(), std::min<size_t>(bytes.size(), 1 << 16));
        if (written <= 0) throw std::runtime_error("the server's input is closed");
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

void CLspClient::Notify(const std::string& method, CJson params) {
    const std::string body = CJson{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}.dump();
    // The header counts the bytes of the dumped body: a 52-byte body gets "Content-Length: 52".
    SendBytes("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

CLspClient::CJson CLspClient::Request(const std::string& method, CJson params) {
    // Ids start at 1 and rise by one per request.
    const int id = m_nextId++;
    const std::string body =
        CJson{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}}.dump();
    SendBytes("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    // Every message that is not this answer, whether a notification or another reply, is held in
    // arrival order for Receive and DiagnosticsFor. The 10 s limit applies to each message, not to
    // the whole wait.
    for (;;) {
        CJson message = ReceiveNew(10);
        if (message.is_null()) throw std::runtime_error("no answer to " + method);
        if (message.contains("id") && message["id"] == id) return message;
        m_held.push_back(std::move(message));
    }
}

// A timeoutMs of 0 only checks for data. The function returns false on timeout, end of file or
// error.
bool CLspClient::ReadSome(int timeoutMs) {
    pollfd in{m_out, POLLIN, 0};
    if (poll(&in, 1, timeoutMs) <= 0) return false;
    char buffer[65536];
    const ssize_t got = read(m_out, buffer, sizeof buffer);
    if (got <= 0) return false;
    m_buffer.append(buffer, static_cast<size_t>(got));
    return true;
}

// Handles a single header only. stoul skips the blank after the first ':' and stops at the '\r'.
// For "Content-Length: 2\r\n\r\n{}", end is 17 and the message needs 23 bytes, which are then
// erased. An incomplete message leaves the buffer untouched.
bool CLspClient::TakeMessage(CJson& message) {
    const size_t end = m_buffer.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    const size_t length = std::stoul(m_buffer.substr(m_buffer.find(':') + 1, end));
    if (m_buffer.size() < end + 4 + length) return false;
    message = CJson::parse(m_buffer.substr(end + 4, length));
    m_buffer.erase(0, end + 4 + length);
    return true;
}

// Held messages come out first, oldest first.
CLspClient::CJson CLspClient::Receive(int seconds) {
    if (!m_held.empty()) {
        CJson message = std::move(m_held.front());
        m_held.erase(m_held.begin());
        return message;
    }
    return ReceiveNew(seconds);
}

// Never looks at m_held. Each read waits only for the time left before the deadline. Timeout or
// end of file gives a null value.
CLspClient::CJson CLspClient::ReceiveNew(int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    CJson message;
    while (!TakeMessage(message)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return nullptr;
    }
    return message;
}

// A negative version matches any. With a version given, a message without one reads as -1 and is
// not matched.
CLspClient::CJson CLspClient::DiagnosticsFor(const std::string& uri, int version) {
    const auto wanted = [&](const CJson& message) {
        return message.value("method", "") == "textDocument/publishDiagnostics" && message["params"]["uri"] == uri &&
               (version < 0 || message["params"].value("version", -1) == version);
    };
    for (size_t i = 0; i < m_held.size(); ++i) {
        if (wanted(m_held[i])) {
            CJson found = std::move(m_held[i]);
            m_held.erase(m_held.begin() + static_cast<std::ptrdiff_t>(i));
            return found["params"]["diagnostics"];
        }
    }
    // Messages read here that do not match are dropped, not held.
    for (;;) {
        CJson message = ReceiveNew(10);
        if (message.is_null()) throw std::runtime_error("no diagnostics for " + uri);
        if (wanted(message)) return message["params"]["diagnostics"];
    }
}

void CLspClient::Open(const std::string& uri, const std::string& text) {
    Notify("textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"languageId", "quillpath"}, {"version", 1}, {"text", text}}}});
}

// Keys in an object extra are merged into params, replacing keys of the same name; anything other
// than an object is ignored.
CLspClient::CJson CLspClient::At(const std::string& method, const std::string& uri, int line, int character,
                                 CJson extra) {
    CJson params = {{"textDocument", {{"uri", uri}}}, {"position", {{"line", line}, {"character", character}}}};
    if (extra.is_object()) params.update(extra);
    return Request(method, std::move(params));
}

// Closing the input tells the server to end. Output is drained on each of up to 1000 rounds of 10
// ms, so the server never blocks on a full pipe while exiting. A signal death or a server still
// running after the last round gives -1, and the destructor then kills it.
int CLspClient::Finish() {
    close(m_in);
    m_in = -1;
    int status = 0;
    for (int i = 0; i < 1000; ++i) {
        while (ReadSome(0)) {
        }
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        usleep(10000);
    }
    return -1;
}

// A line such as "VmRSS:   1234 kB" gives 1234, because stol skips the blanks and stops at " kB".
// The result is -1 when no such line can be read.
long CLspClient::ResidentKb() const {
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}
